#!/bin/sh
# Installs what is needed, builds everything and runs every test.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="${TAVELO_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DTAVELO_BUILD_TESTS=ON
cmake --build "$BUILD"
JOBS="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
