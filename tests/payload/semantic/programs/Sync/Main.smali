# synchronized blocks and methods as D8 leaves them: monitor-enter, the body
# and its monitor-exit under a catch-all whose handler (monitor-exit, throw)
# covers itself; synchronized methods carry the flag only as a declaration
# and lock explicitly.  Thread.holdsLock shows whether the Java still locks,
# and still unlocks when the body throws, breaks or continues.
#
#   static void inc(boolean fail) {
#       synchronized (LOCK) {
#           counter++;
#           System.out.println("inside holds " + Thread.holdsLock(LOCK));
#           if (fail) throw new IllegalStateException("thrown inside");
#           counter += 10;
#       }
#   }
#   synchronized String describe() { return "holds this " + Thread.holdsLock(this) + " n=" + n; }
#   static synchronized int twice(int x) {
#       if (x < 0) throw new IllegalArgumentException("negative");
#       return Thread.holdsLock(Main.class) ? x * 2 : -1;
#   }
#   static String both(Object a, Object b) {
#       synchronized (a) { synchronized (b) { return "both " + Thread.holdsLock(a) + " " + Thread.holdsLock(b); } }
#   }
#   static int loopSync(int[] data) {
#       int sum = 0;
#       for (int v : data) synchronized (LOCK) { if (v < 0) continue; if (v > 100) break; sum += v; }
#       return sum;
#   }
#
# expect: inside holds true
# expect: counter 11 holds after false
# expect: caught thrown inside holds false
# expect: counter 12
# expect: holds this true n=5
# expect: after describe holds false
# expect: twice 8
# expect: caught negative holds class false
# expect: both true true
# expect: released false false
# expect: loopSync 3 holds false

.class public Lsync/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static final LOCK:Ljava/lang/Object;

.field static counter:I

.field private n:I


.method static constructor <clinit>()V
    .registers 1
    new-instance v0, Ljava/lang/Object;
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    sput-object v0, Lsync/Main;->LOCK:Ljava/lang/Object;
    return-void
.end method

.method public constructor <init>()V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    const/4 v0, 0x5
    iput v0, p0, Lsync/Main;->n:I
    return-void
.end method

.method static inc(Z)V
    .registers 5
    sget-object v0, Lsync/Main;->LOCK:Ljava/lang/Object;
    monitor-enter v0
    :try_start_0
    sget v1, Lsync/Main;->counter:I
    add-int/lit8 v1, v1, 0x1
    sput v1, Lsync/Main;->counter:I
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "inside holds "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v3, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v3}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    if-nez p0, :cond_throw
    sget v1, Lsync/Main;->counter:I
    add-int/lit8 v1, v1, 0xa
    sput v1, Lsync/Main;->counter:I
    monitor-exit v0
    return-void

    :cond_throw
    new-instance v1, Ljava/lang/IllegalStateException;
    const-string v2, "thrown inside"
    invoke-direct {v1, v2}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v1

    :catchall_0
    move-exception v1
    monitor-exit v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    throw v1
.end method

.method declared-synchronized describe()Ljava/lang/String;
    .registers 3
    monitor-enter p0
    :try_start_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "holds this "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " n="
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget v1, p0, Lsync/Main;->n:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    monitor-exit p0
    return-object v0

    :catchall_0
    move-exception v0
    monitor-exit p0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    throw v0
.end method

.method static declared-synchronized twice(I)I
    .registers 4
    const-class v0, Lsync/Main;
    monitor-enter v0
    :try_start_0
    if-gez p0, :cond_ok
    new-instance v1, Ljava/lang/IllegalArgumentException;
    const-string v2, "negative"
    invoke-direct {v1, v2}, Ljava/lang/IllegalArgumentException;-><init>(Ljava/lang/String;)V
    throw v1

    :cond_ok
    const-class v1, Lsync/Main;
    invoke-static {v1}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :cond_minus
    mul-int/lit8 v1, p0, 0x2
    goto :goto_return

    :cond_minus
    const/4 v1, -0x1

    :goto_return
    monitor-exit v0
    return v1

    :catchall_0
    move-exception p0
    monitor-exit v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    throw p0
.end method

.method static both(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/String;
    .registers 4
    monitor-enter p0
    :try_start_0
    monitor-enter p1
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_outer

    :try_start_1
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "both "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p1}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    monitor-exit p1
    :try_end_1
    .catchall {:try_start_1 .. :try_end_1} :catchall_inner

    :try_start_2
    monitor-exit p0
    :try_end_2
    .catchall {:try_start_2 .. :try_end_2} :catchall_outer
    return-object v0

    :catchall_inner
    move-exception v0
    :try_start_3
    monitor-exit p1
    :try_end_3
    .catchall {:try_start_3 .. :try_end_3} :catchall_inner

    :try_start_4
    throw v0
    :try_end_4
    .catchall {:try_start_4 .. :try_end_4} :catchall_outer

    :catchall_outer
    move-exception v0
    :try_start_5
    monitor-exit p0
    :try_end_5
    .catchall {:try_start_5 .. :try_end_5} :catchall_outer
    throw v0
