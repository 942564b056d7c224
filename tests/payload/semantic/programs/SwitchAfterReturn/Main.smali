# switch cases that D8 lays out after the method's return, each ending in a
# jump backward to the code after the switch; the default case falls
# through in place.  Every case must still run for its key.
#
#   static String name(int k) {
#       String s;
#       switch (k) {
#           case 1: s = "one"; break;
#           case 2: s = "two"; break;
#           case 3: s = "three"; break;
#           default: s = "many";
#       }
#       System.out.println("name " + k + " " + s);
#       return s;
#   }
#   static int weight(String unit) {           // a sparse switch
#       int w;
#       switch (unit.length() * 100) {
#           case 100: w = 1; break;
#           case 500: w = 5; break;
#           case 1000: w = 10; break;
#           default: w = 0;
#       }
#       count += w;
#       return w;
#   }
#   static String parse(String s) {
#       try {
#           String r;
#           switch (Integer.parseInt(s)) {
#               case 0: r = "zero"; break;
#               case 1: r = "one"; break;
#               default: r = "other";
#           }
#           return r + "/" + s.trim();
#       } catch (NumberFormatException e) {
#           return "bad " + s;
#       }
#   }
#   main: name(0..4), weight of "a", "bbbbb", "cccccccccc", "dd", then count,
#   parse of "0", "1", "7" and "x".
#
# expect: name 0 many
# expect: name 1 one
# expect: name 2 two
# expect: name 3 three
# expect: name 4 many
# expect: weight 1
# expect: weight 5
# expect: weight 10
# expect: weight 0
# expect: count 16
# expect: parsed zero/0
# expect: parsed one/1
# expect: parsed other/7
# expect: parsed bad x

.class public Lswitchafterreturn/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static count:I


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static name(I)Ljava/lang/String;
    .registers 4
    packed-switch p0, :pswitch_data_0
    const-string v0, "many"

    :goto_0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "name "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string p0, " "
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0
    invoke-virtual {v1, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-object v0

    :pswitch_0
    const-string v0, "three"
    goto :goto_0

    :pswitch_1
    const-string v0, "two"
    goto :goto_0

    :pswitch_2
    const-string v0, "one"
    goto :goto_0

    :pswitch_data_0
    .packed-switch 0x1
        :pswitch_2
        :pswitch_1
        :pswitch_0
    .end packed-switch
.end method

.method static weight(Ljava/lang/String;)I
    .registers 2
    invoke-virtual {p0}, Ljava/lang/String;->length()I
    move-result p0
    mul-int/lit8 p0, p0, 0x64
    sparse-switch p0, :sswitch_data_0
    const/4 p0, 0x0

    :goto_0
    sget v0, Lswitchafterreturn/Main;->count:I
    add-int/2addr v0, p0
    sput v0, Lswitchafterreturn/Main;->count:I
    return p0

    :sswitch_0
    const/16 p0, 0xa
    goto :goto_0

    :sswitch_1
    const/4 p0, 0x5
    goto :goto_0

    :sswitch_2
    const/4 p0, 0x1
    goto :goto_0

    :sswitch_data_0
    .sparse-switch
        0x64 -> :sswitch_2
        0x1f4 -> :sswitch_1
        0x3e8 -> :sswitch_0
    .end sparse-switch
.end method

.method static parse(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    :try_start_0
    invoke-static {p0}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v0
    packed-switch v0, :pswitch_data_0
    const-string v0, "other"

    :goto_0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v0, "/"
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :catch_0
    return-object v0

    :catch_0
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "bad "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object p0
    return-object p0

    :pswitch_0
    const-string v0, "one"
    goto :goto_0

    :pswitch_1
    const-string v0, "zero"
    goto :goto_0

    :pswitch_data_0
    .packed-switch 0x0
        :pswitch_1
        :pswitch_0
    .end packed-switch
.end method

.method static say(Ljava/lang/String;Ljava/lang/String;)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static say(Ljava/lang/String;I)V
    .registers 4
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, p1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 4
    const/4 v0, 0x0

    :goto_0
    const/4 v1, 0x5
    if-ge v0, v1, :cond_0
    invoke-static {v0}, Lswitchafterreturn/Main;->name(I)Ljava/lang/String;
    add-int/lit8 v0, v0, 0x1
    goto :goto_0

    :cond_0
    const-string v2, "weight "
    const-string v0, "a"
    invoke-static {v0}, Lswitchafterreturn/Main;->weight(Ljava/lang/String;)I
    move-result v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;I)V
    const-string v0, "bbbbb"
    invoke-static {v0}, Lswitchafterreturn/Main;->weight(Ljava/lang/String;)I
    move-result v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;I)V
    const-string v0, "cccccccccc"
    invoke-static {v0}, Lswitchafterreturn/Main;->weight(Ljava/lang/String;)I
    move-result v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;I)V
    const-string v0, "dd"
    invoke-static {v0}, Lswitchafterreturn/Main;->weight(Ljava/lang/String;)I
    move-result v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;I)V
    const-string v0, "count "
    sget v1, Lswitchafterreturn/Main;->count:I
    invoke-static {v0, v1}, Lswitchafterreturn/Main;->say(Ljava/lang/String;I)V
    const-string v2, "parsed "
    const-string v0, "0"
    invoke-static {v0}, Lswitchafterreturn/Main;->parse(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const-string v0, "1"
    invoke-static {v0}, Lswitchafterreturn/Main;->parse(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const-string v0, "7"
    invoke-static {v0}, Lswitchafterreturn/Main;->parse(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const-string v0, "x"
    invoke-static {v0}, Lswitchafterreturn/Main;->parse(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v2, v0}, Lswitchafterreturn/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
