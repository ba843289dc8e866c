#!/usr/bin/env python3
"""The instructions of each frame of bench_palettewindow under callgrind.

Run the benchmark with each frame dumped on its own, then this on the dumps:

    valgrind --tool=callgrind --collect-atstart=no \\
        --callgrind-out-file=/tmp/frames/cg.%p build-bench/bench/bench_palettewindow \\
        --benchmark_filter='ByKey'
    bench/callgrind-frames.py /tmp/frames

A change is every frame dumped up to its "after the frames" dump; each line
gives a change's frames in millions of instructions, the slowest, and the
work after the last frame. The last lines give the slowest frame of all.
"""
import glob
import os
import re
import sys


def dumps(folder):
    found = []
    for path in glob.glob(os.path.join(folder, "*")):
        match = re.search(r"\.(\d+)$", path)
        # The profile written at the program's end has no part number.
        if match and re.search(r"\.\d+\.\d+$", path):
            found.append((int(match.group(1)), path))
    return [path for _, path in sorted(found)]


def read(path):
    trigger, total = "", 0
    with open(path, errors="replace") as profile:
        for line in profile:
            if line.startswith("desc: Trigger:"):
                trigger = line.split("Trigger:", 1)[1].strip()
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
    return trigger, total


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    changes, frames = [], []
    for path in dumps(sys.argv[1]):
        trigger, total = read(path)
        if "after the frames" in trigger:
            changes.append((frames, total))
            frames = []
        else:
            frames.append(total)
    if not changes:
        sys.exit("no change was dumped in " + sys.argv[1])
    slowest = 0
    for number, (frames, after) in enumerate(changes):
        top = max(frames, default=0)
        slowest = max(slowest, top)
        listed = " ".join("%.2f" % (f / 1e6) for f in frames)
        print("change %d: frames %s | slowest %.2f M | after the frames %.2f M" % (number, listed, top / 1e6, after / 1e6))
    print("changes: %d, frames: %d, slowest frame: %.2f M instructions"
          % (len(changes), sum(len(f) for f, _ in changes), slowest / 1e6))


if __name__ == "__main__":
    main()
