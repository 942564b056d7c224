# class Res implements AutoCloseable {
#     final String name; final boolean failClose;
#     Res(String name, boolean failClose) { this.name = name; this.failClose = failClose; }
#     public void close() { System.out.println("close " + name); if (failClose) throw new IllegalStateException("close failed"); }
# }
.class Lfinallyreturn/Res;
.super Ljava/lang/Object;
.source "Res.java"

.implements Ljava/lang/AutoCloseable;


.field final failClose:Z

.field final name:Ljava/lang/String;


.method constructor <init>(Ljava/lang/String;Z)V
    .registers 3
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lfinallyreturn/Res;->name:Ljava/lang/String;
    iput-boolean p2, p0, Lfinallyreturn/Res;->failClose:Z
    return-void
.end method

.method public close()V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "close "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget-object v2, p0, Lfinallyreturn/Res;->name:Ljava/lang/String;
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    iget-boolean v0, p0, Lfinallyreturn/Res;->failClose:Z
    if-nez v0, :cond_0
    return-void

    :cond_0
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "close failed"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0
.end method
