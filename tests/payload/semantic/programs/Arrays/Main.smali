# Arrays: fill-array-data of every element width (int, long, char, byte,
# short, double, float, boolean), filled-new-array of computed ints,
# multi-dimensional arrays made through Array.newInstance as D8 does, a
# jagged array, a literal of arrays, element arithmetic on byte and char
# arrays, clone(), and the exceptions arrays throw (store of the wrong type,
# negative size, index past the end) caught.
#
#   int[] primes = {2, 3, 5, 7, 11, 13};
#   long[] bigs = {1L, -1L, Long.MAX_VALUE, Long.MIN_VALUE};
#   char[] chars = {'v', 'e', 'l', '\u00e9'};
#   byte[] bytes = {-1, 0, 127, -128};
#   short[] shorts = {-32768, 32767, 1};
#   double[] ds = {0.5, -2.25, 1e-300};
#   float[] fs = {1.5f, -0.0f};
#   boolean[] flags = {true, false, true};
#   int a = args.length + 4, b = a * 2, c = b - 1;
#   int[] small = {a, b, c};
#   int[][] grid = new int[3][4]; grid[1][2] = 5;
#   String[][] jag = new String[2][]; jag[0] = new String[] {"x"}; jag[1] = new String[0];
#   long[][][] cube = new long[2][2][2]; cube[1][1][1] = 9L;
#   bytes[1] += 200; int sum = bytes[0] + bytes[2]; bytes[2]--; chars[0]++;
#
# expect: primes [2, 3, 5, 7, 11, 13]
# expect: bigs [1, -1, 9223372036854775807, -9223372036854775808]
# expect: chars 118 101 108 233
# expect: bytes [-1, 0, 127, -128]
# expect: shorts [-32768, 32767, 1]
# expect: ds [0.5, -2.25, 1.0E-300]
# expect: fs [1.5, -0.0]
# expect: flags [true, false, true]
# expect: small [4, 8, 7]
# expect: grid [[0, 0, 0, 0], [0, 0, 5, 0], [0, 0, 0, 0]]
# expect: jag [[x], []]
# expect: cube [[[0, 0], [0, 0]], [[0, 0], [0, 9]]]
# expect: lit [[1, 2], [3]]
# expect: bytes after [-1, -56, 126, -128] sum 126
# expect: chars after w
# expect: store ArrayStoreException
# expect: size NegativeArraySizeException
# expect: index ArrayIndexOutOfBoundsException
# expect: clone 2 99

