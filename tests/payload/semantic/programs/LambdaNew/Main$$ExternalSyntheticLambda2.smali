# () -> base + 1 as an IntSupplier, capturing base.
.class public final synthetic Llambdanew/Main$$ExternalSyntheticLambda2;
.super Ljava/lang/Object;
.source "D8$$SyntheticClass"

.implements Ljava/util/function/IntSupplier;


.field public final synthetic f$0:I


.method public synthetic constructor <init>(I)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput p1, p0, Llambdanew/Main$$ExternalSyntheticLambda2;->f$0:I
    return-void
.end method

.method public final getAsInt()I
    .registers 2
    iget v0, p0, Llambdanew/Main$$ExternalSyntheticLambda2;->f$0:I
    invoke-static {v0}, Llambdanew/Main;->lambda$main$1(I)I
    move-result v0
    return v0
.end method
