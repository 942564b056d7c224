.class public Lorg/veltrum/hello/Counter;
.super Ljava/lang/Object;
.source "Counter.java"


# direct methods
.method public constructor <init>()V
    .registers 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    return-void
.end method

# Sums the step values of 0..count-1 and names the result.
.method public static describe(I)Ljava/lang/String;
    .registers 5

    const/4 v0, 0x0

    const/4 v1, 0x0

    :loop
    if-ge v1, p0, :done

    new-instance v2, Lorg/veltrum/hello/Counter$Step;

    invoke-direct {v2, v1}, Lorg/veltrum/hello/Counter$Step;-><init>(I)V

    invoke-virtual {v2}, Lorg/veltrum/hello/Counter$Step;->value()I

    move-result v2

    add-int/2addr v0, v2

    add-int/lit8 v1, v1, 0x1

    goto :loop

    :done
    invoke-static {v0}, Lorg/veltrum/hello/Counter;->name(I)Ljava/lang/String;

    move-result-object v3

    return-object v3
.end method

.method public static name(I)Ljava/lang/String;
    .registers 2

    rem-int/lit8 v0, p0, 0x3

    packed-switch v0, :switch_data

    const-string v1, "many"

    return-object v1

    :case_zero
    const-string v1, "zero"

    return-object v1

    :case_one
    const-string v1, "one"

    return-object v1

    :case_two
    const-string v1, "two"

    return-object v1

    :switch_data
    .packed-switch 0x0
        :case_zero
        :case_one
        :case_two
    .end packed-switch
.end method
