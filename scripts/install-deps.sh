#!/bin/sh
# Installs every Debian package that building, testing and running Veltrum need.
# Checks first: when everything is present it does nothing and takes well under a second.
set -eu

PACKAGES="
build-essential cmake pkg-config
qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
libqscintilla2-qt6-dev
libzip-dev zip unzip libre2-dev ripgrep
googletest libgtest-dev parallel aapt zipalign apksigner
default-jre-headless default-jdk-headless
python3 pypy3 bc
apktool enjarify procyon-decompiler android-framework-res
xvfb xauth xdotool openbox x11-utils imagemagick fonts-liberation fonts-dejavu-core poppler-utils
desktop-file-utils appstream librsvg2-bin dpkg-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
