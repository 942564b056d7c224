#!/bin/sh
# Builds the Debian package, unpacks it into a scratch root, makes the installed tree
# read-only and runs the installed veltrum-cli with HOME and the XDG folders in
# a scratch folder: the tools must be unpacked under $XDG_DATA_HOME/veltrum/Data
# and a decompile must succeed, its decompile cache under $XDG_CACHE_HOME/veltrum.
# Then the installed window starts on a
# virtual X display, closes on Ctrl+Q and leaves its settings under
# $XDG_CONFIG_HOME/veltrum.
# Usage: installed_test.sh BUILD_DIR APK VERSION
set -eu
build=$1 apk=$2 version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$apk" ] || fail "no fixture $apk"

scratch=$(mktemp -d)
cleanup() { chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
chmod 755 "$scratch"

# The Debian package, unpacked as dpkg would put it in place.
(cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) \
    || { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/deb/veltrum_"$version"_*.deb) || fail "no veltrum_${version}_<arch>.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in java-runtime-headless python3 libqt6widgets6 libqscintilla2-qt6 libzip; do
    case $depends in *"$needed"*) ;; *) fail "the package does not depend on $needed: $depends" ;; esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in aapt zipalign apksigner; do
    case $recommends in *"$wanted"*) ;; *) fail "the package does not recommend $wanted: $recommends" ;; esac
done
dpkg-deb -x "$deb" "$scratch/root"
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
        XDG_CACHE_HOME="$home/cache" \
        ${DISPLAY:+DISPLAY="$DISPLAY"} $run "$@"
}

cd "$home"
got=$(in_home "$cli" --version) || fail "--version exited $?"
[ "$got" = "$version" ] || fail "--version said '$got', not '$version'"
[ -f "$home/data/veltrum/Data/.veltrum-payload" ] || fail "no stamped tool folder under \$XDG_DATA_HOME/veltrum/Data"
[ -f "$home/data/veltrum/Data/apktool.jar" ] || fail "no apktool.jar in the tool folder"

in_home "$cli" decompile "$apk" --out "$home/out" >"$scratch/decompile.log" 2>&1 \
    || { cat "$scratch/decompile.log" >&2; fail "decompile exited non-zero"; }
name=$(basename "$apk" .apk)
find "$home/out/OutPut_$name/$name/src" -name '*.java' | grep -q . || fail "no Java sources in $home/out/OutPut_$name"
[ -d "$home/cache/veltrum/jad" ] || fail "no decompile cache under \$XDG_CACHE_HOME/veltrum"

# The result back to an APK, signed with the debug key made in the per-user data folder.
in_home "$cli" build "$home/out/OutPut_$name/$name" >"$scratch/build.log" 2>&1 \
    || { cat "$scratch/build.log" >&2; fail "build exited non-zero"; }
[ -f "$home/out/OutPut_$name/$name-rebuilt.apk" ] || fail "no $name-rebuilt.apk beside the result"
key=$home/data/veltrum/Keys/debug.keystore
[ "$(stat -c %a "$key" 2>/dev/null)" = 600 ] || fail "no debug key of mode 600 at $key"

# The window, as a desktop starts it: a display of its own, no window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; cleanup' EXIT
tries=0
while [ ! -s "$scratch/display" ]; do
    tries=$((tries + 1)); [ $tries -le 100 ] || fail "Xvfb did not start"; sleep 0.1
done
export DISPLAY=":$(cat "$scratch/display")"
in_home env QT_QPA_PLATFORM=xcb "$scratch/root/usr/bin/veltrum" >"$scratch/window.log" 2>&1 &
window=$!
id=$(timeout 60 xdotool search --sync --onlyvisible --name '^Veltrum' | head -n 1) \
    || { cat "$scratch/window.log" >&2; fail "the installed window did not show"; }
xdotool windowfocus --sync "$id" key --clearmodifiers ctrl+q
tries=0
while kill -0 $window 2>/dev/null; do
    tries=$((tries + 1)); [ $tries -le 300 ] || { kill $window; fail "the window did not close on Ctrl+Q"; }
    sleep 0.1
done
wait $window || { cat "$scratch/window.log" >&2; fail "the window exited $?"; }
ini=$home/config/veltrum/veltrum.ini
[ -f "$ini" ] || fail "no settings file at \$XDG_CONFIG_HOME/veltrum/veltrum.ini"
grep -q '^\[' "$ini" || fail "the settings file holds no section"
# Nothing else of ours lands in the home folder.
extra=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name config ! -name data ! -name cache ! -name out)
[ -z "$extra" ] || fail "unexpected in the home folder: $extra"
echo "ok: tools in \$XDG_DATA_HOME/veltrum/Data, decompile of $name exited 0, window closed and saved $ini"
