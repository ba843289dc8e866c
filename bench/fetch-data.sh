#!/bin/sh
# Fetches the large real inputs the benchmarks read into bench/data/ (kept out
# of git) when they are missing: bootstrap's compiled stylesheet, through npm.
set -eu
DATA="$(cd "$(dirname "$0")" && pwd)/data"
mkdir -p "$DATA"

if [ ! -s "$DATA/bootstrap.css" ]; then
    if ! command -v npm >/dev/null 2>&1; then
        echo "fetch-data: npm is missing; the stylesheet benchmark will be skipped" >&2
        exit 0
    fi
    WORK="$(mktemp -d)"
    trap 'rm -rf "$WORK"' EXIT
    (cd "$WORK" && npm pack --silent bootstrap@5.3.3 >/dev/null)
    tar -xzf "$WORK"/bootstrap-5.3.3.tgz -C "$WORK" package/dist/css/bootstrap.css
    mv "$WORK/package/dist/css/bootstrap.css" "$DATA/bootstrap.css"
fi
