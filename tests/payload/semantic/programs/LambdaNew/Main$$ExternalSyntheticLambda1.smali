# String::length as a Function<String, Integer>: the call is made here.
.class public final synthetic Llambdanew/Main$$ExternalSyntheticLambda1;
.super Ljava/lang/Object;
.source "D8$$SyntheticClass"

.implements Ljava/util/function/Function;


.field public static final synthetic INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda1;


.method static synthetic constructor <clinit>()V
    .registers 1
    new-instance v0, Llambdanew/Main$$ExternalSyntheticLambda1;
    invoke-direct {v0}, Llambdanew/Main$$ExternalSyntheticLambda1;-><init>()V
    sput-object v0, Llambdanew/Main$$ExternalSyntheticLambda1;->INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda1;
    return-void
.end method

.method private synthetic constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public final apply(Ljava/lang/Object;)Ljava/lang/Object;
    .registers 2
    check-cast p1, Ljava/lang/String;
    invoke-virtual {p1}, Ljava/lang/String;->length()I
    move-result p1
    invoke-static {p1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object p1
    return-object p1
.end method
