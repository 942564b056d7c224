# The shape most real apps are full of: one try block over twenty-odd calls
# (a loop among them) and a handler that logs which step it got to.  The
# step is a local changed between the calls; the handler must see the value
# it had when the call threw.  load() carries the debug information of a
# debug build (lines, parameter and local names, a generic local's
# signature, locals ended where the handler starts), as such apps often do.
#
#   static String load(String input) {
#       String step = "start";
#       try {
#           StringBuilder sb = new StringBuilder();
#           String[] parts = input.split(",");
#           step = "split";
#           int a = Integer.parseInt(parts[0].trim());
#           step = "a";
#           int b = Integer.parseInt(parts[1].trim());
#           step = "b";
#           sb.append(a).append('+').append(b).append('=').append(a + b);
#           String name = parts[2].trim();
#           step = "name";
#           sb.append(' ').append(name.toUpperCase(Locale.ROOT));
#           char initial = name.charAt(0);
#           step = "initial";
#           sb.append(" initial=").append(initial);
#           List<String> tags = new ArrayList<>();
#           for (int i = 3; i < parts.length; i++) tags.add(parts[i].trim());
#           step = "tags";
#           Collections.sort(tags);
#           sb.append(" tags=").append(tags);
#           sb.append(" ratio=").append(a / b);
#           return sb.toString();
#       } catch (Exception e) {
#           Log.e("Loader", "failed after " + step + " on '" + input + "'", e);
#           return null;
#       }
#   }
#
# expect: 6+3=9 ADA initial=a tags=[b, z] ratio=2
# expect: E/Loader: failed after split on 'x,1,n' (NumberFormatException)
# expect: E/Loader: failed after a on '4' (ArrayIndexOutOfBoundsException)
# expect: E/Loader: failed after name on '1,2, ' (StringIndexOutOfBoundsException)
# expect: E/Loader: failed after tags on '4,0,bob' (ArithmeticException)
# expect: E/Loader: failed after start on 'null' (NullPointerException)
# expect: null

.class public Ltrymanycalls/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static load(Ljava/lang/String;)Ljava/lang/String;
    .registers 11
    .param p0, "input"    # Ljava/lang/String;

    .line 20
    const-string v0, "start"

    .line 22
    .local v0, "step":Ljava/lang/String;
    :try_start_0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V

    .line 23
    .local v1, "sb":Ljava/lang/StringBuilder;
    const-string v2, ","
    invoke-virtual {p0, v2}, Ljava/lang/String;->split(Ljava/lang/String;)[Ljava/lang/String;
    move-result-object v2

    .line 24
    .local v2, "parts":[Ljava/lang/String;
    const-string v0, "split"

    .line 25
    const/4 v3, 0x0
    aget-object v3, v2, v3
    invoke-virtual {v3}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v3
    invoke-static {v3}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v3

    .line 26
    .local v3, "a":I
    const-string v0, "a"

    .line 27
    const/4 v4, 0x1
    aget-object v4, v2, v4
    invoke-virtual {v4}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v4
    invoke-static {v4}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v4

    .line 28
    .local v4, "b":I
    const-string v0, "b"

    .line 29
    invoke-virtual {v1, v3}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    move-result-object v5
    const/16 v6, 0x2b
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v5
    invoke-virtual {v5, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    move-result-object v5
    const/16 v6, 0x3d
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v5
    add-int v6, v3, v4
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;

    .line 30
    const/4 v5, 0x2
    aget-object v5, v2, v5
    invoke-virtual {v5}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v5

    .line 31
    .local v5, "name":Ljava/lang/String;
    const-string v0, "name"

    .line 32
    const/16 v6, 0x20
    invoke-virtual {v1, v6}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;
    move-result-object v6
    sget-object v7, Ljava/util/Locale;->ROOT:Ljava/util/Locale;
    invoke-virtual {v5, v7}, Ljava/lang/String;->toUpperCase(Ljava/util/Locale;)Ljava/lang/String;
    move-result-object v7
    invoke-virtual {v6, v7}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;

    .line 33
    const/4 v6, 0x0
    invoke-virtual {v5, v6}, Ljava/lang/String;->charAt(I)C
    move-result v6

    .line 34
    .local v6, "initial":C
    const-string v0, "initial"

    .line 35
    const-string v7, " initial="
    invoke-virtual {v1, v7}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v7
    invoke-virtual {v7, v6}, Ljava/lang/StringBuilder;->append(C)Ljava/lang/StringBuilder;

    .line 36
    new-instance v8, Ljava/util/ArrayList;
    invoke-direct {v8}, Ljava/util/ArrayList;-><init>()V

    .line 37
    .local v8, "tags":Ljava/util/List;, "Ljava/util/List<Ljava/lang/String;>;"
    const/4 v9, 0x3

    .local v9, "i":I
    :goto_0
    array-length v7, v2
    if-ge v9, v7, :cond_0
    aget-object v7, v2, v9
    invoke-virtual {v7}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v7
    invoke-interface {v8, v7}, Ljava/util/List;->add(Ljava/lang/Object;)Z
    add-int/lit8 v9, v9, 0x1
    goto :goto_0

    .line 38
    .end local v9    # "i":I
    :cond_0
    const-string v0, "tags"

    .line 39
    invoke-static {v8}, Ljava/util/Collections;->sort(Ljava/util/List;)V

    .line 40
    const-string v7, " tags="
    invoke-virtual {v1, v7}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v7
    invoke-virtual {v7, v8}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;

    .line 41
    const-string v7, " ratio="
    invoke-virtual {v1, v7}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    move-result-object v7
    div-int v9, v3, v4
    invoke-virtual {v7, v9}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;

    .line 42
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    :try_end_0
    .catch Ljava/lang/Exception; {:try_start_0 .. :try_end_0} :catch_0
    return-object v1

    .line 43
    .end local v1    # "sb":Ljava/lang/StringBuilder;
    .end local v2    # "parts":[Ljava/lang/String;
    .end local v3    # "a":I
    .end local v4    # "b":I
    .end local v5    # "name":Ljava/lang/String;
    .end local v6    # "initial":C
    .end local v8    # "tags":Ljava/util/List;, "Ljava/util/List<Ljava/lang/String;>;"
    :catch_0
    move-exception v1

    .line 44
    .local v1, "e":Ljava/lang/Exception;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "failed after "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, " on \'"
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, "\'"
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    const-string v3, "Loader"
    invoke-static {v3, v2, v1}, Ltrymanycalls/Log;->e(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Throwable;)I

    .line 45
    const/4 v2, 0x0
    return-object v2
.end method

.method public static main([Ljava/lang/String;)V
    .registers 7
    const/4 v0, 0x6
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, "6, 3, ada, z, b"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, "x,1,n"
    aput-object v2, v0, v1
    const/4 v1, 0x2
    const-string v2, "4"
    aput-object v2, v0, v1
    const/4 v1, 0x3
    const-string v2, "1,2, "
    aput-object v2, v0, v1
    const/4 v1, 0x4
    const-string v2, "4,0,bob"
    aput-object v2, v0, v1
    array-length v1, v0
    const/4 v2, 0x0

    :goto_0
    if-ge v2, v1, :cond_0
    aget-object v3, v0, v2
    sget-object v4, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-static {v3}, Ltrymanycalls/Main;->load(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v5
    invoke-virtual {v4, v5}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    add-int/lit8 v2, v2, 0x1
    goto :goto_0

    :cond_0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "end"
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
