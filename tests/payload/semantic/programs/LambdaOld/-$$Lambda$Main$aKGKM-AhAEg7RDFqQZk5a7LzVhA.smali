# (x, y) -> y.compareTo(x) as a Comparator.
.class public final synthetic Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;
.super Ljava/lang/Object;
.source "lambda"

.implements Ljava/util/Comparator;


.field public static final synthetic INSTANCE:Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;


.method static synthetic constructor <clinit>()V
    .registers 1
    new-instance v0, Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;
    invoke-direct {v0}, Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;-><init>()V
    sput-object v0, Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;->INSTANCE:Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;
    return-void
.end method

.method private synthetic constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public final compare(Ljava/lang/Object;Ljava/lang/Object;)I
    .registers 3
    check-cast p1, Ljava/lang/String;
    check-cast p2, Ljava/lang/String;
    invoke-static {p1, p2}, Llambdaold/Main;->lambda$main$2(Ljava/lang/String;Ljava/lang/String;)I
    move-result p1
    return p1
.end method
