# A cursor over a few rows that says when it is closed (see Main.smali).

.class public Lfinallyshared/Cursor;
.super Ljava/lang/Object;
.source "Cursor.java"


.field private final rows:[Ljava/lang/String;

.field private pos:I


.method public constructor <init>([Ljava/lang/String;)V
    .registers 3
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lfinallyshared/Cursor;->rows:[Ljava/lang/String;
    const/4 v0, -0x1
    iput v0, p0, Lfinallyshared/Cursor;->pos:I
    return-void
.end method

.method public moveToNext()Z
    .registers 3
    iget v0, p0, Lfinallyshared/Cursor;->pos:I
    add-int/lit8 v0, v0, 0x1
    iput v0, p0, Lfinallyshared/Cursor;->pos:I
    iget-object v1, p0, Lfinallyshared/Cursor;->rows:[Ljava/lang/String;
    array-length v1, v1
    if-ge v0, v1, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method public getString()Ljava/lang/String;
    .registers 3
    iget-object v0, p0, Lfinallyshared/Cursor;->rows:[Ljava/lang/String;
    iget v1, p0, Lfinallyshared/Cursor;->pos:I
    aget-object v0, v0, v1
    return-object v0
.end method

.method public close()V
    .registers 3
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "closed"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
