# Conditions that end in a value: && and || folded into branches, ternaries
# (nested, mixed types, chars), a boolean returned as an int, and floating
# comparisons whose NaN case depends on cmpl against cmpg: !(a >= b) is not
# a < b when a is NaN.
#
#   static boolean between(int x, int lo, int hi) { return x >= lo && x <= hi; }
#   static boolean outside(int x, int lo, int hi) { return x < lo || x > hi; }
#   static boolean xor(boolean a, boolean b) { return a ^ b; }
#   static boolean less(double a, double b) { return a < b; }
#   static boolean notAtLeast(double a, double b) { return !(a >= b); }
#   static boolean greater(float a, float b) { return a > b; }
#   static boolean notLess(float a, float b) { return !(a < b); }
#   static int sign(long v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
#   static char grade(int score) { return score >= 90 ? 'A' : score >= 80 ? 'B' : 'C'; }
#   static int asInt(boolean b) { return b ? 1 : 0; }            // D8 returns the boolean register
#   static Object mixed(boolean a) { return a ? (Object) Integer.valueOf(1) : "one"; }
#   static int pick(boolean wantMax, int a, int b) { return wantMax ? (a > b ? a : b) : (a < b ? a : b); }
#   static boolean isNull(Object o) { return o == null; }
#
# expect: between 5 true outside 5 false
# expect: between 11 false outside 11 true
# expect: xor true false true
# expect: less NaN 1.0 false notAtLeast true
# expect: greater NaN 1.0 false notLess true
# expect: less 1.0 2.0 true notAtLeast true
# expect: greater -0.0 0.0 false notLess true
# expect: sign -9223372036854775808 -1
# expect: sign 4294967296 1
# expect: grade 85 B
# expect: asInt true 1 false 0
# expect: mixed 1 one
# expect: pick 7 3
# expect: isNull true false

.class public Lternaries/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static between(III)Z
    .registers 4
    if-lt p0, p1, :cond_0
    if-gt p0, p2, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static outside(III)Z
    .registers 4
    if-lt p0, p1, :cond_1
    if-le p0, p2, :cond_0

    :cond_1
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static xor(ZZ)Z
    .registers 3
    xor-int v0, p0, p1
    return v0
.end method

.method static less(DD)Z
    .registers 5
    cmpg-double v0, p0, p2
    if-gez v0, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static notAtLeast(DD)Z
    .registers 5
    cmpl-double v0, p0, p2
    if-gez v0, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static greater(FF)Z
    .registers 3
    cmpl-float v0, p0, p1
    if-lez v0, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static notLess(FF)Z
    .registers 3
    cmpg-float v0, p0, p1
    if-ltz v0, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static sign(J)I
    .registers 5
    const-wide/16 v0, 0x0
    cmp-long v2, p0, v0
    if-lez v2, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    if-gez v2, :cond_1
    const/4 v0, -0x1
    goto :goto_0

    :cond_1
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static grade(I)C
    .registers 2
    const/16 v0, 0x5a
    if-lt p0, v0, :cond_0
    const/16 v0, 0x41
    goto :goto_0

    :cond_0
    const/16 v0, 0x50
    if-lt p0, v0, :cond_1
    const/16 v0, 0x42
    goto :goto_0

    :cond_1
    const/16 v0, 0x43

    :goto_0
    return v0
.end method

.method static asInt(Z)I
    .registers 1
    return p0
.end method

.method static mixed(Z)Ljava/lang/Object;
    .registers 2
    if-eqz p0, :cond_0
    const/4 v0, 0x1
    invoke-static {v0}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v0
    goto :goto_0

    :cond_0
    const-string v0, "one"

    :goto_0
    return-object v0
.end method

.method static pick(ZII)I
    .registers 3
    if-eqz p0, :cond_min
    if-le p1, p2, :cond_b
    goto :goto_a

    :cond_min
    if-ge p1, p2, :cond_b

    :goto_a
    move p2, p1

    :cond_b
    return p2
.end method

.method static isNull(Ljava/lang/Object;)Z
    .registers 2
    if-nez p0, :cond_0
    const/4 v0, 0x1
    goto :goto_0

    :cond_0
    const/4 v0, 0x0

    :goto_0
    return v0
.end method

.method static out(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static ranges(I)V
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "between "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v2, 0x1
    const/16 v3, 0xa
    invoke-static {p0, v2, v3}, Lternaries/Main;->between(III)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " outside "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, v2, v3}, Lternaries/Main;->outside(III)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V
    return-void
.end method

.method static doubles(DD)V
    .registers 8
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "less "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0, p1}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p2, p3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1, p2, p3}, Lternaries/Main;->less(DD)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " notAtLeast "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1, p2, p3}, Lternaries/Main;->notAtLeast(DD)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V
    return-void
.end method

.method static floats(FF)V
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "greater "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p1}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1}, Lternaries/Main;->greater(FF)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " notLess "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1}, Lternaries/Main;->notLess(FF)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V
    return-void
