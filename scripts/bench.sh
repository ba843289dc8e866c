#!/bin/sh
# Installs what is needed, builds the benchmarks in release mode and runs them all.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-bench-deps.sh"
"$ROOT/bench/fetch-data.sh"
BUILD="${TAVELO_BENCH_DIR:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELO_BUILD_TESTS=OFF -DTAVELO_BUILD_BENCH=ON
cmake --build "$BUILD"
# A program that fails or crashes is reported, and the rest still run.
failed=""
for b in "$BUILD"/bench/bench_*; do
    # Programs only: the build keeps folders of generated code beside them.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    status=0
    "$b" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "!! $(basename "$b") failed (exit status $status)"
        failed="$failed $(basename "$b")"
    fi
done
if [ -n "$failed" ]; then
    echo "== failed:$failed"
    exit 1
fi
echo "== every benchmark program ran to the end"
