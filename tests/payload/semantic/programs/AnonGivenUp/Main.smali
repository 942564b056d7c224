# An anonymous class created inside a method that Procyon cannot decompile
# (one cmp-long result tested twice).  The method may stay a listing (then
# the Java cannot run it), but the anonymous class's code must still be in
# the Java: its strings in the Java of its top-level class.
#
# listing: start
#
#   static void start(long delay) {
#       int c = Long.compare(delay, 0L);          // cmp-long, tested twice
#       final String when = c > 0 ? "later" : c < 0 ? "never" : "now";
#       new Runnable() {
#           public void run() { System.out.println("open browser " + when); }
#       }.run();
#   }
#   main: start(5), start(0), start(-1).
#
# expect: open browser later
# expect: open browser now
# expect: open browser never

.class public Lanongivenup/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static start(J)V
    .registers 5
    const-wide/16 v0, 0x0
    cmp-long v2, p0, v0
    if-lez v2, :cond_0
    const-string p0, "later"
    goto :goto_0

    :cond_0
    if-gez v2, :cond_1
    const-string p0, "never"
    goto :goto_0

    :cond_1
    const-string p0, "now"

    :goto_0
    new-instance p1, Lanongivenup/Main$1;
    invoke-direct {p1, p0}, Lanongivenup/Main$1;-><init>(Ljava/lang/String;)V
    invoke-interface {p1}, Ljava/lang/Runnable;->run()V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 3
    const-wide/16 v0, 0x5
    invoke-static {v0, v1}, Lanongivenup/Main;->start(J)V
    const-wide/16 v0, 0x0
    invoke-static {v0, v1}, Lanongivenup/Main;->start(J)V
    const-wide/16 v0, -0x1
    invoke-static {v0, v1}, Lanongivenup/Main;->start(J)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
