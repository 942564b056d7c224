# A handler that reports the error and then goes on to the code both ways
# share.  D8 lays the handler out after the method's return, so it ends in a
# jump backward into the shared tail; that jump is no loop: each call tries
# once.
#
#   static int attempts;
#   static String fetch(String url) throws IOException {
#       attempts++;
#       if (url.isEmpty()) throw new IOException("empty url");
#       return "page of " + url;
#   }
#   static String download(String url) {
#       String page;
#       try {
#           page = fetch(url);
#       } catch (IOException e) {
#           System.out.println("error " + e.getMessage());
#           page = "none";
#       }
#       System.out.println("tail " + page);
#       return page;
#   }
#   static void restart(boolean fail) {
#       try {
#           if (fail) throw new IllegalStateException("daemon down");
#           System.out.println("daemon up");
#       } catch (IllegalStateException e) {
#           System.out.println("report " + e.getMessage());
#       }
#       System.out.println("restart done");
#   }
#   main: download("a"), download(""), the count of attempts, restart(false), restart(true).
#
# expect: tail page of a
# expect: error empty url
# expect: tail none
# expect: got none
# expect: attempts 2
# expect: daemon up
# expect: restart done
# expect: report daemon down

.class public Lhandlertail/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static attempts:I


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static say(Ljava/lang/String;Ljava/lang/String;)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static fetch(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    .annotation system Ldalvik/annotation/Throws;
        value = {
            Ljava/io/IOException;
        }
    .end annotation
    sget v0, Lhandlertail/Main;->attempts:I
    add-int/lit8 v0, v0, 0x1
    sput v0, Lhandlertail/Main;->attempts:I
    invoke-virtual {p0}, Ljava/lang/String;->isEmpty()Z
    move-result v0
    if-nez v0, :cond_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "page of "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0

    :cond_0
    new-instance v0, Ljava/io/IOException;
    const-string v1, "empty url"
    invoke-direct {v0, v1}, Ljava/io/IOException;-><init>(Ljava/lang/String;)V
    throw v0
.end method

.method static download(Ljava/lang/String;)Ljava/lang/String;
    .registers 4
    :try_start_0
    invoke-static {p0}, Lhandlertail/Main;->fetch(Ljava/lang/String;)Ljava/lang/String;
    move-result-object p0
    :try_end_0
    .catch Ljava/io/IOException; {:try_start_0 .. :try_end_0} :catch_0

    :goto_0
    const-string v0, "tail "
    invoke-static {v0, p0}, Lhandlertail/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    return-object p0

    :catch_0
    move-exception p0
    invoke-virtual {p0}, Ljava/io/IOException;->getMessage()Ljava/lang/String;
    move-result-object p0
    const-string v0, "error "
    invoke-static {v0, p0}, Lhandlertail/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const-string p0, "none"
    goto :goto_0
.end method

.method static restart(Z)V
    .registers 3
    if-nez p0, :cond_0
    :try_start_0
    sget-object p0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v0, "daemon up"
    invoke-virtual {p0, v0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/IllegalStateException; {:try_start_0 .. :try_end_0} :catch_0

    :goto_0
    sget-object p0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v0, "restart done"
    invoke-virtual {p0, v0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :cond_0
    :try_start_1
    new-instance p0, Ljava/lang/IllegalStateException;
    const-string v0, "daemon down"
    invoke-direct {p0, v0}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw p0
    :try_end_1
    .catch Ljava/lang/IllegalStateException; {:try_start_1 .. :try_end_1} :catch_0

    :catch_0
    move-exception p0
    invoke-virtual {p0}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object p0
    const-string v0, "report "
    invoke-static {v0, p0}, Lhandlertail/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    goto :goto_0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const-string v0, "a"
    invoke-static {v0}, Lhandlertail/Main;->download(Ljava/lang/String;)Ljava/lang/String;
    const-string v0, ""
    invoke-static {v0}, Lhandlertail/Main;->download(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    const-string v1, "got "
    invoke-static {v1, v0}, Lhandlertail/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    sget v0, Lhandlertail/Main;->attempts:I
    invoke-static {v0}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v0
    const-string v1, "attempts "
    invoke-static {v1, v0}, Lhandlertail/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const/4 v0, 0x0
    invoke-static {v0}, Lhandlertail/Main;->restart(Z)V
    const/4 v0, 0x1
    invoke-static {v0}, Lhandlertail/Main;->restart(Z)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
