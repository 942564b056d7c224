# Multi-catch: one handler for several exception types (one dex catch entry
# each, all to the same address), handlers ordered subclass before
# superclass, a catch of Exception behind them, and an Error that no
# handler of the method takes.
#
#   static String classify(Object o) {
#       try {
#           String s = (String) o;
#           int n = Integer.parseInt(s.substring(1));
#           if (n == 99) throw new AssertionError("ninety-nine");
#           return "fine " + 100 / n;
#       } catch (IllegalArgumentException | IndexOutOfBoundsException e) {
#           return "bad input: " + e.getClass().getSimpleName();
#       } catch (ClassCastException | NullPointerException e) {
#           return "bad object: " + e.getClass().getSimpleName();
#       } catch (Exception e) {
#           return "other: " + e.getMessage();
#       }
#   }
#
# expect: a5 -> fine 20
# expect: ax -> bad input: NumberFormatException
# expect:  -> bad input: StringIndexOutOfBoundsException
# expect: 7 -> bad object: ClassCastException
# expect: null -> bad object: NullPointerException
# expect: a0 -> other: / by zero
# expect: a99 -> error ninety-nine

.class public Lmulticatch/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static classify(Ljava/lang/Object;)Ljava/lang/String;
    .registers 4
    move-object v0, p0
    :try_start_0
    check-cast v0, Ljava/lang/String;
    const/4 v1, 0x1
    invoke-virtual {v0, v1}, Ljava/lang/String;->substring(I)Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v1
    const/16 v2, 0x63
    if-eq v1, v2, :cond_99
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v0, "fine "
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/16 v0, 0x64
    div-int/2addr v0, v1
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0

    :cond_99
    new-instance v0, Ljava/lang/AssertionError;
    const-string v1, "ninety-nine"
    invoke-direct {v0, v1}, Ljava/lang/AssertionError;-><init>(Ljava/lang/Object;)V
    throw v0
    :try_end_0
    .catch Ljava/lang/IllegalArgumentException; {:try_start_0 .. :try_end_0} :catch_input
    .catch Ljava/lang/IndexOutOfBoundsException; {:try_start_0 .. :try_end_0} :catch_input
    .catch Ljava/lang/ClassCastException; {:try_start_0 .. :try_end_0} :catch_object
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_object
    .catch Ljava/lang/Exception; {:try_start_0 .. :try_end_0} :catch_other

    :catch_other
    move-exception v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "other: "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/Exception;->getMessage()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0

    :catch_object
    move-exception v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "bad object: "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    move-result-object v2
    invoke-virtual {v2}, Ljava/lang/Class;->getSimpleName()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0

    :catch_input
    move-exception v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "bad input: "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    move-result-object v2
    invoke-virtual {v2}, Ljava/lang/Class;->getSimpleName()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method static show(Ljava/lang/Object;)V
    .registers 4
    :try_start_0
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string v2, " -> "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Lmulticatch/Main;->classify(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/Error; {:try_start_0 .. :try_end_0} :catch_0
    return-void

    :catch_0
    move-exception v0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string p0, " -> error "
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/Error;->getMessage()Ljava/lang/String;
    move-result-object p0
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const-string v0, "a5"
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const-string v0, "ax"
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const-string v0, ""
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const/4 v0, 0x7
    invoke-static {v0}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v0
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const/4 v0, 0x0
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const-string v0, "a0"
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    const-string v0, "a99"
    invoke-static {v0}, Lmulticatch/Main;->show(Ljava/lang/Object;)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
