# s -> log.append(s).append(';') as a Consumer, capturing log.
.class public final synthetic Llambdaold/-$$Lambda$Main$Q4hm1jUW8ZuoxyN1ZyVFlj6hTiU;
.super Ljava/lang/Object;
.source "lambda"

.implements Ljava/util/function/Consumer;


.field public final synthetic f$0:Ljava/lang/StringBuilder;


.method public synthetic constructor <init>(Ljava/lang/StringBuilder;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Llambdaold/-$$Lambda$Main$Q4hm1jUW8ZuoxyN1ZyVFlj6hTiU;->f$0:Ljava/lang/StringBuilder;
    return-void
.end method

.method public final accept(Ljava/lang/Object;)V
    .registers 3
    iget-object v0, p0, Llambdaold/-$$Lambda$Main$Q4hm1jUW8ZuoxyN1ZyVFlj6hTiU;->f$0:Ljava/lang/StringBuilder;
    check-cast p1, Ljava/lang/String;
    invoke-static {v0, p1}, Llambdaold/Main;->lambda$main$3(Ljava/lang/StringBuilder;Ljava/lang/String;)V
    return-void
.end method
