# Lambdas and method references as current D8 desugars them: synthetic
# classes Main$$ExternalSyntheticLambdaN; a lambda that uses `this` goes
# through a static bridge $r8$lambda$<hash> (receiver first) to the private
# instance method lambda$tag$0; a method or constructor reference is called
# straight from the synthetic class.
#
#   private final String prefix;
#   Main(String prefix) { this.prefix = prefix; }
#   List<String> tag(List<String> in) {
#       return in.stream().map(s -> prefix + s).collect(Collectors.toList());
#   }
#   public static void main(String[] args) {
#       System.out.println(new Main("#").tag(Arrays.asList("a", "b")));
#       Function<String, Integer> len = String::length;
#       System.out.println("len " + len.apply("four"));
#       int base = args.length + 100;
#       IntSupplier sup = () -> base + 1;
#       System.out.println("sup " + sup.getAsInt());
#       Supplier<List<String>> make = ArrayList::new;
#       List<String> made = make.get();
#       made.add("z");
#       System.out.println("made " + made);
#   }
#
# expect: [#a, #b]
# expect: len 4
# expect: sup 101
# expect: made [z]

.class public Llambdanew/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field private final prefix:Ljava/lang/String;


.method public static synthetic $r8$lambda$Jp3YqYQUZ5qkJrZ1cYF0qy8Yx3Q(Llambdanew/Main;Ljava/lang/String;)Ljava/lang/String;
    .registers 2
    invoke-direct {p0, p1}, Llambdanew/Main;->lambda$tag$0(Ljava/lang/String;)Ljava/lang/String;
    move-result-object p0
    return-object p0
.end method

.method constructor <init>(Ljava/lang/String;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Llambdanew/Main;->prefix:Ljava/lang/String;
    return-void
.end method

.method static synthetic lambda$main$1(I)I
    .registers 1
    add-int/lit8 p0, p0, 0x1
    return p0
.end method

.method private synthetic lambda$tag$0(Ljava/lang/String;)Ljava/lang/String;
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    iget-object v1, p0, Llambdanew/Main;->prefix:Ljava/lang/String;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method tag(Ljava/util/List;)Ljava/util/List;
    .registers 4
    .annotation system Ldalvik/annotation/Signature;
        value = {
            "(",
            "Ljava/util/List<",
            "Ljava/lang/String;",
            ">;)",
            "Ljava/util/List<",
            "Ljava/lang/String;",
            ">;"
        }
    .end annotation
    invoke-interface {p1}, Ljava/util/List;->stream()Ljava/util/stream/Stream;
    move-result-object v0
    new-instance v1, Llambdanew/Main$$ExternalSyntheticLambda0;
    invoke-direct {v1, p0}, Llambdanew/Main$$ExternalSyntheticLambda0;-><init>(Llambdanew/Main;)V
    invoke-interface {v0, v1}, Ljava/util/stream/Stream;->map(Ljava/util/function/Function;)Ljava/util/stream/Stream;
    move-result-object v0
    invoke-static {}, Ljava/util/stream/Collectors;->toList()Ljava/util/stream/Collector;
    move-result-object v1
    invoke-interface {v0, v1}, Ljava/util/stream/Stream;->collect(Ljava/util/stream/Collector;)Ljava/lang/Object;
    move-result-object v0
    check-cast v0, Ljava/util/List;
    return-object v0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 6
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Llambdanew/Main;
    const-string v2, "#"
    invoke-direct {v1, v2}, Llambdanew/Main;-><init>(Ljava/lang/String;)V
    const-string v2, "a"
    const-string v3, "b"
    filled-new-array {v2, v3}, [Ljava/lang/String;
    move-result-object v2
    invoke-static {v2}, Ljava/util/Arrays;->asList([Ljava/lang/Object;)Ljava/util/List;
    move-result-object v2
    invoke-virtual {v1, v2}, Llambdanew/Main;->tag(Ljava/util/List;)Ljava/util/List;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    sget-object v1, Llambdanew/Main$$ExternalSyntheticLambda1;->INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda1;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "len "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, "four"
    invoke-interface {v1, v3}, Ljava/util/function/Function;->apply(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v1
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    array-length v1, p0
    add-int/lit8 v1, v1, 0x64
    new-instance v2, Llambdanew/Main$$ExternalSyntheticLambda2;
    invoke-direct {v2, v1}, Llambdanew/Main$$ExternalSyntheticLambda2;-><init>(I)V
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "sup "
    invoke-virtual {v1, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-interface {v2}, Ljava/util/function/IntSupplier;->getAsInt()I
    move-result v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    sget-object v1, Llambdanew/Main$$ExternalSyntheticLambda3;->INSTANCE:Llambdanew/Main$$ExternalSyntheticLambda3;
    invoke-interface {v1}, Ljava/util/function/Supplier;->get()Ljava/lang/Object;
    move-result-object v1
    check-cast v1, Ljava/util/List;
    const-string v2, "z"
    invoke-interface {v1, v2}, Ljava/util/List;->add(Ljava/lang/Object;)Z
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "made "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v0, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
