# (a, b) -> a + b, without captures: one shared INSTANCE.
.class public final synthetic Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;
.super Ljava/lang/Object;
.source "lambda"

.implements Llambdaold/Op;


.field public static final synthetic INSTANCE:Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;


.method static synthetic constructor <clinit>()V
    .registers 1
    new-instance v0, Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;
    invoke-direct {v0}, Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;-><init>()V
    sput-object v0, Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;->INSTANCE:Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;
    return-void
.end method

.method private synthetic constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public final apply(II)I
    .registers 3
    invoke-static {p1, p2}, Llambdaold/Main;->lambda$main$0(II)I
    move-result p1
    return p1
.end method
