# Lambdas as D8 desugared them before its 3.0 release: one synthetic
# top-level class -$$Lambda$Main$<hash> per lambda implementing the
# interface (an INSTANCE when nothing is captured, fields f$0... when
# something is), each calling a synthetic static lambda$main$N in Main.
#
#   interface Op { int apply(int a, int b); }
#   static int run(Op op, int a, int b) { return op.apply(a, b); }
#   public static void main(String[] args) {
#       System.out.println("sum " + run((a, b) -> a + b, 3, 4));
#       int k = args.length + 10;
#       System.out.println("scaled " + run((a, b) -> a * b + k, 3, 4));
#       List<String> names = new ArrayList<>(Arrays.asList("b", "a", "c"));
#       names.sort((x, y) -> y.compareTo(x));
#       System.out.println(names);
#       StringBuilder log = new StringBuilder();
#       names.forEach(s -> log.append(s).append(';'));
#       System.out.println(log);
#       Runnable r = () -> System.out.println("ran");
#       r.run();
#   }
#
# expect: sum 7
# expect: scaled 22
# expect: [c, b, a]
# expect: c;b;a;
# expect: ran

.class public Llambdaold/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static synthetic lambda$main$0(II)I
    .registers 3
    add-int/2addr p0, p1
    return p0
.end method

.method static synthetic lambda$main$1(III)I
    .registers 4
    mul-int/2addr p1, p2
    add-int/2addr p1, p0
    return p1
.end method

.method static synthetic lambda$main$2(Ljava/lang/String;Ljava/lang/String;)I
    .registers 3
    invoke-virtual {p1, p0}, Ljava/lang/String;->compareTo(Ljava/lang/String;)I
    move-result p0
    return p0
.end method

.method static synthetic lambda$main$3(Ljava/lang/StringBuilder;Ljava/lang/String;)V
    .registers 3
    invoke-virtual {p0, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object p0
    const/16 p1, 0x3b
    invoke-virtual {p0, p1}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    return-void
.end method

.method static synthetic lambda$main$4()V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "ran"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static run(Llambdaold/Op;II)I
    .registers 3
    invoke-interface {p0, p1, p2}, Llambdaold/Op;->apply(II)I
    move-result p0
    return p0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 7
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "sum "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;->INSTANCE:Llambdaold/-$$Lambda$Main$0gVmq2yPWcJCuAcP0ufz7m4Ey1g;
    const/4 v3, 0x3
    const/4 v4, 0x4
    invoke-static {v2, v3, v4}, Llambdaold/Main;->run(Llambdaold/Op;II)I
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    array-length v1, p0
    add-int/lit8 v1, v1, 0xa
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v5, "scaled "
    invoke-virtual {v2, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    new-instance v5, Llambdaold/-$$Lambda$Main$ZIwKSuwBzwYN8_jVB2DR0LXvPQg;
    invoke-direct {v5, v1}, Llambdaold/-$$Lambda$Main$ZIwKSuwBzwYN8_jVB2DR0LXvPQg;-><init>(I)V
    invoke-static {v5, v3, v4}, Llambdaold/Main;->run(Llambdaold/Op;II)I
    move-result v5
    invoke-virtual {v2, v5}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v0, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v2, Ljava/util/ArrayList;
    const/4 v3, 0x3
    new-array v3, v3, [Ljava/lang/String;
    const/4 v4, 0x0
    const-string v5, "b"
    aput-object v5, v3, v4
    const/4 v4, 0x1
    const-string v5, "a"
    aput-object v5, v3, v4
    const/4 v4, 0x2
    const-string v5, "c"
    aput-object v5, v3, v4
    invoke-static {v3}, Ljava/util/Arrays;->asList([Ljava/lang/Object;)Ljava/util/List;
    move-result-object v3
    invoke-direct {v2, v3}, Ljava/util/ArrayList;-><init>(Ljava/util/Collection;)V
    sget-object v3, Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;->INSTANCE:Llambdaold/-$$Lambda$Main$aKGKM-AhAEg7RDFqQZk5a7LzVhA;
    invoke-interface {v2, v3}, Ljava/util/List;->sort(Ljava/util/Comparator;)V
    invoke-virtual {v0, v2}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    new-instance v3, Ljava/lang/StringBuilder;
    invoke-direct {v3}, Ljava/lang/StringBuilder;-><init>()V
    new-instance v4, Llambdaold/-$$Lambda$Main$Q4hm1jUW8ZuoxyN1ZyVFlj6hTiU;
    invoke-direct {v4, v3}, Llambdaold/-$$Lambda$Main$Q4hm1jUW8ZuoxyN1ZyVFlj6hTiU;-><init>(Ljava/lang/StringBuilder;)V
    invoke-interface {v2, v4}, Ljava/util/List;->forEach(Ljava/util/function/Consumer;)V
    invoke-virtual {v0, v3}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    sget-object v2, Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;->INSTANCE:Llambdaold/-$$Lambda$Main$vXqU5Jb2zWd0sKyWzm-hH3xfSgc;
    invoke-interface {v2}, Ljava/lang/Runnable;->run()V

    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
