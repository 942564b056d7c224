# A synchronized block with a return inside, as D8 lays it out: each way out
# of the block releases the lock; the path that counts is laid out after
# the catch-all handler and jumps backward to the release and return it
# shares with the early one.  Thread.holdsLock shows whether the Java still locks and unlocks.
#
#   static final Object LOCK = new Object();
#   static int count;
#   static String take(boolean empty) {
#       synchronized (LOCK) {
#           if (empty) return "empty " + Thread.holdsLock(LOCK);
#           count++;
#           if (count > 2) throw new IllegalStateException("full");
#           return "item " + count;
#       }
#   }
#   main: take(false), take(true), take(false), take(false) (throws),
#   each followed by whether the lock is still held.
#
# expect: item 1 held false
# expect: empty true held false
# expect: item 2 held false
# expect: caught full held false
# expect: count 3

.class public Lsyncreturn/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static final LOCK:Ljava/lang/Object;

.field static count:I


.method static constructor <clinit>()V
    .registers 1
    new-instance v0, Ljava/lang/Object;
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    sput-object v0, Lsyncreturn/Main;->LOCK:Ljava/lang/Object;
    return-void
.end method

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static take(Z)Ljava/lang/String;
    .registers 5
    sget-object v0, Lsyncreturn/Main;->LOCK:Ljava/lang/Object;
    monitor-enter v0
    if-eqz p0, :cond_1
    :try_start_0
    new-instance p0, Ljava/lang/StringBuilder;
    invoke-direct {p0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "empty "
    invoke-virtual {p0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v1, Lsyncreturn/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v1}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {p0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {p0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0

    :goto_0
    monitor-exit v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    return-object p0

    :catchall_0
    move-exception p0
    :try_start_1
    monitor-exit v0
    :try_end_1
    .catchall {:try_start_1 .. :try_end_1} :catchall_0
    throw p0

    :cond_1
    :try_start_2
    sget p0, Lsyncreturn/Main;->count:I
    add-int/lit8 p0, p0, 0x1
    sput p0, Lsyncreturn/Main;->count:I
    const/4 v1, 0x2
    if-gt p0, v1, :cond_full
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "item "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0
    goto :goto_0

    :cond_full
    new-instance p0, Ljava/lang/IllegalStateException;
    const-string v1, "full"
    invoke-direct {p0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw p0
    :try_end_2
    .catchall {:try_start_2 .. :try_end_2} :catchall_0
.end method

.method static say(Ljava/lang/String;)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " held "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lsyncreturn/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v2}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const/4 v0, 0x0
    invoke-static {v0}, Lsyncreturn/Main;->take(Z)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lsyncreturn/Main;->say(Ljava/lang/String;)V
    const/4 v0, 0x1
    invoke-static {v0}, Lsyncreturn/Main;->take(Z)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lsyncreturn/Main;->say(Ljava/lang/String;)V
    const/4 v0, 0x0
    invoke-static {v0}, Lsyncreturn/Main;->take(Z)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lsyncreturn/Main;->say(Ljava/lang/String;)V

    :try_start_0
    const/4 v0, 0x0
    invoke-static {v0}, Lsyncreturn/Main;->take(Z)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lsyncreturn/Main;->say(Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/IllegalStateException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_0

    :catch_0
    move-exception v0
    invoke-virtual {v0}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "caught "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lsyncreturn/Main;->say(Ljava/lang/String;)V

    :goto_0
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "count "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v2, Lsyncreturn/Main;->count:I
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
