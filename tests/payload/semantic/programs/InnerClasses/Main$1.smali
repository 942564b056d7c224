.class Linnerclasses/Main$1;
.super Ljava/lang/Object;
.source "Main.java"

.implements Ljava/util/Comparator;

.annotation system Ldalvik/annotation/EnclosingMethod;
    value = Linnerclasses/Main;->sorted(Ljava/util/List;Z)Ljava/util/List;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x0
    name = null
.end annotation

.annotation system Ldalvik/annotation/Signature;
    value = {
        "Ljava/lang/Object;",
        "Ljava/util/Comparator<",
        "Ljava/lang/String;",
        ">;"
    }
.end annotation


.field final synthetic this$0:Linnerclasses/Main;

.field final synthetic val$reverse:Z


.method constructor <init>(Linnerclasses/Main;Z)V
    .registers 3
    iput-object p1, p0, Linnerclasses/Main$1;->this$0:Linnerclasses/Main;
    iput-boolean p2, p0, Linnerclasses/Main$1;->val$reverse:Z
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public bridge synthetic compare(Ljava/lang/Object;Ljava/lang/Object;)I
    .registers 3
    check-cast p1, Ljava/lang/String;
    check-cast p2, Ljava/lang/String;
    invoke-virtual {p0, p1, p2}, Linnerclasses/Main$1;->compare(Ljava/lang/String;Ljava/lang/String;)I
    move-result p1
    return p1
.end method

.method public compare(Ljava/lang/String;Ljava/lang/String;)I
    .registers 4
    iget-object v0, p0, Linnerclasses/Main$1;->this$0:Linnerclasses/Main;
    invoke-static {v0}, Linnerclasses/Main;->access$008(Linnerclasses/Main;)I
    iget-boolean v0, p0, Linnerclasses/Main$1;->val$reverse:Z
    if-eqz v0, :cond_0
    invoke-virtual {p2, p1}, Ljava/lang/String;->compareTo(Ljava/lang/String;)I
    move-result v0
    goto :goto_0

    :cond_0
    invoke-virtual {p1, p2}, Ljava/lang/String;->compareTo(Ljava/lang/String;)I
    move-result v0

    :goto_0
    return v0
.end method