.end method

.method static loopSync([I)I
    .registers 7
    const/4 v0, 0x0
    array-length v1, p0
    const/4 v2, 0x0

    :goto_0
    if-ge v2, v1, :cond_end
    aget v3, p0, v2
    sget-object v4, Lsync/Main;->LOCK:Ljava/lang/Object;
    monitor-enter v4
    :try_start_0
    if-gez v3, :cond_1
    monitor-exit v4
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    goto :goto_next

    :cond_1
    const/16 v5, 0x64
    :try_start_1
    if-le v3, v5, :cond_2
    monitor-exit v4
    :try_end_1
    .catchall {:try_start_1 .. :try_end_1} :catchall_0
    goto :cond_end

    :cond_2
    :try_start_2
    add-int/2addr v0, v3
    monitor-exit v4
    :try_end_2
    .catchall {:try_start_2 .. :try_end_2} :catchall_0

    :goto_next
    add-int/lit8 v2, v2, 0x1
    goto :goto_0

    :catchall_0
    move-exception v5
    :try_start_3
    monitor-exit v4
    :try_end_3
    .catchall {:try_start_3 .. :try_end_3} :catchall_0
    throw v5

    :cond_end
    return v0
.end method

.method static say(Ljava/lang/String;Ljava/lang/Object;)V
    .registers 5
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static counterLine()V
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    sget v1, Lsync/Main;->counter:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " holds after "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v1, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v1}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    const-string v1, "counter "
    invoke-static {v1, v0}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 6
    const/4 v0, 0x0
    invoke-static {v0}, Lsync/Main;->inc(Z)V
    invoke-static {}, Lsync/Main;->counterLine()V

    :try_start_0
    const/4 v0, 0x1
    invoke-static {v0}, Lsync/Main;->inc(Z)V
    :try_end_0
    .catch Ljava/lang/IllegalStateException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_after_inc

    :catch_0
    move-exception v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v0}, Ljava/lang/IllegalStateException;->getMessage()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " holds "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v2}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    const-string v2, "caught "
    invoke-static {v2, v1}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    :goto_after_inc
    const-string v0, "counter "
    sget v1, Lsync/Main;->counter:I
    invoke-static {v1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    invoke-static {v0, v1}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    new-instance v0, Lsync/Main;
    invoke-direct {v0}, Lsync/Main;-><init>()V
    const-string v1, ""
    invoke-virtual {v0}, Lsync/Main;->describe()Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "after describe holds "
    invoke-static {v0}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v2
    invoke-static {v2}, Ljava/lang/Boolean;->valueOf(Z)Ljava/lang/Boolean;
    move-result-object v2
    invoke-static {v1, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v1, "twice "
    const/4 v2, 0x4
    invoke-static {v2}, Lsync/Main;->twice(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    :try_start_1
    const/4 v1, -0x1
    invoke-static {v1}, Lsync/Main;->twice(I)I
    :try_end_1
    .catch Ljava/lang/IllegalArgumentException; {:try_start_1 .. :try_end_1} :catch_1
    goto :goto_after_twice

    :catch_1
    move-exception v1
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1}, Ljava/lang/IllegalArgumentException;->getMessage()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, " holds class "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-class v3, Lsync/Main;
    invoke-static {v3}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    const-string v3, "caught "
    invoke-static {v3, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    :goto_after_twice
    const-string v1, ""
    sget-object v2, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v2, v0}, Lsync/Main;->both(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    sget-object v2, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v2}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v2, " "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    const-string v2, "released "
    invoke-static {v2, v1}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    const/4 v1, 0x5
    new-array v1, v1, [I
    fill-array-data v1, :array_0
    invoke-static {v1}, Lsync/Main;->loopSync([I)I
    move-result v1
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v3, " holds "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v3, Lsync/Main;->LOCK:Ljava/lang/Object;
    invoke-static {v3}, Ljava/lang/Thread;->holdsLock(Ljava/lang/Object;)Z
    move-result v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    const-string v3, "loopSync "
    invoke-static {v3, v2}, Lsync/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :array_0
    .array-data 4
        0x1
        -0x5
        0x2
        0xc8
        0x7
    .end array-data
.end method
