# ArrayList::new as a Supplier.
.class public final synthetic Llambdanew/Main$$ExternalSyntheticLambda3;
.super Ljava/lang/Object;
.source "D8$$SyntheticClass"

.implements Ljava/util/function/Supplier;


.field public static final synthetic INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda3;


.method static synthetic constructor <clinit>()V
    .registers 1
    new-instance v0, Llambdanew/Main$$ExternalSyntheticLambda3;
    invoke-direct {v0}, Llambdanew/Main$$ExternalSyntheticLambda3;-><init>()V
    sput-object v0, Llambdanew/Main$$ExternalSyntheticLambda3;->INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda3;
    return-void
.end method

.method private synthetic constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public final get()Ljava/lang/Object;
    .registers 2
    new-instance v0, Ljava/util/ArrayList;
    invoke-direct {v0}, Ljava/util/ArrayList;-><init>()V
    return-object v0
.end method
