# Literals that have to be written back correctly: strings with quotes,
# backslashes, control characters, line and paragraph separators, a lone
# surrogate, characters beyond the BMP, and a backslash-u that is text, not
# an escape (each printed as its UTF-16 units, so the output itself stays
# plain); float and double edge values (-0.0, the smallest and largest,
# NaN, infinities, a float that rounds); long and int extremes; char
# constants; and untyped constants in one register used as int, float,
# boolean and null (and one bit pattern as float and int, double and long).
#
#   codes("\u0000nul"); codes("tab\tquote\"back\\slash"); codes("\r\n\b\f"); codes("\u2028\u2029");
#   codes("\uffff\ud800"); codes("é€😀"); codes("\u001b[0m"); codes("\\u0041"); codes("*/ /* // 'x'");
#   say("quote\"back\\slash");
#   floats: 0.1f, Float.MIN_VALUE, Float.MAX_VALUE, -0.0f, 1 / -0.0f, Float.NaN, 1e10f
#   doubles: Double.MIN_VALUE, 1e308, -0.0, 1.0 / 3, 9007199254740993.0
#   longs: Long.MIN_VALUE, 0x7fffffffffL, 4294967296L; ints: Integer.MIN_VALUE, 0xCAFEBABE
#   chars: '\'', '\\', '\u0000', '\uffff' as ints
#
# expect: 4: 0 6e 75 6c
# expect: 4: d a 8 c
# expect: 2: 2028 2029
# expect: 2: ffff d800
# expect: 4: e9 20ac d83d de00
# expect: 6: 5c 75 30 30 34 31
# expect: quote"back\slash
# expect: floats 0.1 1.4E-45 3.4028235E38 -0.0 -Infinity NaN 1.0E10
# expect: doubles 4.9E-324 1.0E308 -0.0 0.3333333333333333 9.007199254740992E15
# expect: longs -9223372036854775808 549755813887 4294967296
# expect: ints -2147483648 -889275714
# expect: chars 39 92 0 65535
# expect: untyped 0 0.0 false null 1.0 1065353216 1.0 4607182418800017408

.class public Lliterals/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static say(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static codes(Ljava/lang/String;)V
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {p0}, Ljava/lang/String;->length()I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    move-result-object v1
    const/16 v2, 0x3a
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    const/4 v1, 0x0

    :goto_0
    invoke-virtual {p0}, Ljava/lang/String;->length()I
    move-result v2
    if-ge v1, v2, :cond_0
    const/16 v2, 0x20
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v2
    invoke-virtual {p0, v1}, Ljava/lang/String;->charAt(I)C
    move-result v3
    invoke-static {v3}, Ljava/lang/Integer;->toHexString(I)Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    add-int/lit8 v1, v1, 0x1
    goto :goto_0

    :cond_0
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V
    return-void
.end method

.method static untyped()V
    .registers 5
    new-instance v4, Ljava/lang/StringBuilder;
    const-string v0, "untyped"
    invoke-direct {v4, v0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const/16 v3, 0x20
    const/4 v0, 0x0
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Integer;->toString(I)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Float;->toString(F)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Boolean;->toString(Z)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/high16 v0, 0x3f800000
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Float;->toString(F)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0}, Ljava/lang/Integer;->toString(I)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide/high16 v0, 0x3ff0000000000000L
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0, v1}, Ljava/lang/Double;->toString(D)Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v4, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    invoke-static {v0, v1}, Ljava/lang/Long;->toString(J)Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v4, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    const-string v0, "\u0000nul"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "tab\tquote\"back\\slash"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\r\n\b\f"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\u2028\u2029"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\uffff\ud800"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\u00e9\u20ac\ud83d\ude00"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\u001b[0m"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "\\u0041"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "*/ /* // \'x\'"
    invoke-static {v0}, Lliterals/Main;->codes(Ljava/lang/String;)V
    const-string v0, "quote\"back\\slash"
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "floats "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v1, " "
    const v2, 0x3dcccccd
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v2, 0x1
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const v2, 0x7f7fffff
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/high16 v2, -0x80000000
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/high16 v3, 0x3f800000
    div-float/2addr v3, v2
    invoke-virtual {v0, v3}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/high16 v2, 0x7fc00000
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const v2, 0x501502f9
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(F)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "doubles "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v1, " "
    const-wide/16 v2, 0x1
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide v2, 0x7fe1ccf385ebc8a0L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide/high16 v2, -0x8000000000000000L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide v2, 0x3fd5555555555555L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide/high16 v2, 0x4340000000000000L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(D)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "longs "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v1, " "
    const-wide/high16 v2, -0x8000000000000000L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide v2, 0x7fffffffffL
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide v2, 0x100000000L
    invoke-virtual {v0, v2, v3}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "ints "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v1, " "
    const/high16 v2, -0x80000000
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const v2, -0x35014542
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "chars "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v1, " "
    const/16 v2, 0x27
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/16 v2, 0x5c
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v2, 0x0
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const v2, 0xffff
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V

    invoke-static {}, Lliterals/Main;->untyped()V

    const-string v0, "end"
    invoke-static {v0}, Lliterals/Main;->say(Ljava/lang/String;)V
    return-void
.end method
