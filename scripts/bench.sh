#!/bin/sh
# Installs what is needed, builds the benchmarks in release mode and runs them all.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-bench-deps.sh"
"$ROOT/bench/fetch-data.sh"
BUILD="${TAVELO_BENCH_DIR:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELO_BUILD_TESTS=OFF -DTAVELO_BUILD_BENCH=ON
cmake --build "$BUILD"
for b in "$BUILD"/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done