.end method

.method static signOf(J)V
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "sign "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0, p1}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {p0, p1}, Lternaries/Main;->sign(J)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 8
    const/4 v0, 0x0
    invoke-static {v0}, Lternaries/Main;->ranges(I)V
    const/4 v0, 0x5
    invoke-static {v0}, Lternaries/Main;->ranges(I)V
    const/16 v0, 0xa
    invoke-static {v0}, Lternaries/Main;->ranges(I)V
    const/16 v0, 0xb
    invoke-static {v0}, Lternaries/Main;->ranges(I)V

    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "xor "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x1
    const/4 v2, 0x0
    invoke-static {v1, v2}, Lternaries/Main;->xor(ZZ)Z
    move-result v3
    invoke-virtual {v0, v3}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v3, " "
    invoke-virtual {v0, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v1, v1}, Lternaries/Main;->xor(ZZ)Z
    move-result v4
    invoke-virtual {v0, v4}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v2, v1}, Lternaries/Main;->xor(ZZ)Z
    move-result v4
    invoke-virtual {v0, v4}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V

    # (1, 2), (2, 1), (NaN, 1), (1, NaN), (-0.0, 0.0)
    const-wide/high16 v0, 0x3ff0000000000000L
    const-wide/high16 v2, 0x4000000000000000L
    invoke-static {v0, v1, v2, v3}, Lternaries/Main;->doubles(DD)V
    invoke-static {v2, v3, v0, v1}, Lternaries/Main;->doubles(DD)V
    const-wide/high16 v4, 0x7ff8000000000000L
    invoke-static {v4, v5, v0, v1}, Lternaries/Main;->doubles(DD)V
    invoke-static {v0, v1, v4, v5}, Lternaries/Main;->doubles(DD)V
    const-wide/high16 v2, -0x8000000000000000L
    const-wide/16 v4, 0x0
    invoke-static {v2, v3, v4, v5}, Lternaries/Main;->doubles(DD)V

    const/high16 v0, 0x3f800000
    const/high16 v1, 0x40000000
    invoke-static {v0, v1}, Lternaries/Main;->floats(FF)V
    invoke-static {v1, v0}, Lternaries/Main;->floats(FF)V
    const/high16 v2, 0x7fc00000
    invoke-static {v2, v0}, Lternaries/Main;->floats(FF)V
    invoke-static {v0, v2}, Lternaries/Main;->floats(FF)V
    const/high16 v2, -0x80000000
    const/4 v3, 0x0
    invoke-static {v2, v3}, Lternaries/Main;->floats(FF)V

    const-wide/high16 v0, -0x8000000000000000L
    invoke-static {v0, v1}, Lternaries/Main;->signOf(J)V
    const-wide/16 v0, 0x0
    invoke-static {v0, v1}, Lternaries/Main;->signOf(J)V
    const-wide v0, 0x100000000L
    invoke-static {v0, v1}, Lternaries/Main;->signOf(J)V

    const/4 v0, 0x4
    new-array v0, v0, [I
    fill-array-data v0, :array_scores
    array-length v1, v0
    const/4 v2, 0x0

    :goto_grade
    if-ge v2, v1, :cond_grade_done
    aget v3, v0, v2
    new-instance v4, Ljava/lang/StringBuilder;
    invoke-direct {v4}, Ljava/lang/StringBuilder;-><init>()V
    const-string v5, "grade "
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v5, " "
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v3}, Lternaries/Main;->grade(I)C
    move-result v5
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v4
    invoke-static {v4}, Lternaries/Main;->out(Ljava/lang/String;)V
    add-int/lit8 v2, v2, 0x1
    goto :goto_grade

    :cond_grade_done
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "asInt true "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x1
    invoke-static {v1}, Lternaries/Main;->asInt(Z)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " false "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x0
    invoke-static {v1}, Lternaries/Main;->asInt(Z)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "mixed "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x1
    invoke-static {v1}, Lternaries/Main;->mixed(Z)Ljava/lang/Object;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x0
    invoke-static {v1}, Lternaries/Main;->mixed(Z)Ljava/lang/Object;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "pick "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x1
    const/4 v2, 0x3
    const/4 v3, 0x7
    invoke-static {v1, v2, v3}, Lternaries/Main;->pick(ZII)I
    move-result v4
    invoke-virtual {v0, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v4, " "
    invoke-virtual {v0, v4}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x0
    invoke-static {v1, v3, v2}, Lternaries/Main;->pick(ZII)I
    move-result v4
    invoke-virtual {v0, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "isNull "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v1, 0x0
    invoke-static {v1}, Lternaries/Main;->isNull(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v0}, Lternaries/Main;->isNull(Ljava/lang/Object;)Z
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V

    const-string v0, "end"
    invoke-static {v0}, Lternaries/Main;->out(Ljava/lang/String;)V
    return-void

    :array_scores
    .array-data 4
        0x5f
        0x5a
        0x55
        0x4f
    .end array-data
.end method
