# Packed switch with a hole, sparse switch with extreme keys, fall-through,
# a switch over chars, a switch in a loop left by continue and return, and a
# string switch as javac and D8 compile it: a sparse switch on hashCode()
# (two cases share one hash: "Aa" and "BB"), equals() on each candidate
# setting an index, then a packed switch on the index.
#
#   static String packed(int x) {
#       switch (x) { case 1: return "one"; case 2: return "two"; case 3: case 4: return "three-four";
#                    case 6: return "six"; default: return "other"; }
#   }
#   static String sparse(int x) {
#       switch (x) { case -1000: return "minus thousand"; case 7: return "seven"; case 1000000: return "million";
#                    case Integer.MIN_VALUE: return "min"; case Integer.MAX_VALUE: return "max"; default: return "none"; }
#   }
#   static int fall(int x) {
#       int r = 0;
#       switch (x) { case 0: r += 1; case 1: r += 10; break; case 2: r += 100; default: r += 1000; }
#       return r;
#   }
#   static String kind(char c) {
#       switch (c) { case 'a': case 'e': case 'i': case 'o': case 'u': return "vowel";
#                    case 'y': return "sometimes"; case '\n': return "newline";
#                    default: return Character.isDigit(c) ? "digit" : "consonant"; }
#   }
#   static String tokens(String s) {
#       StringBuilder out = new StringBuilder();
#       for (int i = 0; i < s.length(); i++) {
#           switch (s.charAt(i)) {
#               case ' ': continue;
#               case '#': return out.append("#stop").toString();
#               case '+': out.append("plus"); break;
#               default: out.append(s.charAt(i));
#           }
#           out.append(',');
#       }
#       return out.toString();
#   }
#   static String str(String s) {
#       StringBuilder r = new StringBuilder();
#       switch (s) {
#           case "Aa": r.append("Aa"); break;
#           case "BB": r.append("BB");
#           case "apple": r.append("apple"); break;
#           case "": return "empty";
#           case "AaAa": r.append("AaAa"); break;
#           default: r.append("default");
#       }
#       return r.append('!').toString();
#   }
#
# expect: packed 4 three-four
# expect: packed 5 other
# expect: sparse -2147483648 min
# expect: sparse 2147483647 max
# expect: fall 0 11
# expect: fall 2 1100
# expect: kind y sometimes
# expect: tokens a,plus,b,#stop
# expect: str BB BBapple!
# expect: str AaBB default!
# expect: str  empty
# expect: str null NullPointerException

.class public Lswitches/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static packed(I)Ljava/lang/String;
    .registers 2
    packed-switch p0, :pswitch_data_0

    :pswitch_hole
    const-string v0, "other"
    return-object v0

    :pswitch_1
    const-string v0, "one"
    return-object v0

    :pswitch_2
    const-string v0, "two"
    return-object v0

    :pswitch_3
    const-string v0, "three-four"
    return-object v0

    :pswitch_6
    const-string v0, "six"
    return-object v0

    :pswitch_data_0
    .packed-switch 0x1
        :pswitch_1
        :pswitch_2
        :pswitch_3
        :pswitch_3
        :pswitch_hole
        :pswitch_6
    .end packed-switch
.end method

.method static sparse(I)Ljava/lang/String;
    .registers 2
    sparse-switch p0, :sswitch_data_0
    const-string v0, "none"
    return-object v0

    :sswitch_0
    const-string v0, "min"
    return-object v0

    :sswitch_1
    const-string v0, "minus thousand"
    return-object v0

    :sswitch_2
    const-string v0, "seven"
    return-object v0

    :sswitch_3
    const-string v0, "million"
    return-object v0

    :sswitch_4
    const-string v0, "max"
    return-object v0

    :sswitch_data_0
    .sparse-switch
        -0x80000000 -> :sswitch_0
        -0x3e8 -> :sswitch_1
        0x7 -> :sswitch_2
        0xf4240 -> :sswitch_3
        0x7fffffff -> :sswitch_4
    .end sparse-switch
.end method

