.class final Linnerclasses/Main$2;
.super Ljava/lang/Object;
.source "Main.java"

.implements Ljava/lang/Runnable;

.annotation system Ldalvik/annotation/EnclosingMethod;
    value = Linnerclasses/Main;->main([Ljava/lang/String;)V
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x8
    name = null
.end annotation


.field final synthetic val$hits:[I


.method constructor <init>([I)V
    .registers 2
    iput-object p1, p0, Linnerclasses/Main$2;->val$hits:[I
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public run()V
    .registers 4
    iget-object v0, p0, Linnerclasses/Main$2;->val$hits:[I
    const/4 v1, 0x0
    aget v2, v0, v1
    add-int/lit8 v2, v2, 0x1
    aput v2, v0, v1
    return-void
.end method
