# Labelled loops: continue and break of the outer loop from the inner one,
# a while (true) left by break from inside a switch and restarted by
# continue from another case, and a do/while with a break.
#
#   static String find(int[][] grid, int target) {
#       String found = "none";
#       int visited = 0;
#       outer:
#       for (int r = 0; r < grid.length; r++)
#           for (int c = 0; c < grid[r].length; c++) {
#               visited++;
#               if (grid[r][c] < 0) continue outer;
#               if (grid[r][c] == target) { found = r + "," + c; break outer; }
#           }
#       return found + " visited " + visited;
#   }
#   static int pairs(int n) {
#       int count = 0;
#       outer:
#       for (int i = 0; i < n; i++)
#           for (int j = 0; j < n; j++) {
#               if (j > i) continue outer;
#               if (i * j > 12) break outer;
#               count++;
#           }
#       return count;
#   }
#   static String machine(int[] input) {
#       StringBuilder sb = new StringBuilder();
#       int pos = 0;
#       loop:
#       while (true) {
#           int v = pos < input.length ? input[pos] : 0;
#           pos++;
#           switch (v) {
#               case 0: break loop;
#               case 1: sb.append('a'); continue loop;
#               case 2: sb.append('b'); break;
#               default: sb.append('?');
#           }
#           sb.append('.');
#       }
#       return sb.toString() + pos;
#   }
#   static int collatz(int x) {
#       int steps = 0;
#       do { x = x % 2 == 0 ? x / 2 : 3 * x + 1; steps++; if (steps > 100) break; } while (x != 1);
#       return steps;
#   }
#
# expect: find 8: 2,1 visited 7
# expect: find 6: none visited 8
# expect: find 1: 0,0 visited 1
# expect: pairs 5: 14
# expect: pairs 3: 6
# expect: machine b.a?.b.5
# expect: machine 1
# expect: machine aa3
# expect: collatz 6: 8
# expect: collatz 1: 3
# expect: collatz 27: 101

