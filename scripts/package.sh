#!/bin/sh
# Installs what is needed, builds Tavelo in release mode for /usr and makes its
# Debian package in the current folder: sudo apt install ./tavelo_*.deb
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# dpkg-shlibdeps names the libraries' packages; file tells it which files are programs.
"$ROOT/scripts/install-deps.sh" dpkg-dev file
BUILD="${TAVELO_PACKAGE_DIR:-$ROOT/build-package}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_DOCDIR=share/doc/tavelo -DTAVELO_BUILD_TESTS=OFF
cmake --build "$BUILD"
rm -f "$BUILD"/tavelo_*.deb
(cd "$BUILD" && cpack -G DEB)
cp "$BUILD"/tavelo_*.deb .
ls ./tavelo_*.deb
