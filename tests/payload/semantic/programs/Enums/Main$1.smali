# The switch map javac makes for a switch over Letter in Main.
.class synthetic Lenums/Main$1;
.super Ljava/lang/Object;
.source "Main.java"

.annotation system Ldalvik/annotation/EnclosingClass;
    value = Lenums/Main;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x1008
    name = null
.end annotation


.field static final synthetic $SwitchMap$enums$Letter:[I


.method static constructor <clinit>()V
    .registers 3
    invoke-static {}, Lenums/Letter;->values()[Lenums/Letter;
    move-result-object v0
    array-length v0, v0
    new-array v0, v0, [I
    sput-object v0, Lenums/Main$1;->$SwitchMap$enums$Letter:[I
    :try_start_0
    sget-object v0, Lenums/Main$1;->$SwitchMap$enums$Letter:[I
    sget-object v1, Lenums/Letter;->MIKE:Lenums/Letter;
    invoke-virtual {v1}, Lenums/Letter;->ordinal()I
    move-result v1
    const/4 v2, 0x1
    aput v2, v0, v1
    :try_end_0
    .catch Ljava/lang/NoSuchFieldError; {:try_start_0 .. :try_end_0} :catch_0
    goto :goto_0

    :catch_0
    move-exception v0

    :goto_0
    :try_start_1
    sget-object v0, Lenums/Main$1;->$SwitchMap$enums$Letter:[I
    sget-object v1, Lenums/Letter;->ZULU:Lenums/Letter;
    invoke-virtual {v1}, Lenums/Letter;->ordinal()I
    move-result v1
    const/4 v2, 0x2
    aput v2, v0, v1
    :try_end_1
    .catch Ljava/lang/NoSuchFieldError; {:try_start_1 .. :try_end_1} :catch_1
    goto :goto_1

    :catch_1
    move-exception v0

    :goto_1
    return-void
.end method
