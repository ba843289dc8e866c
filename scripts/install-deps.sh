#!/bin/sh
# Installs every Debian package the build and the tests need, and the packages
# named as arguments (scripts/install-bench-deps.sh names the benchmarks' own).
# Runs apt-get update once, and only when something is missing.
set -eu

PACKAGES="
g++ cmake ninja-build ccache pkg-config lld lld-16
qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqt6svg6 qt6-pdf-dev qt6-image-formats-plugins
libgl-dev libxkbcommon-dev libgs-common
liblcms2-dev libplist-dev libicu-dev zlib1g-dev libfontconfig-dev libheif-dev
libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev
libgtest-dev libgmock-dev
clang libclang-rt-14-dev
xvfb xauth dbus imagemagick trayer openbox
weston qt6-wayland appstream desktop-file-utils dpkg-dev file
fonts-dejavu-core fonts-wqy-microhei locales-all
$*
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
