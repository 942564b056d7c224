# finally and return: the value returned is the one computed before the
# finally ran; a return in finally replaces the try's return and swallows
# its exception; nested finally blocks around a caught exception; a finally
# that throws; and try-with-resources as javac 11 compiles it (close on
# every way out, the exception of close added as suppressed).
#
#   static int x;
#   static int valueBeforeFinally() { int v = 1; try { say("try"); return v; } finally { v = 2; x = v; } }
#   static int finallyOverrides() { try { say("try 1"); return 1; } finally { return 2; } }
#   static String swallow() { try { throw new IllegalStateException("lost"); } finally { return "swallowed"; } }
#   static int nestedFinally() {
#       try { try { throw new RuntimeException("a"); } finally { say("inner finally"); } }
#       catch (RuntimeException e) { say("caught " + e.getMessage()); return 3; }
#       finally { say("outer finally"); }
#   }
#   static String finallyThrows(boolean fail) {
#       try { say("trying"); return "normal"; } finally { if (fail) throw new IllegalStateException("from finally"); }
#   }
#   static String twr(boolean failBody, boolean failClose) {
#       try (Res r = new Res("r", failClose)) {
#           say("body");
#           if (failBody) throw new RuntimeException("body failed");
#           return "ok";
#       } catch (RuntimeException e) {
#           return e.getMessage() + " suppressed " + e.getSuppressed().length;
#       }
#   }
#
# expect: value 1 x 2
# expect: overrides 2
# expect: swallow swallowed
# expect: caught a
# expect: nested 3
# expect: finallyThrows normal
# expect: finallyThrows from finally
# expect: twr ok
# expect: twr body failed suppressed 0
# expect: twr body failed suppressed 1
# expect: twr close failed suppressed 0