.method static fall(I)I
    .registers 2
    const/4 v0, 0x0
    packed-switch p0, :pswitch_data_0
    goto :goto_default

    :pswitch_0
    add-int/lit8 v0, v0, 0x1

    :pswitch_1
    add-int/lit8 v0, v0, 0xa
    goto :goto_return

    :pswitch_2
    add-int/lit8 v0, v0, 0x64

    :goto_default
    add-int/lit16 v0, v0, 0x3e8

    :goto_return
    return v0

    :pswitch_data_0
    .packed-switch 0x0
        :pswitch_0
        :pswitch_1
        :pswitch_2
    .end packed-switch
.end method

.method static kind(C)Ljava/lang/String;
    .registers 2
    sparse-switch p0, :sswitch_data_0
    invoke-static {p0}, Ljava/lang/Character;->isDigit(C)Z
    move-result v0
    if-eqz v0, :cond_consonant
    const-string v0, "digit"
    goto :goto_return

    :cond_consonant
    const-string v0, "consonant"

    :goto_return
    return-object v0

    :sswitch_vowel
    const-string v0, "vowel"
    return-object v0

    :sswitch_y
    const-string v0, "sometimes"
    return-object v0

    :sswitch_nl
    const-string v0, "newline"
    return-object v0

    :sswitch_data_0
    .sparse-switch
        0xa -> :sswitch_nl
        0x61 -> :sswitch_vowel
        0x65 -> :sswitch_vowel
        0x69 -> :sswitch_vowel
        0x6f -> :sswitch_vowel
        0x75 -> :sswitch_vowel
        0x79 -> :sswitch_y
    .end sparse-switch
.end method

.method static tokens(Ljava/lang/String;)Ljava/lang/String;
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v1, 0x0

    :goto_0
    invoke-virtual {p0}, Ljava/lang/String;->length()I
    move-result v2
    if-ge v1, v2, :cond_done
    invoke-virtual {p0, v1}, Ljava/lang/String;->charAt(I)C
    move-result v2
    sparse-switch v2, :sswitch_data_0
    invoke-virtual {p0, v1}, Ljava/lang/String;->charAt(I)C
    move-result v2
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    goto :goto_comma

    :sswitch_plus
    const-string v2, "plus"
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;

    :goto_comma
    const/16 v2, 0x2c
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;

    :sswitch_space
    add-int/lit8 v1, v1, 0x1
    goto :goto_0

    :sswitch_hash
    const-string v1, "#stop"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v1
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1

    :cond_done
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1

    :sswitch_data_0
    .sparse-switch
        0x20 -> :sswitch_space
        0x23 -> :sswitch_hash
        0x2b -> :sswitch_plus
    .end sparse-switch
.end method

.method static str(Ljava/lang/String;)Ljava/lang/String;
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v1, -0x1
    invoke-virtual {p0}, Ljava/lang/String;->hashCode()I
    move-result v2
    sparse-switch v2, :sswitch_data_0
    goto :goto_index

    :sswitch_empty
    const-string v2, ""
    invoke-virtual {p0, v2}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :goto_index
    const/4 v1, 0x3
    goto :goto_index

    :sswitch_2112
    const-string v2, "BB"
    invoke-virtual {p0, v2}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :cond_aa
    const/4 v1, 0x1
    goto :goto_index

    :cond_aa
    const-string v2, "Aa"
    invoke-virtual {p0, v2}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :goto_index
    const/4 v1, 0x0
    goto :goto_index

    :sswitch_aaaa
    const-string v2, "AaAa"
    invoke-virtual {p0, v2}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :goto_index
    const/4 v1, 0x4
    goto :goto_index

    :sswitch_apple
    const-string v2, "apple"
    invoke-virtual {p0, v2}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :goto_index
    const/4 v1, 0x2

    :goto_index
    packed-switch v1, :pswitch_data_0
    const-string v1, "default"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    goto :goto_bang

    :pswitch_aa
    const-string v1, "Aa"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    goto :goto_bang

    :pswitch_bb
    const-string v1, "BB"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;

    :pswitch_apple
    const-string v1, "apple"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    goto :goto_bang

    :pswitch_empty
    const-string v1, "empty"
    return-object v1

    :pswitch_aaaa
    const-string v1, "AaAa"
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;

    :goto_bang
    const/16 v1, 0x21
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v1
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1

    :sswitch_data_0
    .sparse-switch
        0x0 -> :sswitch_empty
        0x840 -> :sswitch_2112
        0x1f0080 -> :sswitch_aaaa
        0x58b835a -> :sswitch_apple
    .end sparse-switch

    :pswitch_data_0
    .packed-switch 0x0
        :pswitch_aa
        :pswitch_bb
        :pswitch_apple
        :pswitch_empty
        :pswitch_aaaa
    .end packed-switch
