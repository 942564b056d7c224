# Nested classes as javac and D8 leave them: an inner class reaching its
# outer instance's private fields through this$0 and the synthetic access$
# methods, a static nested class, an anonymous Comparator capturing a
# parameter (val$reverse) and the outer instance, and an anonymous Runnable
# in a static method capturing a local array.
#
#   public class Main {
#       private int count;
#       private final String name;
#       Main(String name) { this.name = name; }
#       class Counter {
#           private final int step;
#           Counter(int step) { this.step = step; }
#           int bump() { count += step; return count; }
#           String who() { return name + "#" + step; }
#       }
#       static class Point {
#           final int x, y;
#           Point(int x, int y) { this.x = x; this.y = y; }
#           Point plus(Point o) { return new Point(x + o.x, y + o.y); }
#           public String toString() { return "(" + x + "," + y + ")"; }
#       }
#       List<String> sorted(List<String> in, final boolean reverse) {
#           List<String> copy = new ArrayList<>(in);
#           Collections.sort(copy, new Comparator<String>() {
#               public int compare(String a, String b) { count++; return reverse ? b.compareTo(a) : a.compareTo(b); }
#           });
#           return copy;
#       }
#       public static void main(String[] args) {
#           Main m = new Main("m");
#           Main.Counter c = m.new Counter(2);
#           c.bump();
#           System.out.println("bump " + c.bump());
#           System.out.println(c.who());
#           System.out.println(new Point(1, 2).plus(new Point(10, 20)));
#           List<String> in = Arrays.asList("pear", "apple", "fig");
#           System.out.println(m.sorted(in, false) + " " + m.sorted(in, true) + " compared " + (m.count > 0));
#           final int[] hits = {0};
#           Runnable r = new Runnable() { public void run() { hits[0]++; } };
#           r.run(); r.run();
#           System.out.println("hits " + hits[0]);
#       }
#   }
#
# expect: bump 4
# expect: m#2
# expect: (11,22)
# expect: [apple, fig, pear] [pear, fig, apple] compared true
# expect: hits 2

.class public Linnerclasses/Main;
.super Ljava/lang/Object;
.source "Main.java"

.annotation system Ldalvik/annotation/MemberClasses;
    value = {
        Linnerclasses/Main$Point;,
        Linnerclasses/Main$Counter;
    }
.end annotation


.field private count:I

.field private final name:Ljava/lang/String;


