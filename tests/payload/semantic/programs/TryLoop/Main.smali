# try/catch/finally inside loops, left by continue, break, return, a caught
# exception and one that passes through; the finally body is copied onto
# every way out as javac and D8 leave it.
#
#   static int sumUntilBad(String[] items) {
#       int sum = 0;
#       for (int i = 0; i < items.length; i++) {
#           try {
#               if (items[i].isEmpty()) continue;
#               if (items[i].equals("stop")) break;
#               if (items[i].equals("ret")) return -sum;
#               sum += Integer.parseInt(items[i]);
#           } catch (NumberFormatException e) {
#               System.out.println("bad " + items[i]);
#               sum += 100;
#           } finally {
#               fin(i);
#           }
#       }
#       System.out.println("loop done");
#       return sum;
#   }
#   main: the sums of four lists (the last holds null: the NPE passes
#   through the finally), then a retry loop: while (true) { try { ...
#   throw on the first two attempts ...; break; } catch (...) { ... } }
#
# expect: sum=103
# expect: sum=-3
# expect: sum=15
# expect: caught NPE after finally
# expect: retry: attempt 1
# expect: ok after 3
# expect: finally 4

.class public Ltryloop/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static fin(I)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "finally "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static sumUntilBad([Ljava/lang/String;)I
    .registers 7
    const/4 v0, 0x0
    const/4 v1, 0x0

    :goto_0
    array-length v2, p0
    if-ge v1, v2, :cond_done

    :try_start_0
    aget-object v2, p0, v1
    invoke-virtual {v2}, Ljava/lang/String;->isEmpty()Z
    move-result v2
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :catch_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    if-eqz v2, :cond_1
    invoke-static {v1}, Ltryloop/Main;->fin(I)V
    goto :goto_next

    :cond_1
    :try_start_1
    aget-object v2, p0, v1
    const-string v3, "stop"
    invoke-virtual {v2, v3}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    :try_end_1
    .catch Ljava/lang/NumberFormatException; {:try_start_1 .. :try_end_1} :catch_0
    .catchall {:try_start_1 .. :try_end_1} :catchall_0
    if-eqz v2, :cond_2
    invoke-static {v1}, Ltryloop/Main;->fin(I)V
    goto :cond_done

    :cond_2
    :try_start_2
    aget-object v2, p0, v1
    const-string v3, "ret"
    invoke-virtual {v2, v3}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    :try_end_2
    .catch Ljava/lang/NumberFormatException; {:try_start_2 .. :try_end_2} :catch_0
    .catchall {:try_start_2 .. :try_end_2} :catchall_0
    if-eqz v2, :cond_3
    neg-int v2, v0
    invoke-static {v1}, Ltryloop/Main;->fin(I)V
    return v2

    :cond_3
    :try_start_3
    aget-object v2, p0, v1
    invoke-static {v2}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v2
    :try_end_3
    .catch Ljava/lang/NumberFormatException; {:try_start_3 .. :try_end_3} :catch_0
    .catchall {:try_start_3 .. :try_end_3} :catchall_0
    add-int/2addr v0, v2
    invoke-static {v1}, Ltryloop/Main;->fin(I)V
    goto :goto_next

    :catch_0
    move-exception v2
    :try_start_4
    sget-object v3, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v4, Ljava/lang/StringBuilder;
    invoke-direct {v4}, Ljava/lang/StringBuilder;-><init>()V
    const-string v5, "bad "
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    aget-object v5, p0, v1
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v4
    invoke-virtual {v3, v4}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    :try_end_4
    .catchall {:try_start_4 .. :try_end_4} :catchall_0
    add-int/lit8 v0, v0, 0x64
    invoke-static {v1}, Ltryloop/Main;->fin(I)V

    :goto_next
    add-int/lit8 v1, v1, 0x1
    goto :goto_0

    :catchall_0
    move-exception v2
    invoke-static {v1}, Ltryloop/Main;->fin(I)V
    throw v2

    :cond_done
    sget-object v2, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v3, "loop done"
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return v0
.end method

.method static printSum([Ljava/lang/String;)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "sum="
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Ltryloop/Main;->sumUntilBad([Ljava/lang/String;)I
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 8
    # "1", "", "x", "2", "stop", "5"  -> 1 + 100 + 2, then break
    const/4 v0, 0x6
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "1"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, ""
    aput-object v2, v0, v1
    const/4 v1, 0x2
    const-string v2, "x"
    aput-object v2, v0, v1
    const/4 v1, 0x3
    const-string v2, "2"
    aput-object v2, v0, v1
    const/4 v1, 0x4
    const-string v2, "stop"
    aput-object v2, v0, v1
    const/4 v1, 0x5
    const-string v2, "5"
    aput-object v2, v0, v1
    invoke-static {v0}, Ltryloop/Main;->printSum([Ljava/lang/String;)V

    # "3", "ret", "4" -> return -3 from inside the try
    const/4 v0, 0x3
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "3"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, "ret"
    aput-object v2, v0, v1
    const/4 v1, 0x2
    const-string v2, "4"
    aput-object v2, v0, v1
    invoke-static {v0}, Ltryloop/Main;->printSum([Ljava/lang/String;)V

    # "7", "8" -> the loop runs out
    const/4 v0, 0x2
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "7"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, "8"
    aput-object v2, v0, v1
    invoke-static {v0}, Ltryloop/Main;->printSum([Ljava/lang/String;)V

    # "1", null -> NullPointerException through the finally
    :try_start_0
    const/4 v0, 0x2
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "1"
    aput-object v2, v0, v1
    invoke-static {v0}, Ltryloop/Main;->printSum([Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_retry

    :catch_0
    move-exception v0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "caught NPE after finally"
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    # int attempts = 0;
    # while (true) {
    #     try {
    #         attempts++;
    #         if (attempts < 3) throw new IllegalStateException("attempt " + attempts);
    #         System.out.println("ok after " + attempts);
    #         break;
    #     } catch (IllegalStateException e) {
    #         System.out.println("retry: " + e.getMessage());
    #     }
    # }
    :goto_retry
    const/4 v0, 0x0

    :goto_1
    add-int/lit8 v0, v0, 0x1
    const/4 v1, 0x3
    if-ge v0, v1, :cond_ok
    :try_start_1
    new-instance v1, Ljava/lang/IllegalStateException;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "attempt "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-direct {v1, v2}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v1

    :cond_ok
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "ok after "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    :try_end_1
    .catch Ljava/lang/IllegalStateException; {:try_start_1 .. :try_end_1} :catch_1

    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "end"
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :catch_1
    move-exception v1
    sget-object v2, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v3, Ljava/lang/StringBuilder;
    invoke-direct {v3}, Ljava/lang/StringBuilder;-><init>()V
    const-string v4, "retry: "
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object v4
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    goto :goto_1
.end method
