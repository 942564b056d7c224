# A try/catch/finally inside the try of another, an inner handler that
# rethrows (caught outside, cause kept), exceptions that pass through the
# inner finally to the outer handlers, and the outer handlers shared by every
# range of the outer try, the inner handlers included.
#
#   static String nested(int k) {
#       StringBuilder log = new StringBuilder();
#       try {
#           log.append("a");
#           try {
#               log.append("b");
#               risky(k);
#               log.append("c");
#           } catch (IllegalArgumentException e) {
#               log.append("[inner IAE]");
#               if (k == 1) throw new IllegalStateException("rethrown", e);
#           } finally {
#               log.append("[inner finally]");
#           }
#           log.append("d");
#           risky(k + 10);
#       } catch (IllegalStateException e) {
#           log.append("[outer ISE ").append(e.getMessage()).append(" cause=").append(e.getCause()).append("]");
#       } catch (RuntimeException e) {
#           log.append("[outer RTE ").append(e.getClass().getSimpleName()).append("]");
#       }
#       return log.toString();
#   }
#
# expect: 0 abc[inner finally]d
# expect: 1 ab[inner IAE][inner finally][outer ISE rethrown cause=java.lang.IllegalArgumentException: one]
# expect: 2 ab[inner finally][outer RTE ArithmeticException]
# expect: 3 ab[inner finally][outer ISE three cause=null]
# expect: 4 abc[inner finally]d[outer RTE UnsupportedOperationException]
# expect: 5 ab[inner IAE][inner finally]d

.class public Lnestedhandlers/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

# 1: IllegalArgumentException, 2: 100 / (k - 2), 3: IllegalStateException,
# 5: NumberFormatException (an IllegalArgumentException), 14: UnsupportedOperationException
.method static risky(I)V
    .registers 3
    const/4 v0, 0x1
    if-ne p0, v0, :cond_2
    new-instance v0, Ljava/lang/IllegalArgumentException;
    const-string v1, "one"
    invoke-direct {v0, v1}, Ljava/lang/IllegalArgumentException;-><init>(Ljava/lang/String;)V
    throw v0

    :cond_2
    const/4 v0, 0x2
    if-ne p0, v0, :cond_3
    add-int/lit8 v0, p0, -0x2
    const/16 v1, 0x64
    div-int/2addr v1, v0
    return-void

    :cond_3
    const/4 v0, 0x3
    if-ne p0, v0, :cond_5
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "three"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0

    :cond_5
    const/4 v0, 0x5
    if-ne p0, v0, :cond_14
    const-string v0, "five"
    invoke-static {v0}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    return-void

    :cond_14
    const/16 v0, 0xe
    if-ne p0, v0, :cond_ok
    new-instance v0, Ljava/lang/UnsupportedOperationException;
    const-string v1, "fourteen"
    invoke-direct {v0, v1}, Ljava/lang/UnsupportedOperationException;-><init>(Ljava/lang/String;)V
    throw v0

    :cond_ok
    return-void
.end method

.method static nested(I)Ljava/lang/String;
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V

    :try_start_0
    const-string v1, "a"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    :try_end_0
    .catch Ljava/lang/IllegalStateException; {:try_start_0 .. :try_end_0} :catch_ise
    .catch Ljava/lang/RuntimeException; {:try_start_0 .. :try_end_0} :catch_rte

    :try_start_1
    const-string v1, "b"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Lnestedhandlers/Main;->risky(I)V
    const-string v1, "c"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    :try_end_1
    .catch Ljava/lang/IllegalArgumentException; {:try_start_1 .. :try_end_1} :catch_iae
    .catchall {:try_start_1 .. :try_end_1} :catchall_inner

    :try_start_2
    const-string v1, "[inner finally]"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    :try_end_2
    .catch Ljava/lang/IllegalStateException; {:try_start_2 .. :try_end_2} :catch_ise
    .catch Ljava/lang/RuntimeException; {:try_start_2 .. :try_end_2} :catch_rte
    goto :goto_after_inner

    :catch_iae
    move-exception v1
    :try_start_3
    const-string v2, "[inner IAE]"
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    :try_end_3
    .catchall {:try_start_3 .. :try_end_3} :catchall_inner
    const/4 v2, 0x1
    if-ne p0, v2, :cond_no_rethrow
    :try_start_4
    new-instance v2, Ljava/lang/IllegalStateException;
    const-string v3, "rethrown"
    invoke-direct {v2, v3, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;Ljava/lang/Throwable;)V
    throw v2
    :try_end_4
    .catchall {:try_start_4 .. :try_end_4} :catchall_inner

    :cond_no_rethrow
    :try_start_5
    const-string v1, "[inner finally]"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    :try_end_5
    .catch Ljava/lang/IllegalStateException; {:try_start_5 .. :try_end_5} :catch_ise
    .catch Ljava/lang/RuntimeException; {:try_start_5 .. :try_end_5} :catch_rte
    goto :goto_after_inner

    :catchall_inner
    move-exception v1
    :try_start_6
    const-string v2, "[inner finally]"
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    throw v1
    :try_end_6
    .catch Ljava/lang/IllegalStateException; {:try_start_6 .. :try_end_6} :catch_ise
    .catch Ljava/lang/RuntimeException; {:try_start_6 .. :try_end_6} :catch_rte

    :goto_after_inner
    :try_start_7
    const-string v1, "d"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    add-int/lit8 v1, p0, 0xa
    invoke-static {v1}, Lnestedhandlers/Main;->risky(I)V
    :try_end_7
    .catch Ljava/lang/IllegalStateException; {:try_start_7 .. :try_end_7} :catch_ise
    .catch Ljava/lang/RuntimeException; {:try_start_7 .. :try_end_7} :catch_rte
    goto :goto_return

    :catch_ise
    move-exception v1
    const-string v2, "[outer ISE "
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v2
    invoke-virtual {v1}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v2
    const-string v3, " cause="
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v2
    invoke-virtual {v1}, Ljava/lang/IllegalStateException;->getCause()Ljava/lang/Throwable;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    move-result-object v2
    const-string v3, "]"
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    goto :goto_return

    :catch_rte
    move-exception v1
    const-string v2, "[outer RTE "
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v2
    invoke-virtual {v1}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    move-result-object v3
    invoke-virtual {v3}, Ljava/lang/Class;->getSimpleName()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v2
    const-string v3, "]"
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;

    :goto_return
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    const/4 v0, 0x0

    :goto_0
    const/4 v1, 0x6
    if-ge v0, v1, :cond_end
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v3, " "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v0}, Lnestedhandlers/Main;->nested(I)Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    add-int/lit8 v0, v0, 0x1
    goto :goto_0

    :cond_end
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "end"
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
