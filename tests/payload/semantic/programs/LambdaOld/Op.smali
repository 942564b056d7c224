.class public interface abstract Llambdaold/Op;
.super Ljava/lang/Object;
.source "Op.java"


.method public abstract apply(II)I
.end method
