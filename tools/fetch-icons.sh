#!/bin/sh
# Copies the interface symbols the program uses from the lucide-static package
# of the npm registry (ISC) into resources/Icons/Symbols/, with its licence.
# Symbol names map to these files in src/Views/Kit/SymbolImage.cpp; add a file here
# and a row there together.
set -eu
VERSION="${1:-1.87.0}"
ICONS="pipette hash image library chevron-down move-diagonal-2 list grid-3x3 eye plus palette x share files contrast copy trash-2 arrow-left-right arrow-up-down check"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/resources/Icons/Symbols"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
npm pack --silent "lucide-static@$VERSION" >/dev/null
tar xzf "lucide-static-$VERSION.tgz"
mkdir -p "$OUT" "$ROOT/resources/Licences"
for name in $ICONS; do
    cp "package/icons/$name.svg" "$OUT/$name.svg"
done
cp package/LICENSE "$ROOT/resources/Licences/Lucide.txt"
ls -l "$OUT"
