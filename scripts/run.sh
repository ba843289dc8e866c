#!/bin/sh
# Installs what is needed, builds Tavelo and starts it; arguments are files to open.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="${TAVELO_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja
cmake --build "$BUILD" --target tavelo
exec "$BUILD/src/tavelo" "$@"
