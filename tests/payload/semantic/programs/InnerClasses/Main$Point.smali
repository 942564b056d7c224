.class Linnerclasses/Main$Point;
.super Ljava/lang/Object;
.source "Main.java"

.annotation system Ldalvik/annotation/EnclosingClass;
    value = Linnerclasses/Main;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x8
    name = "Point"
.end annotation


.field final x:I

.field final y:I


.method constructor <init>(II)V
    .registers 3
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput p1, p0, Linnerclasses/Main$Point;->x:I
    iput p2, p0, Linnerclasses/Main$Point;->y:I
    return-void
.end method

.method plus(Linnerclasses/Main$Point;)Linnerclasses/Main$Point;
    .registers 6
    new-instance v0, Linnerclasses/Main$Point;
    iget v1, p0, Linnerclasses/Main$Point;->x:I
    iget v2, p1, Linnerclasses/Main$Point;->x:I
    add-int/2addr v1, v2
    iget v2, p0, Linnerclasses/Main$Point;->y:I
    iget v3, p1, Linnerclasses/Main$Point;->y:I
    add-int/2addr v2, v3
    invoke-direct {v0, v1, v2}, Linnerclasses/Main$Point;-><init>(II)V
    return-object v0
.end method

.method public toString()Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "("
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget v1, p0, Linnerclasses/Main$Point;->x:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, ","
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget v1, p0, Linnerclasses/Main$Point;->y:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, ")"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method
