# class Config {
#     static final String KEY = "k";
#     static { System.out.println("Config loaded"); }
#     static String value() { return "value"; }
# }
.class Lstaticinit/Config;
.super Ljava/lang/Object;
.source "Config.java"


.field static final KEY:Ljava/lang/String; = "k"


.method static constructor <clinit>()V
    .registers 2
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "Config loaded"
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method

.method constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method static value()Ljava/lang/String;
    .registers 1
    const-string v0, "value"
    return-object v0
.end method
