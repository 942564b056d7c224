# Objects whose constructor arguments are computed between new-instance and
# the constructor call: branches (a ternary per argument), another object
# made and used in between, a call that throws before the constructor runs
# (inside a try), and an array whose length is a ternary.  The first
# new-instance of Box initialises the class, before the arguments run.
#
#   static Box make(boolean a) { return new Box(a ? b() : c(), a ? 1 : 2); }
#   static Box nested(int v) { return new Box(new Box(v > 0 ? "pos" : "neg", v).toString(), v * 2); }
#   static String tryMake(String digits) {
#       try { return String.valueOf(new Box("t", Integer.parseInt(digits))); }
#       catch (NumberFormatException e) { return "not made, created=" + Box.created; }
#   }
#   static StringBuilder sb(boolean flag) { return new StringBuilder(flag ? "yes" : "no").append(flag ? '!' : '?'); }
#   static Box[] boxes(int n) { return new Box[n > 0 ? n : 1]; }
#
# expect: Box loaded
# expect: b called
# expect: Box(bee,1)
# expect: beex1
# expect: c called
# expect: seax2
# expect: posx3x6
# expect: negx-1x-2
# expect: tx7
# expect: not made, created=7
# expect: yes!
# expect: no?
# expect: boxes 1 3
# expect: created 7

.class public Lnewargs/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static b()Ljava/lang/String;
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "b called"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v0, "bee"
    return-object v0
.end method

.method static c()Ljava/lang/String;
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "c called"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v0, "sea"
    return-object v0
.end method

.method static make(Z)Lnewargs/Box;
    .registers 4
    new-instance v0, Lnewargs/Box;
    if-eqz p0, :cond_0
    invoke-static {}, Lnewargs/Main;->b()Ljava/lang/String;
    move-result-object v1
    goto :goto_0

    :cond_0
    invoke-static {}, Lnewargs/Main;->c()Ljava/lang/String;
    move-result-object v1

    :goto_0
    if-eqz p0, :cond_1
    const/4 v2, 0x1
    goto :goto_1

    :cond_1
    const/4 v2, 0x2

    :goto_1
    invoke-direct {v0, v1, v2}, Lnewargs/Box;-><init>(Ljava/lang/String;I)V
    return-object v0
.end method

.method static nested(I)Lnewargs/Box;
    .registers 4
    new-instance v0, Lnewargs/Box;
    new-instance v1, Lnewargs/Box;
    if-lez p0, :cond_0
    const-string v2, "pos"
    goto :goto_0

    :cond_0
    const-string v2, "neg"

    :goto_0
    invoke-direct {v1, v2, p0}, Lnewargs/Box;-><init>(Ljava/lang/String;I)V
    invoke-virtual {v1}, Lnewargs/Box;->toString()Ljava/lang/String;
    move-result-object v1
    mul-int/lit8 v2, p0, 0x2
    invoke-direct {v0, v1, v2}, Lnewargs/Box;-><init>(Ljava/lang/String;I)V
    return-object v0
.end method

.method static tryMake(Ljava/lang/String;)Ljava/lang/String;
    .registers 4
    :try_start_0
    new-instance v0, Lnewargs/Box;
    const-string v1, "t"
    invoke-static {p0}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v2
    invoke-direct {v0, v1, v2}, Lnewargs/Box;-><init>(Ljava/lang/String;I)V
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object p0
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :catch_0
    return-object p0

    :catch_0
    move-exception p0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "not made, created="
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v1, Lnewargs/Box;->created:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method static sb(Z)Ljava/lang/StringBuilder;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    if-eqz p0, :cond_0
    const-string v1, "yes"
    goto :goto_0

    :cond_0
    const-string v1, "no"

    :goto_0
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    if-eqz p0, :cond_1
    const/16 v1, 0x21
    goto :goto_1

    :cond_1
    const/16 v1, 0x3f

    :goto_1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v0
    return-object v0
.end method

.method static boxes(I)[Lnewargs/Box;
    .registers 2
    if-lez p0, :cond_0
    move v0, p0
    goto :goto_0

    :cond_0
    const/4 v0, 0x1

    :goto_0
    new-array v0, v0, [Lnewargs/Box;
    return-object v0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "main start"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const/4 v1, 0x1
    invoke-static {v1}, Lnewargs/Main;->make(Z)Lnewargs/Box;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V
    const/4 v1, 0x0
    invoke-static {v1}, Lnewargs/Main;->make(Z)Lnewargs/Box;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V
    const/4 v1, 0x3
    invoke-static {v1}, Lnewargs/Main;->nested(I)Lnewargs/Box;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V
    const/4 v1, -0x1
    invoke-static {v1}, Lnewargs/Main;->nested(I)Lnewargs/Box;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V
    const-string v1, "7"
    invoke-static {v1}, Lnewargs/Main;->tryMake(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v1, "x"
    invoke-static {v1}, Lnewargs/Main;->tryMake(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const/4 v1, 0x1
    invoke-static {v1}, Lnewargs/Main;->sb(Z)Ljava/lang/StringBuilder;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V
    const/4 v1, 0x0
    invoke-static {v1}, Lnewargs/Main;->sb(Z)Ljava/lang/StringBuilder;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "boxes "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v2, 0x0
    invoke-static {v2}, Lnewargs/Main;->boxes(I)[Lnewargs/Box;
    move-result-object v2
    array-length v2, v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v2, " "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v2, 0x3
    invoke-static {v2}, Lnewargs/Main;->boxes(I)[Lnewargs/Box;
    move-result-object v2
    array-length v2, v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "created "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v2, Lnewargs/Box;->created:I
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
