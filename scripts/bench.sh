#!/bin/sh
# Installs what is needed, builds the benchmarks in release mode and runs them all.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-bench-deps.sh"
"$ROOT/bench/fetch-data.sh"
BUILD="${TAVELO_BENCH_DIR:-$ROOT/build-bench}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELO_BUILD_TESTS=OFF -DTAVELO_BUILD_BENCH=ON
cmake --build "$BUILD"
# The screen sampler's programs show a window over the whole screen and take
# the input, and the Library window's program is typed into through the X
# server: on a private X server of 1920 x 1080 when Xvfb is there.
on_x() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        "$@"
        return
    fi
    displayfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
    xpid=$!
    tries=0
    while [ ! -s "$displayfile" ] && [ "$tries" -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    xstatus=0
    if [ -s "$displayfile" ]; then
        DISPLAY=":$(cat "$displayfile")" QT_QPA_PLATFORM=xcb "$@" || xstatus=$?
    else
        "$@" || xstatus=$?
    fi
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    rm -f "$displayfile"
    return "$xstatus"
}

# A program that fails or crashes is reported, and the rest still run.
failed=""
# A stale start-up list costs start-up memory; it is found here, where that
# memory is measured, not by a later measurement.
echo "== start-up list"
if command -v valgrind >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 &&
    command -v dbus-daemon >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1; then
    "$ROOT/bench/startup-order.py" --check "$BUILD/src/tavelo" || failed="$failed src/startup-order.txt"
else
    echo "!! the start-up list is not checked: it needs valgrind, Xvfb, dbus-daemon and xdotool"
    failed="$failed src/startup-order.txt"
fi
for b in "$BUILD"/bench/bench_*; do
    # Programs only: the build keeps folders of generated code beside them.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    status=0
    case "$(basename "$b")" in
    bench_sampler | bench_librarywindow | bench_librarywidgets) on_x "$b" "$@" || status=$? ;;
    *) "$b" "$@" || status=$? ;;
    esac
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
