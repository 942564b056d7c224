# An enum whose ordinals differ from the order of its names (ZULU, ALPHA,
# MIKE), with a constructor argument, values(), valueOf(), ordinal(), and a
# switch over it through javac's switch map class Main$1.
#
#   static String say(Letter l) {
#       switch (l) { case MIKE: return "mike!"; case ZULU: return "zulu!"; default: return "default " + l.name(); }
#   }
#   for (Letter l : Letter.values())
#       System.out.println(l + " " + l.ordinal() + " " + l.position() + " " + say(l) + " next=" + l.next());
#   System.out.println("valueOf " + Letter.valueOf("MIKE").ordinal());
#   try { Letter.valueOf("NOPE"); } catch (IllegalArgumentException e) { System.out.println("no NOPE"); }
#   System.out.println("compare " + Letter.ALPHA.compareTo(Letter.ZULU));
#   System.out.println(EnumSet.allOf(Letter.class));
#
# expect: ZULU 0 26 zulu! next=ALPHA
# expect: ALPHA 1 1 default ALPHA next=MIKE
# expect: MIKE 2 13 mike! next=ZULU
# expect: valueOf 2
# expect: no NOPE
# expect: compare 1
# expect: [ZULU, ALPHA, MIKE]

.class public Lenums/Main;
.super Ljava/lang/Object;
.source "Main.java"

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static say(Lenums/Letter;)Ljava/lang/String;
    .registers 3
    sget-object v0, Lenums/Main$1;->$SwitchMap$enums$Letter:[I
    invoke-virtual {p0}, Lenums/Letter;->ordinal()I
    move-result v1
    aget v0, v0, v1
    packed-switch v0, :pswitch_data_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "default "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p0}, Lenums/Letter;->name()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0

    :pswitch_0
    const-string v0, "mike!"
    return-object v0

    :pswitch_1
    const-string v0, "zulu!"
    return-object v0

    :pswitch_data_0
    .packed-switch 0x1
        :pswitch_0
        :pswitch_1
    .end packed-switch
.end method

.method public static main([Ljava/lang/String;)V
    .registers 7
    invoke-static {}, Lenums/Letter;->values()[Lenums/Letter;
    move-result-object v0
    array-length v1, v0
    const/4 v2, 0x0

    :goto_0
    if-ge v2, v1, :cond_0
    aget-object v3, v0, v2
    sget-object v4, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v5, Ljava/lang/StringBuilder;
    invoke-direct {v5}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v5, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string v6, " "
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Lenums/Letter;->ordinal()I
    move-result v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v6, " "
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Lenums/Letter;->position()I
    move-result v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v6, " "
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v3}, Lenums/Main;->say(Lenums/Letter;)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, " next="
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Lenums/Letter;->next()Lenums/Letter;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v5}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v5
    invoke-virtual {v4, v5}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    add-int/lit8 v2, v2, 0x1
    goto :goto_0

    :cond_0
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "valueOf "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, "MIKE"
    invoke-static {v2}, Lenums/Letter;->valueOf(Ljava/lang/String;)Lenums/Letter;
    move-result-object v2
    invoke-virtual {v2}, Lenums/Letter;->ordinal()I
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    :try_start_0
    const-string v0, "NOPE"
    invoke-static {v0}, Lenums/Letter;->valueOf(Ljava/lang/String;)Lenums/Letter;
    :try_end_0
    .catch Ljava/lang/IllegalArgumentException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_1

    :catch_0
    move-exception v0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "no NOPE"
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    :goto_1
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "compare "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lenums/Letter;->ALPHA:Lenums/Letter;
    sget-object v3, Lenums/Letter;->ZULU:Lenums/Letter;
    invoke-virtual {v2, v3}, Lenums/Letter;->compareTo(Ljava/lang/Enum;)I
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-class v1, Lenums/Letter;
    invoke-static {v1}, Ljava/util/EnumSet;->allOf(Ljava/lang/Class;)Ljava/util/EnumSet;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
