.class Linnerclasses/Main$Counter;
.super Ljava/lang/Object;
.source "Main.java"

.annotation system Ldalvik/annotation/EnclosingClass;
    value = Linnerclasses/Main;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x0
    name = "Counter"
.end annotation


.field private final step:I

.field final synthetic this$0:Linnerclasses/Main;


.method constructor <init>(Linnerclasses/Main;I)V
    .registers 3
    iput-object p1, p0, Linnerclasses/Main$Counter;->this$0:Linnerclasses/Main;
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput p2, p0, Linnerclasses/Main$Counter;->step:I
    return-void
.end method

.method bump()I
    .registers 3
    iget-object v0, p0, Linnerclasses/Main$Counter;->this$0:Linnerclasses/Main;
    iget v1, p0, Linnerclasses/Main$Counter;->step:I
    invoke-static {v0, v1}, Linnerclasses/Main;->access$012(Linnerclasses/Main;I)I
    iget-object v0, p0, Linnerclasses/Main$Counter;->this$0:Linnerclasses/Main;
    invoke-static {v0}, Linnerclasses/Main;->access$000(Linnerclasses/Main;)I
    move-result v0
    return v0
.end method

.method who()Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    iget-object v1, p0, Linnerclasses/Main$Counter;->this$0:Linnerclasses/Main;
    invoke-static {v1}, Linnerclasses/Main;->access$100(Linnerclasses/Main;)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v1, "#"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget v1, p0, Linnerclasses/Main$Counter;->step:I
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method
