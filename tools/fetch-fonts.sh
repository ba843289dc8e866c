#!/bin/sh
# Regenerates resources/Fonts/ and the fonts' licence texts from the @fontsource
# packages of the npm registry (SIL Open Font License 1.1).
#
# Qt 6.4 registers the variable IBM Plex Sans only at its default (regular)
# weight, so the static medium cut rides along; it names its family "IBM Plex
# Sans" too and Qt files it under that family. The Plex and Zen files are the
# Latin subsets, except Zen Old Mincho, whose "japanese" file is the whole face
# (the seal character lives there). The woff2 files are unpacked to TrueType
# (woff2_decompress, Debian package woff2): Qt registers a TrueType file in a
# few milliseconds, where unpacking the mincho woff2 took ~200 ms at start-up.
set -eu
VERSION="${1:-5.3.0}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FONTS="$ROOT/resources/Fonts"
LICENCES="$ROOT/resources/Licences"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

fetch() { # package, folder
    npm pack --silent "$1@$VERSION" >/dev/null
    mkdir -p "$2"
    tar xzf "$(ls -t ./*.tgz | head -n 1)" -C "$2"
    rm -f ./*.tgz
}
fetch @fontsource-variable/ibm-plex-sans sans-variable
fetch @fontsource/ibm-plex-sans sans
fetch @fontsource/ibm-plex-mono mono
fetch @fontsource/zen-old-mincho mincho

mkdir -p "$FONTS" "$LICENCES"
cp sans-variable/package/files/ibm-plex-sans-latin-wght-normal.woff2 "$FONTS/IBMPlexSans-Variable.woff2"
cp sans/package/files/ibm-plex-sans-latin-500-normal.woff2 "$FONTS/IBMPlexSans-Medium.woff2"
cp mono/package/files/ibm-plex-mono-latin-400-normal.woff2 "$FONTS/IBMPlexMono-Regular.woff2"
cp mono/package/files/ibm-plex-mono-latin-500-normal.woff2 "$FONTS/IBMPlexMono-Medium.woff2"
cp mono/package/files/ibm-plex-mono-latin-600-normal.woff2 "$FONTS/IBMPlexMono-SemiBold.woff2"
cp mincho/package/files/zen-old-mincho-japanese-400-normal.woff2 "$FONTS/ZenOldMincho-Regular.woff2"
for f in "$FONTS"/*.woff2; do
    woff2_decompress "$f"
    rm -f "$f"
done
# The mincho face is kept to Latin, punctuation, kana, full-width forms and the
# seal character (pyftsubset, Debian package fonttools): the whole face is 5 MB
# and would cost start-up time and memory; other characters fall back to the
# system's fonts.
pyftsubset "$FONTS/ZenOldMincho-Regular.ttf" \
    --unicodes="U+0020-007E,U+00A0-024F,U+2000-206F,U+2100-21FF,U+3000-30FF,U+5370,U+6885,U+6DE1,U+6FC3,U+76BF,U+FF00-FFEF" \
    --layout-features='*' --output-file="$WORK/zen.ttf"
mv "$WORK/zen.ttf" "$FONTS/ZenOldMincho-Regular.ttf"

cp sans-variable/package/LICENSE "$LICENCES/IBM-Plex-Sans.txt"
cp mono/package/LICENSE "$LICENCES/IBM-Plex-Mono.txt"
cp mincho/package/LICENSE "$LICENCES/Zen-Old-Mincho.txt"
ls -l "$FONTS"
