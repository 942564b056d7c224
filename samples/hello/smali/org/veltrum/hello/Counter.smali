.class public Lorg/veltrum/hello/Counter;
.super Ljava/lang/Object;
.source "Counter.java"


# annotations
.annotation system Ldalvik/annotation/MemberClasses;
    value = {
        Lorg/veltrum/hello/Counter$Step;
    }
.end annotation


# static fields
.field private static last:Ljava/util/List;
    .annotation system Ldalvik/annotation/Signature;
        value = {
            "Ljava/util/List<",
            "Lorg/veltrum/hello/Counter$Step;",
            ">;"
        }
    .end annotation
.end field


# direct methods
.method public constructor <init>()V
    .registers 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    return-void
.end method

# Sums the step values of 0..count-1 and names the result.
.method public static describe(I)Ljava/lang/String;
    .registers 5
    .param p0, "count"

    .line 20
    const/4 v0, 0x0
    .local v0, "total":I

    .line 21
    const/4 v1, 0x0
    .local v1, "i":I

    :loop
    if-ge v1, p0, :done

    .line 22
    new-instance v2, Lorg/veltrum/hello/Counter$Step;

    invoke-direct {v2, v1}, Lorg/veltrum/hello/Counter$Step;-><init>(I)V

    invoke-virtual {v2}, Lorg/veltrum/hello/Counter$Step;->value()I

    move-result v2

    add-int/2addr v0, v2

    .line 21
    add-int/lit8 v1, v1, 0x1

    goto :loop

    .end local v1    # "i":I
    :done
    .line 24
    invoke-static {v0}, Lorg/veltrum/hello/Counter;->name(I)Ljava/lang/String;

    move-result-object v3

    return-object v3
.end method

.method public static name(I)Ljava/lang/String;
    .registers 2
    .param p0, "value"

    .line 28
    rem-int/lit8 v0, p0, 0x3

    packed-switch v0, :switch_data

    .line 30
    const-string v1, "many"

    return-object v1

    :case_zero
    .line 31
    const-string v1, "zero"

    return-object v1

    :case_one
    .line 32
    const-string v1, "one"

    return-object v1

    :case_two
    .line 33
    const-string v1, "two"

    return-object v1

    :switch_data
    .packed-switch 0x0
        :case_zero
        :case_one
        :case_two
    .end packed-switch
.end method