.end method

.method static line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    .registers 6
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p2}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 8
    # packed and fall for -1 .. 7
    const/4 v0, -0x1

    :goto_packed
    const/16 v1, 0x7
    if-gt v0, v1, :cond_packed_done
    invoke-static {v0}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    const-string v2, "packed"
    invoke-static {v0}, Lswitches/Main;->packed(I)Ljava/lang/String;
    move-result-object v3
    invoke-static {v2, v1, v3}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    const-string v2, "fall"
    invoke-static {v0}, Lswitches/Main;->fall(I)I
    move-result v3
    invoke-static {v3}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v3
    invoke-static {v2, v1, v3}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    add-int/lit8 v0, v0, 0x1
    goto :goto_packed

    :cond_packed_done
    const/16 v0, 0x8
    new-array v0, v0, [I
    fill-array-data v0, :array_sparse
    array-length v1, v0
    const/4 v2, 0x0

    :goto_sparse
    if-ge v2, v1, :cond_sparse_done
    aget v3, v0, v2
    invoke-static {v3}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v4
    const-string v5, "sparse"
    invoke-static {v3}, Lswitches/Main;->sparse(I)Ljava/lang/String;
    move-result-object v6
    invoke-static {v5, v4, v6}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    add-int/lit8 v2, v2, 0x1
    goto :goto_sparse

    :cond_sparse_done
    const-string v0, "ayez9\n"
    const/4 v1, 0x0

    :goto_kind
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v2
    if-ge v1, v2, :cond_kind_done
    invoke-virtual {v0, v1}, Ljava/lang/String;->charAt(I)C
    move-result v2
    const-string v3, "kind"
    invoke-static {v2}, Ljava/lang/Character;->valueOf(C)Ljava/lang/Character;
    move-result-object v4
    invoke-static {v2}, Lswitches/Main;->kind(C)Ljava/lang/String;
    move-result-object v5
    invoke-static {v3, v4, v5}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    add-int/lit8 v1, v1, 0x1
    goto :goto_kind

    :cond_kind_done
    const-string v0, "tokens"
    const-string v1, "a +b#c"
    invoke-static {v1}, Lswitches/Main;->tokens(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    const-string v2, ""
    invoke-static {v0, v1, v2}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    const-string v1, "x y"
    invoke-static {v1}, Lswitches/Main;->tokens(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    invoke-static {v0, v1, v2}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V

    const/16 v0, 0x9
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "Aa"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, "BB"
    aput-object v2, v0, v1
    const/4 v1, 0x2
    const-string v2, "apple"
    aput-object v2, v0, v1
    const/4 v1, 0x3
    const-string v2, ""
    aput-object v2, v0, v1
    const/4 v1, 0x4
    const-string v2, "AaAa"
    aput-object v2, v0, v1
    const/4 v1, 0x5
    const-string v2, "AaBB"
    aput-object v2, v0, v1
    const/4 v1, 0x6
    const-string v2, "BBBB"
    aput-object v2, v0, v1
    const/4 v1, 0x7
    const-string v2, "pear"
    aput-object v2, v0, v1
    array-length v1, v0
    const/4 v2, 0x0

    :goto_str
    if-ge v2, v1, :cond_str_done
    aget-object v3, v0, v2
    :try_start_0
    const-string v4, "str"
    invoke-static {v3}, Lswitches/Main;->str(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v5
    invoke-static {v4, v3, v5}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_str_next

    :catch_0
    move-exception v4
    const-string v5, "str"
    const-string v6, "NullPointerException"
    invoke-static {v5, v3, v6}, Lswitches/Main;->line(Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V

    :goto_str_next
    add-int/lit8 v2, v2, 0x1
    goto :goto_str

    :cond_str_done
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :array_sparse
    .array-data 4
        -0x80000000
        -0x3e8
        0x6
        0x7
        0xf4240
        0xf4241
        0x7fffffff
        0x0
    .end array-data
.end method