.class public Larrays/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static show(Ljava/lang/String;Ljava/lang/String;)V
    .registers 5
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, " "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static failure(Ljava/lang/String;Ljava/lang/Throwable;)V
    .registers 3
    invoke-virtual {p1}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/Class;->getSimpleName()Ljava/lang/String;
    move-result-object v0
    invoke-static {p0, v0}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 13
    const/4 v0, 0x6
    new-array v0, v0, [I
    fill-array-data v0, :array_primes
    const-string v1, "primes"
    invoke-static {v0}, Ljava/util/Arrays;->toString([I)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v1, 0x4
    new-array v1, v1, [J
    fill-array-data v1, :array_bigs
    const-string v2, "bigs"
    invoke-static {v1}, Ljava/util/Arrays;->toString([J)Ljava/lang/String;
    move-result-object v1
    invoke-static {v2, v1}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v1, 0x4
    new-array v1, v1, [C
    fill-array-data v1, :array_chars
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v3, 0x0
    aget-char v3, v1, v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v3, " "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v4, 0x1
    aget-char v4, v1, v4
    invoke-virtual {v2, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v4, 0x2
    aget-char v4, v1, v4
    invoke-virtual {v2, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v4, 0x3
    aget-char v4, v1, v4
    invoke-virtual {v2, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    const-string v3, "chars"
    invoke-static {v3, v2}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v2, 0x4
    new-array v2, v2, [B
    fill-array-data v2, :array_bytes
    const-string v3, "bytes"
    invoke-static {v2}, Ljava/util/Arrays;->toString([B)Ljava/lang/String;
    move-result-object v4
    invoke-static {v3, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v3, 0x3
    new-array v3, v3, [S
    fill-array-data v3, :array_shorts
    const-string v4, "shorts"
    invoke-static {v3}, Ljava/util/Arrays;->toString([S)Ljava/lang/String;
    move-result-object v3
    invoke-static {v4, v3}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v3, 0x3
    new-array v3, v3, [D
    fill-array-data v3, :array_ds
    const-string v4, "ds"
    invoke-static {v3}, Ljava/util/Arrays;->toString([D)Ljava/lang/String;
    move-result-object v3
    invoke-static {v4, v3}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v3, 0x2
    new-array v3, v3, [F
    fill-array-data v3, :array_fs
    const-string v4, "fs"
    invoke-static {v3}, Ljava/util/Arrays;->toString([F)Ljava/lang/String;
    move-result-object v3
    invoke-static {v4, v3}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v3, 0x3
    new-array v3, v3, [Z
    fill-array-data v3, :array_flags
    const-string v4, "flags"
    invoke-static {v3}, Ljava/util/Arrays;->toString([Z)Ljava/lang/String;
    move-result-object v3
    invoke-static {v4, v3}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    # int a = args.length + 4, b = a * 2, c = b - 1; int[] small = {a, b, c};
    array-length v3, p0
    add-int/lit8 v3, v3, 0x4
    mul-int/lit8 v4, v3, 0x2
    add-int/lit8 v5, v4, -0x1
    filled-new-array {v3, v4, v5}, [I
    move-result-object v4
    const-string v5, "small"
    invoke-static {v4}, Ljava/util/Arrays;->toString([I)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v4, 0x3
    const/4 v5, 0x4
    filled-new-array {v4, v5}, [I
    move-result-object v4
    sget-object v5, Ljava/lang/Integer;->TYPE:Ljava/lang/Class;
    invoke-static {v5, v4}, Ljava/lang/reflect/Array;->newInstance(Ljava/lang/Class;[I)Ljava/lang/Object;
    move-result-object v4
    check-cast v4, [[I
    const/4 v5, 0x1
    aget-object v5, v4, v5
    const/4 v6, 0x2
    const/4 v7, 0x5
    aput v7, v5, v6
    const-string v5, "grid"
    invoke-static {v4}, Ljava/util/Arrays;->deepToString([Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v4, 0x2
    new-array v4, v4, [[Ljava/lang/String;
    const/4 v5, 0x1
    new-array v6, v5, [Ljava/lang/String;
    const-string v7, "x"
    const/4 v8, 0x0
    aput-object v7, v6, v8
    aput-object v6, v4, v8
    new-array v6, v8, [Ljava/lang/String;
    aput-object v6, v4, v5
    const-string v5, "jag"
    invoke-static {v4}, Ljava/util/Arrays;->deepToString([Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v4, 0x2
    filled-new-array {v4, v4, v4}, [I
    move-result-object v4
    sget-object v5, Ljava/lang/Long;->TYPE:Ljava/lang/Class;
    invoke-static {v5, v4}, Ljava/lang/reflect/Array;->newInstance(Ljava/lang/Class;[I)Ljava/lang/Object;
    move-result-object v4
    check-cast v4, [[[J
    const/4 v5, 0x1
    aget-object v6, v4, v5
    aget-object v6, v6, v5
    const-wide/16 v7, 0x9
    aput-wide v7, v6, v5
    const-string v5, "cube"
    invoke-static {v4}, Ljava/util/Arrays;->deepToString([Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v4, 0x2
    new-array v4, v4, [[I
    const/4 v5, 0x1
    const/4 v6, 0x2
    filled-new-array {v5, v6}, [I
    move-result-object v6
    const/4 v7, 0x0
    aput-object v6, v4, v7
    const/4 v6, 0x3
    filled-new-array {v6}, [I
    move-result-object v6
    aput-object v6, v4, v5
    const-string v5, "lit"
    invoke-static {v4}, Ljava/util/Arrays;->deepToString([Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    # bytes[1] += 200; int sum = bytes[0] + bytes[2]; bytes[2]--;
    const/4 v4, 0x1
    aget-byte v5, v2, v4
    add-int/lit16 v5, v5, 0xc8
    int-to-byte v5, v5
    aput-byte v5, v2, v4
    const/4 v4, 0x0
    aget-byte v4, v2, v4
    const/4 v5, 0x2
    aget-byte v5, v2, v5
    add-int/2addr v4, v5
    const/4 v5, 0x2
    aget-byte v6, v2, v5
    add-int/lit8 v6, v6, -0x1
    int-to-byte v6, v6
    aput-byte v6, v2, v5
    new-instance v5, Ljava/lang/StringBuilder;
    invoke-direct {v5}, Ljava/lang/StringBuilder;-><init>()V
    invoke-static {v2}, Ljava/util/Arrays;->toString([B)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, " sum "
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v5, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v5}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v5
    const-string v6, "bytes after"
    invoke-static {v6, v5}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v4, 0x0
    aget-char v5, v1, v4
    add-int/lit8 v5, v5, 0x1
    int-to-char v5, v5
    aput-char v5, v1, v4
    aget-char v4, v1, v4
    invoke-static {v4}, Ljava/lang/String;->valueOf(C)Ljava/lang/String;
    move-result-object v4
    const-string v5, "chars after"
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    # Object[] objs = new String[1]; objs[0] = Integer.valueOf(1);
    :try_start_0
    const/4 v4, 0x1
    new-array v4, v4, [Ljava/lang/String;
    const/4 v5, 0x0
    invoke-static {v5}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v6
    aput-object v6, v4, v5
    const-string v4, "store"
    const-string v5, "no exception"
    invoke-static {v4, v5}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/ArrayStoreException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_size

    :catch_0
    move-exception v4
    const-string v5, "store"
    invoke-static {v5, v4}, Larrays/Main;->failure(Ljava/lang/String;Ljava/lang/Throwable;)V

    :goto_size
    :try_start_1
    add-int/lit8 v4, v3, -0xa
    new-array v4, v4, [I
    const-string v5, "size"
    array-length v4, v4
    invoke-static {v4}, Ljava/lang/String;->valueOf(I)Ljava/lang/String;
    move-result-object v4
    invoke-static {v5, v4}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V
    :try_end_1
    .catch Ljava/lang/NegativeArraySizeException; {:try_start_1 .. :try_end_1} :catch_1
    goto :goto_index

    :catch_1
    move-exception v4
    const-string v5, "size"
    invoke-static {v5, v4}, Larrays/Main;->failure(Ljava/lang/String;Ljava/lang/Throwable;)V

    :goto_index
    :try_start_2
    array-length v4, v0
    const/4 v5, 0x1
    aput v5, v0, v4
    const-string v4, "index"
    const-string v5, "no exception"
    invoke-static {v4, v5}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V
    :try_end_2
    .catch Ljava/lang/ArrayIndexOutOfBoundsException; {:try_start_2 .. :try_end_2} :catch_2
    goto :goto_clone

    :catch_2
    move-exception v4
    const-string v5, "index"
    invoke-static {v5, v4}, Larrays/Main;->failure(Ljava/lang/String;Ljava/lang/Throwable;)V

    :goto_clone
    invoke-virtual {v0}, [I->clone()Ljava/lang/Object;
    move-result-object v4
    check-cast v4, [I
    const/4 v5, 0x0
    const/16 v6, 0x63
    aput v6, v4, v5
    new-instance v6, Ljava/lang/StringBuilder;
    invoke-direct {v6}, Ljava/lang/StringBuilder;-><init>()V
    aget v7, v0, v5
    invoke-virtual {v6, v7}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v7, " "
    invoke-virtual {v6, v7}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    aget v7, v4, v5
    invoke-virtual {v6, v7}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v6}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v6
    const-string v7, "clone"
    invoke-static {v7, v6}, Larrays/Main;->show(Ljava/lang/String;Ljava/lang/String;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :array_primes
    .array-data 4
        0x2
        0x3
        0x5
        0x7
        0xb
        0xd
    .end array-data

    :array_bigs
    .array-data 8
        0x1
        -0x1
        0x7fffffffffffffffL
        -0x8000000000000000L
    .end array-data

    :array_chars
    .array-data 2
        0x76s
        0x65s
        0x6cs
        0xe9s
    .end array-data

    :array_bytes
    .array-data 1
        -0x1t
        0x0t
        0x7ft
        -0x80t
    .end array-data

    :array_shorts
    .array-data 2
        -0x8000s
        0x7fffs
        0x1s
    .end array-data

    :array_ds
    .array-data 8
        0x3fe0000000000000L
        -0x3ffe000000000000L
        0x01a56e1fc2f8f359L
    .end array-data

    :array_fs
    .array-data 4
        0x3fc00000
        -0x80000000
    .end array-data

    :array_flags
    .array-data 1
        0x1t
        0x0t
        0x1t
    .end array-data
.end method
