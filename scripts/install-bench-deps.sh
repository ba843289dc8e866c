#!/bin/sh
# Installs what the build needs and what only the benchmarks use: Google
# Benchmark, OpenCV, whose k-means the picture benchmark compares with ours,
# the X damage extension, by which the start-up benchmark sees the first paint,
# and valgrind and xdotool, with which the start-up list is profiled and checked.
set -eu
exec "$(dirname "$0")/install-deps.sh" libbenchmark-dev libopencv-dev libxcb-damage0-dev valgrind xdotool