.method constructor <init>(Ljava/lang/String;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Linnerclasses/Main;->name:Ljava/lang/String;
    return-void
.end method

.method static synthetic access$000(Linnerclasses/Main;)I
    .registers 2
    iget v0, p0, Linnerclasses/Main;->count:I
    return v0
.end method

.method static synthetic access$008(Linnerclasses/Main;)I
    .registers 3
    iget v0, p0, Linnerclasses/Main;->count:I
    add-int/lit8 v1, v0, 0x1
    iput v1, p0, Linnerclasses/Main;->count:I
    return v0
.end method

.method static synthetic access$012(Linnerclasses/Main;I)I
    .registers 3
    iget v0, p0, Linnerclasses/Main;->count:I
    add-int/2addr v0, p1
    iput v0, p0, Linnerclasses/Main;->count:I
    return v0
.end method

.method static synthetic access$100(Linnerclasses/Main;)Ljava/lang/String;
    .registers 2
    iget-object v0, p0, Linnerclasses/Main;->name:Ljava/lang/String;
    return-object v0
.end method

.method sorted(Ljava/util/List;Z)Ljava/util/List;
    .registers 5
    .annotation system Ldalvik/annotation/Signature;
        value = {
            "(",
            "Ljava/util/List<",
            "Ljava/lang/String;",
            ">;Z)",
            "Ljava/util/List<",
            "Ljava/lang/String;",
            ">;"
        }
    .end annotation
    new-instance v0, Ljava/util/ArrayList;
    invoke-direct {v0, p1}, Ljava/util/ArrayList;-><init>(Ljava/util/Collection;)V
    new-instance v1, Linnerclasses/Main$1;
    invoke-direct {v1, p0, p2}, Linnerclasses/Main$1;-><init>(Linnerclasses/Main;Z)V
    invoke-static {v0, v1}, Ljava/util/Collections;->sort(Ljava/util/List;Ljava/util/Comparator;)V
    return-object v0
.end method

.method public static main([Ljava/lang/String;)V
    .registers 9
    new-instance v0, Linnerclasses/Main;
    const-string v1, "m"
    invoke-direct {v0, v1}, Linnerclasses/Main;-><init>(Ljava/lang/String;)V
    new-instance v1, Linnerclasses/Main$Counter;
    invoke-virtual {v0}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    const/4 v2, 0x2
    invoke-direct {v1, v0, v2}, Linnerclasses/Main$Counter;-><init>(Linnerclasses/Main;I)V
    invoke-virtual {v1}, Linnerclasses/Main$Counter;->bump()I
    sget-object v2, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v3, Ljava/lang/StringBuilder;
    invoke-direct {v3}, Ljava/lang/StringBuilder;-><init>()V
    const-string v4, "bump "
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Linnerclasses/Main$Counter;->bump()I
    move-result v4
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    invoke-virtual {v1}, Linnerclasses/Main$Counter;->who()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v2, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v1, Linnerclasses/Main$Point;
    const/4 v3, 0x1
    const/4 v4, 0x2
    invoke-direct {v1, v3, v4}, Linnerclasses/Main$Point;-><init>(II)V
    new-instance v3, Linnerclasses/Main$Point;
    const/16 v4, 0xa
    const/16 v5, 0x14
    invoke-direct {v3, v4, v5}, Linnerclasses/Main$Point;-><init>(II)V
    invoke-virtual {v1, v3}, Linnerclasses/Main$Point;->plus(Linnerclasses/Main$Point;)Linnerclasses/Main$Point;
    move-result-object v1
    invoke-virtual {v2, v1}, Ljava/io/PrintStream;->println(Ljava/lang/Object;)V

    const/4 v1, 0x3
    new-array v1, v1, [Ljava/lang/String;
    const/4 v3, 0x0
    const-string v4, "pear"
    aput-object v4, v1, v3
    const/4 v3, 0x1
    const-string v4, "apple"
    aput-object v4, v1, v3
    const/4 v3, 0x2
    const-string v4, "fig"
    aput-object v4, v1, v3
    invoke-static {v1}, Ljava/util/Arrays;->asList([Ljava/lang/Object;)Ljava/util/List;
    move-result-object v1
    new-instance v3, Ljava/lang/StringBuilder;
    invoke-direct {v3}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v4, 0x0
    invoke-virtual {v0, v1, v4}, Linnerclasses/Main;->sorted(Ljava/util/List;Z)Ljava/util/List;
    move-result-object v4
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string v4, " "
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v4, 0x1
    invoke-virtual {v0, v1, v4}, Linnerclasses/Main;->sorted(Ljava/util/List;Z)Ljava/util/List;
    move-result-object v4
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string v4, " compared "
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    iget v4, v0, Linnerclasses/Main;->count:I
    if-lez v4, :cond_0
    const/4 v4, 0x1
    goto :goto_0

    :cond_0
    const/4 v4, 0x0

    :goto_0
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v3}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const/4 v1, 0x1
    new-array v1, v1, [I
    const/4 v3, 0x0
    aput v3, v1, v3
    new-instance v4, Linnerclasses/Main$2;
    invoke-direct {v4, v1}, Linnerclasses/Main$2;-><init>([I)V
    invoke-interface {v4}, Ljava/lang/Runnable;->run()V
    invoke-interface {v4}, Ljava/lang/Runnable;->run()V
    new-instance v4, Ljava/lang/StringBuilder;
    invoke-direct {v4}, Ljava/lang/StringBuilder;-><init>()V
    const-string v5, "hits "
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    aget v3, v1, v3
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const-string v3, "end"
    invoke-virtual {v2, v3}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
