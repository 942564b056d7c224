# public enum Letter {
#     ZULU(26), ALPHA(1), MIKE(13);
#     private final int position;
#     Letter(int position) { this.position = position; }
#     public int position() { return position; }
#     public Letter next() { Letter[] all = values(); return all[(ordinal() + 1) % all.length]; }
# }
# The dex lists the fields by name (ALPHA, MIKE, ZULU); only <clinit> says
# which ordinal each constant has.
.class public final enum Lenums/Letter;
.super Ljava/lang/Enum;
.source "Letter.java"

.annotation system Ldalvik/annotation/Signature;
    value = {
        "Ljava/lang/Enum<",
        "Lenums/Letter;",
        ">;"
    }
.end annotation


.field private static final synthetic $VALUES:[Lenums/Letter;

.field public static final enum ALPHA:Lenums/Letter;

.field public static final enum MIKE:Lenums/Letter;

.field public static final enum ZULU:Lenums/Letter;


.field private final position:I


.method static constructor <clinit>()V
    .registers 5
    new-instance v0, Lenums/Letter;
    const-string v1, "ZULU"
    const/4 v2, 0x0
    const/16 v3, 0x1a
    invoke-direct {v0, v1, v2, v3}, Lenums/Letter;-><init>(Ljava/lang/String;II)V
    sput-object v0, Lenums/Letter;->ZULU:Lenums/Letter;
    new-instance v0, Lenums/Letter;
    const-string v1, "ALPHA"
    const/4 v2, 0x1
    invoke-direct {v0, v1, v2, v2}, Lenums/Letter;-><init>(Ljava/lang/String;II)V
    sput-object v0, Lenums/Letter;->ALPHA:Lenums/Letter;
    new-instance v0, Lenums/Letter;
    const-string v1, "MIKE"
    const/4 v3, 0x2
    const/16 v4, 0xd
    invoke-direct {v0, v1, v3, v4}, Lenums/Letter;-><init>(Ljava/lang/String;II)V
    sput-object v0, Lenums/Letter;->MIKE:Lenums/Letter;
    const/4 v0, 0x3
    new-array v0, v0, [Lenums/Letter;
    sget-object v1, Lenums/Letter;->ZULU:Lenums/Letter;
    const/4 v4, 0x0
    aput-object v1, v0, v4
    sget-object v1, Lenums/Letter;->ALPHA:Lenums/Letter;
    aput-object v1, v0, v2
    sget-object v1, Lenums/Letter;->MIKE:Lenums/Letter;
    aput-object v1, v0, v3
    sput-object v0, Lenums/Letter;->$VALUES:[Lenums/Letter;
    return-void
.end method

.method private constructor <init>(Ljava/lang/String;II)V
    .registers 4
    .annotation system Ldalvik/annotation/Signature;
        value = {
            "(I)V"
        }
    .end annotation
    invoke-direct {p0, p1, p2}, Ljava/lang/Enum;-><init>(Ljava/lang/String;I)V
    iput p3, p0, Lenums/Letter;->position:I
    return-void
.end method

.method public static valueOf(Ljava/lang/String;)Lenums/Letter;
    .registers 2
    const-class v0, Lenums/Letter;
    invoke-static {v0, p0}, Ljava/lang/Enum;->valueOf(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/Enum;
    move-result-object v0
    check-cast v0, Lenums/Letter;
    return-object v0
.end method

.method public static values()[Lenums/Letter;
    .registers 1
    sget-object v0, Lenums/Letter;->$VALUES:[Lenums/Letter;
    invoke-virtual {v0}, [Lenums/Letter;->clone()Ljava/lang/Object;
    move-result-object v0
    check-cast v0, [Lenums/Letter;
    return-object v0
.end method

.method public next()Lenums/Letter;
    .registers 4
    invoke-static {}, Lenums/Letter;->values()[Lenums/Letter;
    move-result-object v0
    invoke-virtual {p0}, Lenums/Letter;->ordinal()I
    move-result v1
    add-int/lit8 v1, v1, 0x1
    array-length v2, v0
    rem-int/2addr v1, v2
    aget-object v0, v0, v1
    return-object v0
.end method

.method public position()I
    .registers 2
    iget v0, p0, Lenums/Letter;->position:I
    return v0
.end method
