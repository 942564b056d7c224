#pragma once

// Stand-ins for the build's tools that tests put on the search path: each
// does to the files what its tool does, so that Stop can be pressed at an
// exact step and what a tool was given can be read back from $STANDIN.
// STANDIN_HANG names the steps that sleep instead (each saying so in a row,
// its pid in $STANDIN/<step>.pid).

#include <QByteArray>

namespace veltrum::test {

inline const QByteArray kBuildStandInHang = R"SH(
hang() { case ,$STANDIN_HANG, in *,$1,*) echo $$ > "$STANDIN/$1.pid"; echo "$1 at work"; exec sleep 60 ;; esac; }
)SH";

inline const QByteArray kZipalignStandIn = kBuildStandInHang + R"SH(
hang zipalign
cp "$4" "$5"
)SH";

// Signs by prefixing the APK; keeps its arguments in sign.args and a password
// given as file: in pass.seen.
inline const QByteArray kApksignerStandIn = kBuildStandInHang + R"SH(
if [ "$1" = verify ]; then hang verify; echo Verifies; exit 0; fi
hang sign
printf '%s\n' "$*" > "$STANDIN/sign.args"
while [ $# -gt 1 ]; do
    case $1 in --ks-pass) case $2 in file:*) cp "${2#file:}" "$STANDIN/pass.seen" ;; esac ;; --out) out=$2 ;; esac
    shift
done
printf 'signed ' > "$out"; cat "$1" >> "$out"
)SH";

} // namespace veltrum::test