.class public Lfinallyreturn/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static x:I


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static say(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static valueBeforeFinally()I
    .registers 3
    const/4 v0, 0x1
    :try_start_0
    const-string v1, "try"
    invoke-static {v1}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    move v1, v0
    const/4 v0, 0x2
    sput v0, Lfinallyreturn/Main;->x:I
    return v1

    :catchall_0
    move-exception v1
    const/4 v0, 0x2
    sput v0, Lfinallyreturn/Main;->x:I
    throw v1
.end method

.method static finallyOverrides()I
    .registers 2
    :try_start_0
    const-string v0, "try 1"
    invoke-static {v0}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    const/4 v0, 0x2
    return v0

    :catchall_0
    move-exception v0
    const/4 v0, 0x2
    return v0
.end method

.method static swallow()Ljava/lang/String;
    .registers 3
    :try_start_0
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "lost"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0

    :catchall_0
    move-exception v0
    const-string v0, "swallowed"
    return-object v0
.end method

.method static nestedFinally()I
    .registers 4
    :try_start_0
    new-instance v0, Ljava/lang/RuntimeException;
    const-string v1, "a"
    invoke-direct {v0, v1}, Ljava/lang/RuntimeException;-><init>(Ljava/lang/String;)V
    throw v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_inner

    :catchall_inner
    move-exception v0
    :try_start_1
    const-string v1, "inner finally"
    invoke-static {v1}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    throw v0
    :try_end_1
    .catch Ljava/lang/RuntimeException; {:try_start_1 .. :try_end_1} :catch_rte
    .catchall {:try_start_1 .. :try_end_1} :catchall_outer

    :catch_rte
    move-exception v0
    :try_start_2
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "caught "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/RuntimeException;->getMessage()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    :try_end_2
    .catchall {:try_start_2 .. :try_end_2} :catchall_outer
    const-string v0, "outer finally"
    invoke-static {v0}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    const/4 v0, 0x3
    return v0

    :catchall_outer
    move-exception v0
    const-string v1, "outer finally"
    invoke-static {v1}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    throw v0
.end method

.method static finallyThrows(Z)Ljava/lang/String;
    .registers 3
    :try_start_0
    const-string v0, "trying"
    invoke-static {v0}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    if-nez p0, :cond_throw
    const-string v0, "normal"
    return-object v0

    :cond_throw
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "from finally"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0

    :catchall_0
    move-exception v0
    if-nez p0, :cond_throw_2
    throw v0

    :cond_throw_2
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "from finally"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0
.end method

.method static twr(ZZ)Ljava/lang/String;
    .registers 6
    :try_start_0
    new-instance v0, Lfinallyreturn/Res;
    const-string v1, "r"
    invoke-direct {v0, v1, p1}, Lfinallyreturn/Res;-><init>(Ljava/lang/String;Z)V
    :try_end_0
    .catch Ljava/lang/RuntimeException; {:try_start_0 .. :try_end_0} :catch_outer

    :try_start_1
    const-string v1, "body"
    invoke-static {v1}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    :try_end_1
    .catch Ljava/lang/Throwable; {:try_start_1 .. :try_end_1} :catch_body
    if-nez p0, :cond_fail

    :try_start_2
    invoke-virtual {v0}, Lfinallyreturn/Res;->close()V
    :try_end_2
    .catch Ljava/lang/RuntimeException; {:try_start_2 .. :try_end_2} :catch_outer
    const-string v0, "ok"
    return-object v0

    :cond_fail
    :try_start_3
    new-instance v1, Ljava/lang/RuntimeException;
    const-string v2, "body failed"
    invoke-direct {v1, v2}, Ljava/lang/RuntimeException;-><init>(Ljava/lang/String;)V
    throw v1
    :try_end_3
    .catch Ljava/lang/Throwable; {:try_start_3 .. :try_end_3} :catch_body

    :catch_body
    move-exception v1
    :try_start_4
    invoke-virtual {v0}, Lfinallyreturn/Res;->close()V
    :try_end_4
    .catch Ljava/lang/Throwable; {:try_start_4 .. :try_end_4} :catch_close
    goto :goto_rethrow

    :catch_close
    move-exception v2
    :try_start_5
    invoke-virtual {v1, v2}, Ljava/lang/Throwable;->addSuppressed(Ljava/lang/Throwable;)V

    :goto_rethrow
    throw v1
    :try_end_5
    .catch Ljava/lang/RuntimeException; {:try_start_5 .. :try_end_5} :catch_outer

    :catch_outer
    move-exception v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v0}, Ljava/lang/RuntimeException;->getMessage()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " suppressed "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/RuntimeException;->getSuppressed()[Ljava/lang/Throwable;
    move-result-object v2
    array-length v2, v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method static show(Ljava/lang/String;Ljava/lang/Object;)V
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    invoke-static {}, Lfinallyreturn/Main;->valueBeforeFinally()I
    move-result v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v0, " x "
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v0, Lfinallyreturn/Main;->x:I
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v0, "value"
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v0, "overrides"
    invoke-static {}, Lfinallyreturn/Main;->finallyOverrides()I
    move-result v1
    invoke-static {v1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v0, "swallow"
    invoke-static {}, Lfinallyreturn/Main;->swallow()Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v0, "nested"
    invoke-static {}, Lfinallyreturn/Main;->nestedFinally()I
    move-result v1
    invoke-static {v1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v0, "finallyThrows"
    const/4 v1, 0x0
    invoke-static {v1}, Lfinallyreturn/Main;->finallyThrows(Z)Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V
    :try_start_0
    const/4 v1, 0x1
    invoke-static {v1}, Lfinallyreturn/Main;->finallyThrows(Z)Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V
    :try_end_0
    .catch Ljava/lang/IllegalStateException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_twr

    :catch_0
    move-exception v1
    invoke-virtual {v1}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    :goto_twr
    const-string v0, "twr"
    const/4 v1, 0x0
    const/4 v2, 0x1
    invoke-static {v1, v1}, Lfinallyreturn/Main;->twr(ZZ)Ljava/lang/String;
    move-result-object v3
    invoke-static {v0, v3}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V
    invoke-static {v2, v1}, Lfinallyreturn/Main;->twr(ZZ)Ljava/lang/String;
    move-result-object v3
    invoke-static {v0, v3}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V
    invoke-static {v2, v2}, Lfinallyreturn/Main;->twr(ZZ)Ljava/lang/String;
    move-result-object v3
    invoke-static {v0, v3}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V
    invoke-static {v1, v2}, Lfinallyreturn/Main;->twr(ZZ)Ljava/lang/String;
    move-result-object v3
    invoke-static {v0, v3}, Lfinallyreturn/Main;->show(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v0, "end"
    invoke-static {v0}, Lfinallyreturn/Main;->say(Ljava/lang/String;)V
    return-void
.end method
