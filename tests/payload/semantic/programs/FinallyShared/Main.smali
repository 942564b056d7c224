# A finally whose copies share one return: D8 copies the finally onto each
# way out of the try, and the copy on the path laid out after the return
# jumps backward to the one `return-object` both share.  The cursor must be
# closed on every path, not only when the body throws.
#
#   static String first(Cursor c) {
#       String found = null;
#       try {
#           if (c.moveToNext()) found = c.getString().trim();
#       } finally {
#           c.close();
#       }
#       return found;
#   }
#   static String firstLong(Cursor c) {
#       try {
#           while (c.moveToNext()) {
#               String s = c.getString();
#               if (s.length() > 2) return s;
#           }
#           return "none";
#       } finally {
#           c.close();
#       }
#   }
#   main: first() of one row, of none and of a null row (the NPE passes
#   through the finally), then firstLong() of two lists.
#
# expect: closed
# expect: first x
# expect: first null
# expect: caught NPE
# expect: long abc
# expect: long none

.class public Lfinallyshared/Main;
.super Ljava/lang/Object;
.source "Main.java"


.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static first(Lfinallyshared/Cursor;)Ljava/lang/String;
    .registers 2
    :try_start_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->moveToNext()Z
    move-result v0
    if-eqz v0, :cond_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->getString()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V

    :goto_0
    return-object v0

    :cond_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V
    const/4 v0, 0x0
    goto :goto_0

    :catchall_0
    move-exception v0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V
    throw v0
.end method

.method static firstLong(Lfinallyshared/Cursor;)Ljava/lang/String;
    .registers 4

    :goto_0
    :try_start_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->moveToNext()Z
    move-result v0
    if-eqz v0, :cond_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->getString()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v1
    :try_end_0
    .catchall {:try_start_0 .. :try_end_0} :catchall_0
    const/4 v2, 0x2
    if-le v1, v2, :goto_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V

    :goto_1
    return-object v0

    :cond_0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V
    const-string v0, "none"
    goto :goto_1

    :catchall_0
    move-exception v0
    invoke-virtual {p0}, Lfinallyshared/Cursor;->close()V
    throw v0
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

.method static cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    .registers 5
    new-array v0, p2, [Ljava/lang/String;
    if-lez p2, :cond_0
    const/4 v1, 0x0
    aput-object p0, v0, v1
    const/4 v1, 0x1
    if-le p2, v1, :cond_0
    aput-object p1, v0, v1

    :cond_0
    new-instance v1, Lfinallyshared/Cursor;
    invoke-direct {v1, v0}, Lfinallyshared/Cursor;-><init>([Ljava/lang/String;)V
    return-object v1
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    const-string v3, "first "
    const-string v0, " x "
    const/4 v1, 0x0
    const/4 v2, 0x1
    invoke-static {v0, v1, v2}, Lfinallyshared/Main;->cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    move-result-object v0
    invoke-static {v0}, Lfinallyshared/Main;->first(Lfinallyshared/Cursor;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v3, v0}, Lfinallyshared/Main;->say(Ljava/lang/String;Ljava/lang/String;)V

    const/4 v2, 0x0
    invoke-static {v1, v1, v2}, Lfinallyshared/Main;->cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    move-result-object v0
    invoke-static {v0}, Lfinallyshared/Main;->first(Lfinallyshared/Cursor;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v3, v0}, Lfinallyshared/Main;->say(Ljava/lang/String;Ljava/lang/String;)V

    :try_start_0
    const/4 v2, 0x1
    invoke-static {v1, v1, v2}, Lfinallyshared/Main;->cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    move-result-object v0
    invoke-static {v0}, Lfinallyshared/Main;->first(Lfinallyshared/Cursor;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v3, v0}, Lfinallyshared/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    :try_end_0
    .catch Ljava/lang/NullPointerException; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_0

    :catch_0
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v2, "caught NPE"
    invoke-virtual {v0, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    :goto_0
    const-string v3, "long "
    const-string v0, "ab"
    const-string v1, "abc"
    const/4 v2, 0x2
    invoke-static {v0, v1, v2}, Lfinallyshared/Main;->cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    move-result-object v0
    invoke-static {v0}, Lfinallyshared/Main;->firstLong(Lfinallyshared/Cursor;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v3, v0}, Lfinallyshared/Main;->say(Ljava/lang/String;Ljava/lang/String;)V
    const-string v0, "a"
    const-string v1, "b"
    invoke-static {v0, v1, v2}, Lfinallyshared/Main;->cursor(Ljava/lang/String;Ljava/lang/String;I)Lfinallyshared/Cursor;
    move-result-object v0
    invoke-static {v0}, Lfinallyshared/Main;->firstLong(Lfinallyshared/Cursor;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v3, v0}, Lfinallyshared/Main;->say(Ljava/lang/String;Ljava/lang/String;)V

    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
