#!/bin/sh
# Copies the interface symbols the program uses from the lucide-static package
# of the npm registry (ISC) into resources/Icons/Symbols/, with its licence.
# Symbol names map to these files in src/Views/Kit/Images/SymbolImage.cpp; add a file here
# and a row there together.
set -eu
VERSION="${1:-1.87.0}"
ICONS="pipette hash image library chevron-down move-diagonal-2 list grid-3x3 eye plus palette x share files contrast copy trash-2 arrow-left-right arrow-up-down info circle-arrow-down settings app-window save save-all undo-2 redo-2 fold-vertical unfold-vertical arrow-right-to-line arrow-left-to-line circle-question-mark keyboard square-plus circle-plus copy-plus blend code-xml folder circle-minus search refresh-cw folder-plus folder-cog columns-2 list-ordered text-cursor-input a-arrow-up a-arrow-down bold type arrow-up-right archive hexagon check chevron-right chevron-up chevron-left rotate-cw sliders-horizontal settings-2 triangle-alert minimize-2 layers"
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
