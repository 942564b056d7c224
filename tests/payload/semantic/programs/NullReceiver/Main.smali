# A register known to be null used where Java needs a type: as a receiver
# inside a try (the NullPointerException must happen and be caught), as an
# array, as the operand of throw and of monitor-enter, and as an argument of
# an overloaded method (String.valueOf(Object), not valueOf(char[]);
# println(String), which javac calls ambiguous for a bare null).
#
#   try { ((Object) null).hashCode(); say("hashCode: no exception"); }
#   catch (NullPointerException e) { say("hashCode: NullPointerException"); }
#   ... likewise ((Main) null).value, ((int[]) null).length, ((int[]) null)[0],
#   throw null, nothing().length(), ((Integer) null).intValue(),
#   say(String.valueOf((Object) null)), new StringBuilder("sb:").append((String) null),
#   System.out.println((String) null), (String) (Object) null and instanceof,
#   synchronized ((Object) null) { ... }
#
# expect: hashCode: NullPointerException
# expect: field: NullPointerException
# expect: length: NullPointerException
# expect: element: NullPointerException
# expect: throw: NullPointerException
# expect: returned: NullPointerException
# expect: unbox: NullPointerException
# expect: null
# expect: valueOf: no exception
# expect: sb:null
# expect: append: no exception
# expect: println: no exception
# expect: cast null instanceof false
# expect: cast: no exception
# expect: lock: NullPointerException

.class public Lnullreceiver/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field value:I


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static nothing()Ljava/lang/String;
    .registers 1
    const/4 v0, 0x0
    return-object v0
.end method

.method static say(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method static lockNull()V
    .registers 3
    const/4 v0, 0x0
    :try_start_0
    monitor-enter v0
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0

    :try_start_1
    const-string v1, "lock: held"
    invoke-static {v1}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    monitor-exit v0
    :try_end_1
    .catchall {:try_start_1 .. :try_end_1} :catchall_0
    return-void

    :catchall_0
    move-exception v1
    :try_start_2
    monitor-exit v0
    :try_end_2
    .catchall {:try_start_2 .. :try_end_2} :catchall_0

    :try_start_3
    throw v1
    :try_end_3
    .catch Ljava/lang/NullPointerException; {:try_start_3 .. :try_end_3} :catch_0

    :catch_0
    move-exception v0
    const-string v0, "lock: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 4
    const/4 v0, 0x0
    :try_start_0
    invoke-virtual {v0}, Ljava/lang/Object;->hashCode()I
    move-result v1
    const-string v0, "hashCode: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_0

    :catch_0
    move-exception v0
    const-string v0, "hashCode: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_0
    const/4 v0, 0x0
    :try_start_1
    iget v1, v0, Lnullreceiver/Main;->value:I
    const-string v0, "field: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_1
    .catch Ljava/lang/NullPointerException; {:try_start_1 .. :try_end_1} :catch_1
    goto :goto_1

    :catch_1
    move-exception v0
    const-string v0, "field: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_1
    const/4 v0, 0x0
    :try_start_2
    array-length v1, v0
    const-string v0, "length: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_2
    .catch Ljava/lang/NullPointerException; {:try_start_2 .. :try_end_2} :catch_2
    goto :goto_2

    :catch_2
    move-exception v0
    const-string v0, "length: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_2
    const/4 v0, 0x0
    :try_start_3
    const/4 v1, 0x0
    aget v1, v0, v1
    const-string v0, "element: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_3
    .catch Ljava/lang/NullPointerException; {:try_start_3 .. :try_end_3} :catch_3
    goto :goto_3

    :catch_3
    move-exception v0
    const-string v0, "element: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_3
    const/4 v0, 0x0
    :try_start_4
    throw v0
    :try_end_4
    .catch Ljava/lang/NullPointerException; {:try_start_4 .. :try_end_4} :catch_4
    goto :goto_4

    :catch_4
    move-exception v0
    const-string v0, "throw: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_4
    :try_start_5
    invoke-static {}, Lnullreceiver/Main;->nothing()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v1
    const-string v0, "returned: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_5
    .catch Ljava/lang/NullPointerException; {:try_start_5 .. :try_end_5} :catch_5
    goto :goto_5

    :catch_5
    move-exception v0
    const-string v0, "returned: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_5
    const/4 v0, 0x0
    :try_start_6
    invoke-virtual {v0}, Ljava/lang/Integer;->intValue()I
    move-result v1
    const-string v0, "unbox: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_6
    .catch Ljava/lang/NullPointerException; {:try_start_6 .. :try_end_6} :catch_6
    goto :goto_6

    :catch_6
    move-exception v0
    const-string v0, "unbox: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_6
    const/4 v0, 0x0
    :try_start_7
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    const-string v0, "valueOf: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_7
    .catch Ljava/lang/NullPointerException; {:try_start_7 .. :try_end_7} :catch_7
    goto :goto_7

    :catch_7
    move-exception v0
    const-string v0, "valueOf: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_7
    const/4 v0, 0x0
    :try_start_8
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, "sb:"
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    const-string v0, "append: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_8
    .catch Ljava/lang/NullPointerException; {:try_start_8 .. :try_end_8} :catch_8
    goto :goto_8

    :catch_8
    move-exception v0
    const-string v0, "append: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_8
    const/4 v0, 0x0
    :try_start_9
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v1, v0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    const-string v0, "println: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_9
    .catch Ljava/lang/NullPointerException; {:try_start_9 .. :try_end_9} :catch_9
    goto :goto_9

    :catch_9
    move-exception v0
    const-string v0, "println: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_9
    const/4 v0, 0x0
    :try_start_10
    check-cast v0, Ljava/lang/String;
    instance-of v1, v0, Ljava/lang/String;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "cast "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, " instanceof "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-static {v2}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    const-string v0, "cast: no exception"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    :try_end_10
    .catch Ljava/lang/NullPointerException; {:try_start_10 .. :try_end_10} :catch_10
    goto :goto_10

    :catch_10
    move-exception v0
    const-string v0, "cast: NullPointerException"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V

    :goto_10
    invoke-static {}, Lnullreceiver/Main;->lockNull()V
    const-string v0, "end"
    invoke-static {v0}, Lnullreceiver/Main;->say(Ljava/lang/String;)V
    return-void
.end method
