.class public Lorg/veltrum/hello/Counter$Step;
.super Ljava/lang/Object;
.source "Counter.java"


# annotations
.annotation system Ldalvik/annotation/EnclosingClass;
    value = Lorg/veltrum/hello/Counter;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x9
    name = "Step"
.end annotation


# instance fields
.field private final index:I


# direct methods
.method public constructor <init>(I)V
    .registers 2
    .param p1, "index"

    .line 8
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    .line 9
    iput p1, p0, Lorg/veltrum/hello/Counter$Step;->index:I

    return-void
.end method


# virtual methods
.method public value()I
    .registers 3

    iget v0, p0, Lorg/veltrum/hello/Counter$Step;->index:I

    mul-int v1, v0, v0

    return v1
.end method
