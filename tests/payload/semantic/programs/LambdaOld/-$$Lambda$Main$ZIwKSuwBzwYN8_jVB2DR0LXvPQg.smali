# (a, b) -> a * b + k, capturing k.
.class public final synthetic Llambdaold/-$$Lambda$Main$ZIwKSuwBzwYN8_jVB2DR0LXvPQg;
.super Ljava/lang/Object;
.source "lambda"

.implements Llambdaold/Op;


.field public final synthetic f$0:I


.method public synthetic constructor <init>(I)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput p1, p0, Llambdaold/-$$Lambda$Main$ZIwKSuwBzwYN8_jVB2DR0LXvPQg;->f$0:I
    return-void
.end method

.method public final apply(II)I
    .registers 4
    iget v0, p0, Llambdaold/-$$Lambda$Main$ZIwKSuwBzwYN8_jVB2DR0LXvPQg;->f$0:I
    invoke-static {v0, p1, p2}, Llambdaold/Main;->lambda$main$1(III)I
    move-result p1
    return p1
.end method
