#!/bin/sh
# Installs what the build needs and what only the benchmarks use: Google
# Benchmark, and OpenCV, whose k-means the picture benchmark compares with ours.
set -eu
exec "$(dirname "$0")/install-deps.sh" libbenchmark-dev libopencv-dev
