# `return null` on one path of a method that reads a field: D8 shares the
# method's one `return-object` and lays the null paths out after it, each a
# jump backward to that return.  Each call reads the field once and returns.
#
#   private String source;
#   static int reads;
#   String source() { reads++; return source; }
#   String name() {
#       String raw = source();
#       if (raw == null) return null;
#       String name;
#       try {
#           name = raw.trim();
#           if (name.isEmpty()) return null;
#           name = name.toUpperCase();
#       } catch (RuntimeException e) {
#           return null;
#       }
#       return name;
#   }
#   main: name() of " ab ", of null, of "   ", then the number of reads.
#
# expect: name AB
# expect: name null
# expect: name null
# expect: reads 3

.class public Lreturnnull/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static reads:I

.field private source:Ljava/lang/String;


.method constructor <init>(Ljava/lang/String;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lreturnnull/Main;->source:Ljava/lang/String;
    return-void
.end method

.method source()Ljava/lang/String;
    .registers 2
    sget v0, Lreturnnull/Main;->reads:I
    add-int/lit8 v0, v0, 0x1
    sput v0, Lreturnnull/Main;->reads:I
    iget-object v0, p0, Lreturnnull/Main;->source:Ljava/lang/String;
    return-object v0
.end method

.method name()Ljava/lang/String;
    .registers 3
    invoke-virtual {p0}, Lreturnnull/Main;->source()Ljava/lang/String;
    move-result-object v0
    if-eqz v0, :cond_null
    :try_start_0
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->isEmpty()Z
    move-result v1
    if-nez v1, :cond_empty
    invoke-virtual {v0}, Ljava/lang/String;->toUpperCase()Ljava/lang/String;
    move-result-object v0
    :try_end_0
    .catch Ljava/lang/RuntimeException; {:try_start_0 .. :try_end_0} :catch_0

    :goto_0
    return-object v0

    :cond_null
    :cond_empty
    const/4 v0, 0x0
    goto :goto_0

    :catch_0
    const/4 v0, 0x0
    goto :goto_0
.end method

.method static show(Ljava/lang/String;)V
    .registers 4
    new-instance v0, Lreturnnull/Main;
    invoke-direct {v0, p0}, Lreturnnull/Main;-><init>(Ljava/lang/String;)V
    invoke-virtual {v0}, Lreturnnull/Main;->name()Ljava/lang/String;
    move-result-object v0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string p0, "name "
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 4
    const-string v0, " ab "
    invoke-static {v0}, Lreturnnull/Main;->show(Ljava/lang/String;)V
    const/4 v0, 0x0
    invoke-static {v0}, Lreturnnull/Main;->show(Ljava/lang/String;)V
    const-string v0, "   "
    invoke-static {v0}, Lreturnnull/Main;->show(Ljava/lang/String;)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "reads "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v2, Lreturnnull/Main;->reads:I
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
