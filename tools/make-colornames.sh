#!/bin/sh
# Regenerates resources/colornames.tsv from the color-name-list package of the
# npm registry: one colour a line, the hex code, a tab, the name.
set -eu
VERSION="${1:-14.51.0}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
npm pack --silent "color-name-list@$VERSION" >/dev/null 2>&1
tar xzf "color-name-list-$VERSION.tgz"
node -e '
const list = require("./package/dist/colornames.json");
const out = list
  .filter(e => /^#[0-9a-fA-F]{6}$/.test(e.hex) && !/[\t\n\r]/.test(e.name))
  .map(e => e.hex.toUpperCase() + "\t" + e.name)
  .join("\n") + "\n";
require("fs").writeFileSync(process.argv[1], out);
' "$ROOT/resources/colornames.tsv"
cp package/LICENSE "$ROOT/resources/Licences/color-name-list.txt"
echo "wrote $(wc -l < "$ROOT/resources/colornames.tsv") names"