.class public Llabelledloops/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static find([[II)Ljava/lang/String;
    .registers 8
    const-string v0, "none"
    const/4 v1, 0x0
    const/4 v2, 0x0

    :goto_r
    array-length v4, p0
    if-ge v2, v4, :cond_done
    const/4 v3, 0x0

    :goto_c
    aget-object v4, p0, v2
    array-length v4, v4
    if-ge v3, v4, :cond_next_r
    add-int/lit8 v1, v1, 0x1
    aget-object v4, p0, v2
    aget v4, v4, v3
    if-ltz v4, :cond_next_r
    aget-object v4, p0, v2
    aget v4, v4, v3
    if-ne v4, p1, :cond_next_c
    new-instance v4, Ljava/lang/StringBuilder;
    invoke-direct {v4}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v4, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v5, ","
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v3}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    goto :cond_done

    :cond_next_c
    add-int/lit8 v3, v3, 0x1
    goto :goto_c

    :cond_next_r
    add-int/lit8 v2, v2, 0x1
    goto :goto_r

    :cond_done
    new-instance v4, Ljava/lang/StringBuilder;
    invoke-direct {v4}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v4, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v5, " visited "
    invoke-virtual {v4, v5}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v4
    return-object v4
.end method

.method static pairs(I)I
    .registers 6
    const/4 v0, 0x0
    const/4 v1, 0x0

    :goto_i
    if-ge v1, p0, :cond_done
    const/4 v2, 0x0

    :goto_j
    if-ge v2, p0, :cond_next_i
    if-gt v2, v1, :cond_next_i
    mul-int v3, v1, v2
    const/16 v4, 0xc
    if-gt v3, v4, :cond_done
    add-int/lit8 v0, v0, 0x1
    add-int/lit8 v2, v2, 0x1
    goto :goto_j

    :cond_next_i
    add-int/lit8 v1, v1, 0x1
    goto :goto_i

    :cond_done
    return v0
.end method

.method static machine([I)Ljava/lang/String;
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v1, 0x0

    :goto_loop
    array-length v2, p0
    if-ge v1, v2, :cond_zero
    aget v2, p0, v1
    goto :goto_have

    :cond_zero
    const/4 v2, 0x0

    :goto_have
    add-int/lit8 v1, v1, 0x1
    packed-switch v2, :pswitch_data_0
    const/16 v2, 0x3f
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    goto :goto_dot

    :pswitch_1
    const/16 v2, 0x61
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    goto :goto_loop

    :pswitch_2
    const/16 v2, 0x62
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;

    :goto_dot
    const/16 v2, 0x2e
    invoke-virtual {v0, v2}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    goto :goto_loop

    :pswitch_0
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    return-object v2

    :pswitch_data_0
    .packed-switch 0x0
        :pswitch_0
        :pswitch_1
        :pswitch_2
    .end packed-switch
.end method

.method static collatz(I)I
    .registers 3
    const/4 v0, 0x0

    :goto_0
    rem-int/lit8 v1, p0, 0x2
    if-nez v1, :cond_odd
    div-int/lit8 p0, p0, 0x2
    goto :goto_1

    :cond_odd
    mul-int/lit8 p0, p0, 0x3
    add-int/lit8 p0, p0, 0x1

    :goto_1
    add-int/lit8 v0, v0, 0x1
    const/16 v1, 0x64
    if-gt v0, v1, :cond_done
    const/4 v1, 0x1
    if-ne p0, v1, :goto_0

    :cond_done
    return v0
.end method

.method static say(Ljava/lang/String;Ljava/lang/Object;)V
    .registers 5
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    const/4 v0, 0x3
    new-array v0, v0, [[I
    const/4 v1, 0x3
    new-array v1, v1, [I
    fill-array-data v1, :array_row0
    const/4 v2, 0x0
    aput-object v1, v0, v2
    const/4 v1, 0x3
    new-array v1, v1, [I
    fill-array-data v1, :array_row1
    const/4 v2, 0x1
    aput-object v1, v0, v2
    const/4 v1, 0x3
    new-array v1, v1, [I
    fill-array-data v1, :array_row2
    const/4 v2, 0x2
    aput-object v1, v0, v2

    const-string v1, "find 8: "
    const/16 v2, 0x8
    invoke-static {v0, v2}, Llabelledloops/Main;->find([[II)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "find 6: "
    const/4 v2, 0x6
    invoke-static {v0, v2}, Llabelledloops/Main;->find([[II)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "find 1: "
    const/4 v2, 0x1
    invoke-static {v0, v2}, Llabelledloops/Main;->find([[II)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v1, "pairs 5: "
    const/4 v2, 0x5
    invoke-static {v2}, Llabelledloops/Main;->pairs(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "pairs 3: "
    const/4 v2, 0x3
    invoke-static {v2}, Llabelledloops/Main;->pairs(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v1, "machine "
    const/4 v2, 0x6
    new-array v2, v2, [I
    fill-array-data v2, :array_machine
    invoke-static {v2}, Llabelledloops/Main;->machine([I)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const/4 v2, 0x0
    new-array v2, v2, [I
    invoke-static {v2}, Llabelledloops/Main;->machine([I)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const/4 v2, 0x1
    filled-new-array {v2, v2}, [I
    move-result-object v2
    invoke-static {v2}, Llabelledloops/Main;->machine([I)Ljava/lang/String;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    const-string v1, "collatz 6: "
    const/4 v2, 0x6
    invoke-static {v2}, Llabelledloops/Main;->collatz(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "collatz 1: "
    const/4 v2, 0x1
    invoke-static {v2}, Llabelledloops/Main;->collatz(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V
    const-string v1, "collatz 27: "
    const/16 v2, 0x1b
    invoke-static {v2}, Llabelledloops/Main;->collatz(I)I
    move-result v2
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v2
    invoke-static {v1, v2}, Llabelledloops/Main;->say(Ljava/lang/String;Ljava/lang/Object;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void

    :array_row0
    .array-data 4
        0x1
        0x2
        0x3
    .end array-data

    :array_row1
    .array-data 4
        0x4
        -0x1
        0x6
    .end array-data

    :array_row2
    .array-data 4
        0x7
        0x8
        0x9
    .end array-data

    :array_machine
    .array-data 4
        0x2
        0x1
        0x5
        0x2
        0x0
        0x1
    .end array-data
.end method
