# Retry loops that really loop: the handler, laid out after the return as D8
# does, reports the failure and jumps backward to the loop's head.  That
# jump is a loop's back edge and must stay one: the loop runs until the call
# succeeds or the attempts run out.
#
#   static int failures;
#   static void open(int attempt) throws IOException {
#       if (attempt <= failures) throw new IOException("refused " + attempt);
#   }
#   static int connect(int fails) {
#       failures = fails;
#       int attempt = 0;
#       while (true) {
#           attempt++;
#           try {
#               open(attempt);
#               System.out.println("connected after " + attempt);
#               return attempt;
#           } catch (IOException e) {
#               System.out.println("retry " + e.getMessage());
#               if (attempt >= 4) break;
#           }
#       }
#       System.out.println("give up");
#       return -1;
#   }
#   static int poll(int[] states) {             // do { ... } while, no handler
#       int i = 0;
#       do { System.out.println("poll " + states[i]); } while (states[i++] != 0);
#       return i;
#   }
#   main: connect(0), connect(2), connect(9), poll({3, 2, 0, 5}).
#
# expect: connected after 1
# expect: retry refused 1
# expect: retry refused 2
# expect: connected after 3
# expect: retry refused 4
# expect: give up
# expect: result -1
# expect: poll 0
# expect: polled 3

.class public Lretryloop/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static failures:I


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

.method static open(I)V
    .registers 4
    .annotation system Ldalvik/annotation/Throws;
        value = {
            Ljava/io/IOException;
        }
    .end annotation
    sget v0, Lretryloop/Main;->failures:I
    if-gt p0, v0, :cond_0
    new-instance v0, Ljava/io/IOException;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "refused "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0
    invoke-direct {v0, p0}, Ljava/io/IOException;-><init>(Ljava/lang/String;)V
    throw v0

    :cond_0
    return-void
.end method

.method static connect(I)I
    .registers 4
    sput p0, Lretryloop/Main;->failures:I
    const/4 p0, 0x0

    :goto_0
    add-int/lit8 p0, p0, 0x1
    :try_start_0
    invoke-static {p0}, Lretryloop/Main;->open(I)V
    const-string v0, "connected after "
    invoke-static {p0}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1}, Lretryloop/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/io/IOException; {:try_start_0 .. :try_end_0} :catch_0
    return p0

    :catch_0
    move-exception v0
    invoke-virtual {v0}, Ljava/io/IOException;->getMessage()Ljava/lang/String;
    move-result-object v0
    const-string v1, "retry "
    invoke-static {v1, v0}, Lretryloop/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const/4 v0, 0x4
    if-lt p0, v0, :goto_0
    sget-object p0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v0, "give up"
    invoke-virtual {p0, v0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const/4 p0, -0x1
    return p0
.end method

.method static poll([I)I
    .registers 5
    const/4 v0, 0x0

    :goto_0
    aget v1, p0, v0
    invoke-static {v1}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v1
    const-string v2, "poll "
    invoke-static {v2, v1}, Lretryloop/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    add-int/lit8 v1, v0, 0x1
    aget v0, p0, v0
    if-nez v0, :cond_0
    return v1

    :cond_0
    move v0, v1
    goto :goto_0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const/4 v0, 0x0
    invoke-static {v0}, Lretryloop/Main;->connect(I)I
    const/4 v0, 0x2
    invoke-static {v0}, Lretryloop/Main;->connect(I)I
    const/16 v0, 0x9
    invoke-static {v0}, Lretryloop/Main;->connect(I)I
    move-result v0
    invoke-static {v0}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v0
    const-string v1, "result "
    invoke-static {v1, v0}, Lretryloop/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const/4 v0, 0x4
    new-array v0, v0, [I
    fill-array-data v0, :array_0
    invoke-static {v0}, Lretryloop/Main;->poll([I)I
    move-result v0
    invoke-static {v0}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v0
    const-string v1, "polled "
    invoke-static {v1, v0}, Lretryloop/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :array_0
    .array-data 4
        0x3
        0x2
        0x0
        0x5
    .end array-data
.end method
