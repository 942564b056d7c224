# Two try blocks in a row, as D8 lays them out: the second block's code runs
# straight on from the first one's, both handlers stand after the one
# `return-object` they share and jump back to it.  Procyon put the second
# block's call into the first `try`, and went on past a `return` with the
# second block's code.
#
#   static Object parse(String s) {
#       Object v = null;
#       try {
#           v = Integer.valueOf(s);
#       } catch (NumberFormatException e) {
#           v = "nfe";
#           return v;
#       }
#       try {
#           v = check((Integer) v);
#       } catch (RuntimeException e) {
#           v = "rte";
#       }
#       return v;
#   }
#   check(n): "ok n", or an IllegalStateException when n < 0.
#   main: parse() of "12", "x" and "-1".
#
# expect: 12 -> ok 12
# expect: x -> nfe
# expect: -1 -> rte

.class public Ltwotries/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static check(Ljava/lang/Integer;)Ljava/lang/String;
    .registers 3
    invoke-virtual {p0}, Ljava/lang/Integer;->intValue()I
    move-result v0
    if-gez v0, :cond_0
    new-instance v0, Ljava/lang/IllegalStateException;
    invoke-direct {v0}, Ljava/lang/IllegalStateException;-><init>()V
    throw v0

    :cond_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "ok "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method static parse(Ljava/lang/String;)Ljava/lang/Object;
    .registers 3
    const/4 v0, 0x0
    :try_start_0
    invoke-static {p0}, Ljava/lang/Integer;->valueOf(Ljava/lang/String;)Ljava/lang/Integer;
    move-result-object v0
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :catch_0
    :try_start_1
    check-cast v0, Ljava/lang/Integer;
    invoke-static {v0}, Ltwotries/Main;->check(Ljava/lang/Integer;)Ljava/lang/String;
    move-result-object v0
    :try_end_1
    .catch Ljava/lang/RuntimeException; {:try_start_1 .. :try_end_1} :catch_1

    :goto_0
    return-object v0

    :catch_0
    move-exception v1
    const-string v0, "nfe"
    goto :goto_0

    :catch_1
    move-exception v1
    const-string v0, "rte"
    goto :goto_0
.end method

.method static show(Ljava/lang/String;)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " -> "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Ltwotries/Main;->parse(Ljava/lang/String;)Ljava/lang/Object;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const-string v0, "12"
    invoke-static {v0}, Ltwotries/Main;->show(Ljava/lang/String;)V
    const-string v0, "x"
    invoke-static {v0}, Ltwotries/Main;->show(Ljava/lang/String;)V
    const-string v0, "-1"
    invoke-static {v0}, Ltwotries/Main;->show(Ljava/lang/String;)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
