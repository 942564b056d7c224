#!/bin/sh
# Installs the build into a scratch root (DESTDIR), makes the installed tree
# read-only and runs the installed veltrum-cli with HOME and the XDG folders in
# a scratch folder: the tools must be unpacked under $XDG_DATA_HOME/veltrum/Data
# and a decompile must succeed.
# Usage: installed_test.sh BUILD_DIR APK VERSION
set -eu
build=$1 apk=$2 version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$apk" ] || fail "no fixture $apk"

scratch=$(mktemp -d)
cleanup() { chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
chmod 755 "$scratch"

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/veltrum usr/bin/veltrum-cli usr/share/applications/veltrum.desktop \
         usr/share/metainfo/io.github.veltrum.Veltrum.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/veltrum.png usr/share/icons/hicolor/scalable/apps/veltrum.svg; do
    [ -f "$scratch/root/$f" ] || fail "not installed: $f"
done
chmod -R a-w "$scratch/root"

home=$scratch/home
mkdir -p "$home/out"
# root writes into read-only folders; the program must be run as somebody
# who cannot, or the test would only see the portable layout.
run=""
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$home"
    run="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
cli=$scratch/root/usr/bin/veltrum-cli
in_home() {
    # shellcheck disable=SC2086
    env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        $run "$cli" "$@"
}

cd "$home"
got=$(in_home --version) || fail "--version exited $?"
[ "$got" = "$version" ] || fail "--version said '$got', not '$version'"
[ -f "$home/data/veltrum/Data/.veltrum-payload" ] || fail "no stamped tool folder under \$XDG_DATA_HOME/veltrum/Data"
[ -f "$home/data/veltrum/Data/apktool.jar" ] || fail "no apktool.jar in the tool folder"

in_home decompile "$apk" --out "$home/out" >"$scratch/decompile.log" 2>&1 \
    || { cat "$scratch/decompile.log" >&2; fail "decompile exited non-zero"; }
name=$(basename "$apk" .apk)
find "$home/out/OutPut_$name/$name/src" -name '*.java' | grep -q . || fail "no Java sources in $home/out/OutPut_$name"
echo "ok: tools in \$XDG_DATA_HOME/veltrum/Data, decompile of $name exited 0"
