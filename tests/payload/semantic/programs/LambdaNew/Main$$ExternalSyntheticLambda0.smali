# s -> prefix + s: captures this; calls the static bridge D8 made for the
# private instance method lambda$tag$0.
.class public final synthetic Llambdanew/Main$$ExternalSyntheticLambda0;
.super Ljava/lang/Object;
.source "D8$$SyntheticClass"

.implements Ljava/util/function/Function;


.field public final synthetic f$0:Llambdanew/Main;


.method public synthetic constructor <init>(Llambdanew/Main;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Llambdanew/Main$$ExternalSyntheticLambda0;->f$0:Llambdanew/Main;
    return-void
.end method

.method public final apply(Ljava/lang/Object;)Ljava/lang/Object;
    .registers 3
    iget-object v0, p0, Llambdanew/Main$$ExternalSyntheticLambda0;->f$0:Llambdanew/Main;
    check-cast p1, Ljava/lang/String;
    invoke-static {v0, p1}, Llambdanew/Main;->$r8$lambda$Jp3YqYQUZ5qkJrZ1cYF0qy8Yx3Q(Llambdanew/Main;Ljava/lang/String;)Ljava/lang/String;
    move-result-object p1
    return-object p1
.end method
