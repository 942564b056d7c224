# Constants as D8 keeps them: one const register read on both sides of a
# branch, on every turn of a loop, after a call that may throw, in a
# handler that a reassignment inside the try may or may not have reached,
# and as an int and a boolean at once.  Our enjarify writes such a constant
# where it is used; where two values can reach a read, the variable stays.
#
#   static boolean flag;
#   static int step(int n) {             // one 1: the loop's step, the start
#       int sum = 1;                     // value and a comparison
#       for (int i = 0; i < n; i += 1) sum += 1 + i;
#       return sum;
#   }
#   static int fail(boolean b) { if (b) throw new IllegalStateException("x"); return 7; }
#   static String handler(boolean first, boolean second) {
#       int v = 1;
#       try { fail(first); v = 2; fail(second); return "none " + v; }
#       catch (IllegalStateException e) { return "caught " + v; }
#   }
#   static String branches(int x) {      // "big" on both paths, 100L wide
#       String s = "big"; long w = 100L;
#       if (x > 3) return s + (x + w);
#       return s.length() + s + (w - x);
#   }
#   static int both(int x) { flag = true; return x + 1; }  // one 1, Z and I
#   static int chosen(boolean b) { int v = b ? 5 : 6; return v * 2; }
#
# expect: step 16
# expect: handler none 2
# expect: handler caught 1
# expect: handler caught 2
# expect: branches big107
# expect: branches 3big100
# expect: both 5 true
# expect: chosen 10 12

.class public Lconstants/Main;
.super Ljava/lang/Object;
.source "Main.java"

.field static flag:Z

.method static step(I)I
    .registers 5
    const/4 v0, 0x1
    move v1, v0
    const/4 v2, 0x0
    :loop
    if-ge v2, p0, :done
    add-int v3, v0, v2
    add-int/2addr v1, v3
    add-int/2addr v2, v0
    goto :loop
    :done
    return v1
.end method

.method static fail(Z)I
    .registers 2
    if-eqz p0, :ok
    new-instance v0, Ljava/lang/IllegalStateException;
    const-string v1, "x"
    invoke-direct {v0, v1}, Ljava/lang/IllegalStateException;-><init>(Ljava/lang/String;)V
    throw v0
    :ok
    const/4 v0, 0x7
    return v0
.end method

.method static handler(ZZ)Ljava/lang/String;
    .registers 5
    const/4 v0, 0x1
    :try_start
    invoke-static {p0}, Lconstants/Main;->fail(Z)I
    const/4 v0, 0x2
    invoke-static {p1}, Lconstants/Main;->fail(Z)I
    :try_end
    .catch Ljava/lang/IllegalStateException; {:try_start .. :try_end} :catch
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, "none "
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1
    :catch
    move-exception v1
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, "caught "
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    return-object v1
.end method

.method static branches(I)Ljava/lang/String;
    .registers 7
    const-string v0, "big"
    const-wide/16 v1, 0x64
    new-instance v3, Ljava/lang/StringBuilder;
    invoke-direct {v3}, Ljava/lang/StringBuilder;-><init>()V
    const/4 v4, 0x3
    if-le p0, v4, :small
    invoke-virtual {v3, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    int-to-long v4, p0
    add-long/2addr v4, v1
    invoke-virtual {v3, v4, v5}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    goto :out
    :small
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v4
    invoke-virtual {v3, v4}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v3, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    int-to-long v4, p0
    sub-long v4, v1, v4
    invoke-virtual {v3, v4, v5}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    :out
    invoke-virtual {v3}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

.method static both(I)I
    .registers 2
    const/4 v0, 0x1
    sput-boolean v0, Lconstants/Main;->flag:Z
    add-int/2addr v0, p0
    return v0
.end method

.method static chosen(Z)I
    .registers 2
    if-eqz p0, :six
    const/4 v0, 0x5
    goto :join
    :six
    const/4 v0, 0x6
    :join
    mul-int/lit8 v0, v0, 0x2
    return v0
.end method

.method static print(Ljava/lang/String;)V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "step "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const/4 v1, 0x5
    invoke-static {v1}, Lconstants/Main;->step(I)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V

    const/4 v2, 0x0
    const/4 v3, 0x1
    const-string v1, "handler "
    invoke-static {v2, v2}, Lconstants/Main;->handler(ZZ)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V
    invoke-static {v3, v2}, Lconstants/Main;->handler(ZZ)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V
    invoke-static {v2, v3}, Lconstants/Main;->handler(ZZ)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V

    const-string v1, "branches "
    const/4 v0, 0x7
    invoke-static {v0}, Lconstants/Main;->branches(I)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V
    invoke-static {v2}, Lconstants/Main;->branches(I)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v1, v0}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "both "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const/4 v1, 0x4
    invoke-static {v1}, Lconstants/Main;->both(I)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-boolean v1, Lconstants/Main;->flag:Z
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Z)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V

    new-instance v0, Ljava/lang/StringBuilder;
    const-string v1, "chosen "
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-static {v3}, Lconstants/Main;->chosen(Z)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v1, " "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-static {v2}, Lconstants/Main;->chosen(Z)I
    move-result v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V

    const-string v0, "end"
    invoke-static {v0}, Lconstants/Main;->print(Ljava/lang/String;)V
    return-void
.end method
