# An `else` branch that D8 lays out after the method's return: the branch
# sets its value and jumps backward to the code both branches share.  The
# value "0" must be written when the flag is off.
#
#   static final HashMap<String, String> prefs = new HashMap<>();
#   static boolean save(String key, boolean on) {
#       String v;
#       if (on) v = "1"; else v = "0";
#       prefs.put(key, v);
#       return true;
#   }
#   static String level(int n) {
#       String s;
#       if (n > 10) s = "high";
#       else if (n > 0) s = "low";
#       else s = "none";
#       return "level " + s;
#   }
#   static boolean store(Map<String, String> m, String key, boolean on) {
#       try {
#           String v;
#           if (on) v = "yes"; else v = "no";
#           m.put(key, v);
#           return true;
#       } catch (NullPointerException e) {
#           System.out.println("no map for " + key);
#           return false;
#       }
#   }
#   main: save("a", true), save("b", false), prefs' two values, level(20),
#   level(5), level(0), store() of c and d into prefs and of e into null, prefs.
#
#
# expect: saved a true
# expect: saved b true
# expect: a=1 b=0
# expect: level high
# expect: level low
# expect: level none
# expect: stored c true
# expect: stored d true
# expect: no map for e
# expect: stored e false
# expect: c=yes d=no

.class public Lelseafterreturn/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static final prefs:Ljava/util/HashMap;


.method static constructor <clinit>()V
    .registers 1
    new-instance v0, Ljava/util/HashMap;
    invoke-direct {v0}, Ljava/util/HashMap;-><init>()V
    sput-object v0, Lelseafterreturn/Main;->prefs:Ljava/util/HashMap;
    return-void
.end method

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static save(Ljava/lang/String;Z)Z
    .registers 3
    if-eqz p1, :cond_0
    const-string p1, "1"

    :goto_0
    sget-object v0, Lelseafterreturn/Main;->prefs:Ljava/util/HashMap;
    invoke-virtual {v0, p0, p1}, Ljava/util/HashMap;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    const/4 p0, 0x1
    return p0

    :cond_0
    const-string p1, "0"
    goto :goto_0
.end method

.method static level(I)Ljava/lang/String;
    .registers 3
    const/16 v0, 0xa
    if-le p0, v0, :cond_0
    const-string p0, "high"

    :goto_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "level "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0
    return-object p0

    :cond_0
    if-lez p0, :cond_1
    const-string p0, "low"
    goto :goto_0

    :cond_1
    const-string p0, "none"
    goto :goto_0
.end method

.method static store(Ljava/util/Map;Ljava/lang/String;Z)Z
    .registers 4
    .annotation system Ldalvik/annotation/Signature;
        value = {
            "(",
            "Ljava/util/Map<",
            "Ljava/lang/String;",
            "Ljava/lang/String;",
            ">;",
            "Ljava/lang/String;",
            "Z)Z"
        }
    .end annotation
    if-eqz p2, :cond_0
    const-string p2, "yes"

    :goto_0
    :try_start_0
    invoke-interface {p0, p1, p2}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0
    const/4 p0, 0x1
    return p0

    :catch_0
    sget-object p0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance p2, Ljava/lang/StringBuilder;
    invoke-direct {p2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v0, "no map for "
    invoke-virtual {p2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p1
    invoke-virtual {p0, p1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const/4 p0, 0x0
    return p0

    :cond_0
    const-string p2, "no"
    goto :goto_0
.end method

.method static stored(Ljava/util/Map;Ljava/lang/String;Z)V
    .registers 6
    invoke-static {p0, p1, p2}, Lelseafterreturn/Main;->store(Ljava/util/Map;Ljava/lang/String;Z)Z
    move-result v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "stored "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    return-void
.end method

.method static println(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static saved(Ljava/lang/String;Z)V
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "saved "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1}, Lelseafterreturn/Main;->save(Ljava/lang/String;Z)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 4
    const-string v0, "a"
    const/4 v1, 0x1
    invoke-static {v0, v1}, Lelseafterreturn/Main;->saved(Ljava/lang/String;Z)V
    const-string v0, "b"
    const/4 v1, 0x0
    invoke-static {v0, v1}, Lelseafterreturn/Main;->saved(Ljava/lang/String;Z)V
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "a="
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v1, Lelseafterreturn/Main;->prefs:Ljava/util/HashMap;
    const-string v2, "a"
    invoke-virtual {v1, v2}, Ljava/util/HashMap;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v2
    check-cast v2, Ljava/lang/String;
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " b="
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, "b"
    invoke-virtual {v1, v2}, Ljava/util/HashMap;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v2
    check-cast v2, Ljava/lang/String;
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    const/16 v0, 0x14
    invoke-static {v0}, Lelseafterreturn/Main;->level(I)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    const/4 v0, 0x5
    invoke-static {v0}, Lelseafterreturn/Main;->level(I)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    const/4 v0, 0x0
    invoke-static {v0}, Lelseafterreturn/Main;->level(I)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    sget-object v0, Lelseafterreturn/Main;->prefs:Ljava/util/HashMap;
    const-string v1, "c"
    const/4 v2, 0x1
    invoke-static {v0, v1, v2}, Lelseafterreturn/Main;->stored(Ljava/util/Map;Ljava/lang/String;Z)V
    const-string v1, "d"
    const/4 v2, 0x0
    invoke-static {v0, v1, v2}, Lelseafterreturn/Main;->stored(Ljava/util/Map;Ljava/lang/String;Z)V
    const/4 v0, 0x0
    const-string v1, "e"
    const/4 v2, 0x1
    invoke-static {v0, v1, v2}, Lelseafterreturn/Main;->stored(Ljava/util/Map;Ljava/lang/String;Z)V
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "c="
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v1, Lelseafterreturn/Main;->prefs:Ljava/util/HashMap;
    const-string v2, "c"
    invoke-virtual {v1, v2}, Ljava/util/HashMap;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v2
    check-cast v2, Ljava/lang/String;
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " d="
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, "d"
    invoke-virtual {v1, v2}, Ljava/util/HashMap;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v2
    check-cast v2, Ljava/lang/String;
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    const-string v0, "end"
    invoke-static {v0}, Lelseafterreturn/Main;->println(Ljava/lang/String;)V
    return-void
.end method
