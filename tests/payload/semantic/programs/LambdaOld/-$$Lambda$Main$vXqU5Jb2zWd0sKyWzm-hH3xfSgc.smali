# () -> System.out.println("ran") as a Runnable.
.class public final synthetic Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;
.super Ljava/lang/Object;
.source "lambda"

.implements Ljava/lang/Runnable;


.field public static final synthetic INSTANCE:Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;


.method static synthetic constructor <clinit>()V
    .registers 1
    new-instance v0, Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;
    invoke-direct {v0}, Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;-><init>()V
    sput-object v0, Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;->INSTANCE:Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;
    return-void
.end method

.method private synthetic constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public final run()V
    .registers 1
    invoke-static {}, Llambdaold/Main;->lambda$main$4()V
    return-void
.end method
