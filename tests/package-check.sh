#!/bin/sh
# Makes the Debian package of a built tree, as `cpack -G DEB` makes it, and
# checks what it holds and that it names the libraries it needs by their
# packages. Exits 77 (skipped) where the Debian tools are not installed.
#   package-check.sh CPACK BUILD_DIR VERSION BINDIR LIBDIR DATADIR DOCDIR
set -eu
cpack="$1"
build="$2"
version="$3"
bindir="$4"
libdir="$5"
datadir="$6"
docdir="$7"
for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed (dpkg-dev): skipped"
        exit 77
    fi
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb="$(ls "$out"/tavelo_"$version"-1_*.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ]; then
    echo "no tavelo_$version-1_*.deb was made:"
    ls "$out"
    exit 1
fi
failed=0
contents="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')"
for file in "$bindir/tavelo" "$libdir/tavelo/libtavelo-pdf.so" "$libdir/tavelo/libtavelo-network.so" \
    "$libdir/tavelo/libtavelo-svg.so" "$datadir/applications/app.tavelo.Tavelo.desktop" "$datadir/metainfo/app.tavelo.Tavelo.metainfo.xml" \
    "$datadir/mime/packages/app.tavelo.Tavelo.xml" "$datadir/icons/hicolor/scalable/apps/app.tavelo.Tavelo.svg" \
    "$docdir/README.md" "$docdir/copyright" "$docdir/changelog.Debian.gz" "$datadir/man/man1/tavelo.1.gz"; do
    if ! echo "$contents" | grep -qx "${file#/}"; then
        echo "the package does not hold $file"
        failed=1
    fi
done
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libqt6pdf6 liblcms2-2 libplist3 \
    qt6-image-formats-plugins; do
    if ! echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package"; then
        echo "the package does not depend on $package: $depends"
        failed=1
    fi
done
exit "$failed"
