# Static fields: compile-time constants in the dex's static values (read
# back through reflection, since the code has them inlined), finals that
# only <clinit> computes (no static value: the default is not their value),
# non-final fields with a static value that <clinit> then changes, and the
# moment another class gets initialised (an inlined constant of it does not).
#
#   static final boolean DEBUG = Boolean.parseBoolean("true");
#   static final boolean VERBOSE = false;
#   static final int LIMIT = 42;
#   static final String NAME = "veltrum";
#   static final long BIG = 1L << 40;
#   static final double RATIO = 0.75;
#   static final char SEP = ':';
#   static final String GREETING = "hi " + System.getProperty("no.such.property", "there");
#   static final int[] SQUARES;
#   static int counter = 7;
#   static String mode = "fast";
#   static final int DERIVED = LIMIT * 2 + (DEBUG ? 1 : 0);
#   static { SQUARES = new int[5]; for (int i = 0; i < SQUARES.length; i++) SQUARES[i] = i * i; counter += 3; }
#
# expect: debug on
# expect: GREETING hi there
# expect: SQUARES [0, 1, 4, 9, 16]
# expect: DERIVED 85
# expect: field LIMIT=42
# expect: field NAME=veltrum
# expect: field BIG=1099511627776
# expect: field RATIO=0.75
# expect: field SEP=:
# expect: field VERBOSE=false
# expect: field counter=10
# expect: field mode=fast
# expect: counter 11 mode faster
# expect: key k
# expect: Config loaded

.class public Lstaticinit/Main;
.super Ljava/lang/Object;
.source "Main.java"


.field static final BIG:J = 0x10000000000L

.field static final DEBUG:Z

.field static final DERIVED:I

.field static final GREETING:Ljava/lang/String;

.field static final LIMIT:I = 0x2a

.field static final NAME:Ljava/lang/String; = "veltrum"

.field static final RATIO:D = 0.75

.field static final SEP:C = ':'

.field static final SQUARES:[I

.field static final VERBOSE:Z = false

.field static counter:I = 0x7

.field static mode:Ljava/lang/String; = "fast"


.method static constructor <clinit>()V
    .registers 4
    const-string v0, "true"
    invoke-static {v0}, Ljava/lang/Boolean;->parseBoolean(Ljava/lang/String;)Z
    move-result v0
    sput-boolean v0, Lstaticinit/Main;->DEBUG:Z
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    const-string v1, "hi "
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v1, "no.such.property"
    const-string v2, "there"
    invoke-static {v1, v2}, Ljava/lang/System;->getProperty(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    sput-object v0, Lstaticinit/Main;->GREETING:Ljava/lang/String;
    sget-boolean v0, Lstaticinit/Main;->DEBUG:Z
    add-int/lit8 v0, v0, 0x54
    sput v0, Lstaticinit/Main;->DERIVED:I
    const/4 v0, 0x5
    new-array v0, v0, [I
    sput-object v0, Lstaticinit/Main;->SQUARES:[I
    const/4 v0, 0x0

    :goto_0
    sget-object v1, Lstaticinit/Main;->SQUARES:[I
    array-length v2, v1
    if-ge v0, v2, :cond_0
    mul-int v2, v0, v0
    aput v2, v1, v0
    add-int/lit8 v0, v0, 0x1
    goto :goto_0

    :cond_0
    sget v0, Lstaticinit/Main;->counter:I
    add-int/lit8 v0, v0, 0x3
    sput v0, Lstaticinit/Main;->counter:I
    return-void
.end method

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static field(Ljava/lang/String;)V
    .registers 5
    .annotation system Ldalvik/annotation/Throws;
        value = {
            Ljava/lang/ReflectiveOperationException;
        }
    .end annotation
    const-class v0, Lstaticinit/Main;
    invoke-virtual {v0, p0}, Ljava/lang/Class;->getDeclaredField(Ljava/lang/String;)Ljava/lang/reflect/Field;
    move-result-object v0
    sget-object v1, Ljava/lang/System;->out:Ljava/io/PrintStream;
    new-instance v2, Ljava/lang/StringBuilder;
    invoke-direct {v2}, Ljava/lang/StringBuilder;-><init>()V
    const-string v3, "field "
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, p0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v3, "="
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const/4 v3, 0x0
    invoke-virtual {v0, v3}, Ljava/lang/reflect/Field;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v3
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/Object;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method public static main([Ljava/lang/String;)V
    .registers 5
    .annotation system Ldalvik/annotation/Throws;
        value = {
            Ljava/lang/Exception;
        }
    .end annotation
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    sget-boolean v1, Lstaticinit/Main;->DEBUG:Z
    if-eqz v1, :cond_off
    const-string v1, "debug on"
    goto :goto_debug

    :cond_off
    const-string v1, "debug off"

    :goto_debug
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "GREETING "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lstaticinit/Main;->GREETING:Ljava/lang/String;
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "SQUARES "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lstaticinit/Main;->SQUARES:[I
    invoke-static {v2}, Ljava/util/Arrays;->toString([I)Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "DERIVED "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v2, Lstaticinit/Main;->DERIVED:I
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const-string v1, "LIMIT"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "NAME"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "BIG"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "RATIO"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "SEP"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "VERBOSE"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "counter"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V
    const-string v1, "mode"
    invoke-static {v1}, Lstaticinit/Main;->field(Ljava/lang/String;)V

    sget v1, Lstaticinit/Main;->counter:I
    add-int/lit8 v1, v1, 0x1
    sput v1, Lstaticinit/Main;->counter:I
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    sget-object v2, Lstaticinit/Main;->mode:Ljava/lang/String;
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, "er"
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    sput-object v1, Lstaticinit/Main;->mode:Ljava/lang/String;
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    const-string v2, "counter "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget v2, Lstaticinit/Main;->counter:I
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v2, " mode "
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    sget-object v2, Lstaticinit/Main;->mode:Ljava/lang/String;
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    # Config.KEY is inlined: Config stays uninitialised until value().
    const-string v1, "key k"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    invoke-static {}, Lstaticinit/Config;->value()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V

    const-string v1, "end"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
