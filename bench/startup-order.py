#!/usr/bin/env python3
"""Writes src/startup-order.txt: the program's functions a start runs, which
the link lays out together so that a start maps a few pages of the program
instead of nearly all of it.

    bench/startup-order.py BUILD/src/tavelo [MORE/src/tavelo ...]
    bench/startup-order.py --check BUILD/src/tavelo


Each program (give the Release and the default build: their inlining differs)
runs under callgrind on a private X server and session bus until its first
window has been shown and drawn: a first start, then one with the settings the
first one left, then one that also reads a watched folder of palettes with
everyday names into the library. What runs at the quit that ends each is left
out; what every start runs is listed first, then what each of the later
starts adds, then what only the first start runs. Needs valgrind, Xvfb, dbus-daemon and xdotool.
Re-run it when start-up code changes; names it no longer finds are ignored by
the link, so a stale list costs memory, never correctness.

With --check it writes nothing: it profiles a first start of the program and
says which functions that start ran are missing from the list; it exits with
status 1 when they are more than a few (a start's timing varies what it runs
by a handful), so that a stale list is found where the benchmarks run."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "src", "startup-order.txt")
ENTRY = re.compile(r"^(c?fn|c?ob)=\((\d+)\)(?: (.*))?$")


def executed_functions(profile, program):
    """Names of the functions of `program` that ran, from a callgrind profile."""
    names, objects, ran, current = {}, {}, set(), None
    with open(profile, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = ENTRY.match(line.rstrip("\n"))
            if not match:
                continue
            kind, key, name = match.groups()
            if name and kind in ("fn", "cfn"):
                names[key] = name
            if name and kind in ("ob", "cob"):
                objects[key] = name
            if kind == "ob":
                current = objects.get(key)
            elif kind == "fn" and current == program:
                ran.add(key)
    return {names[key] for key in ran if key in names}


def profile_start(program, work, name):
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        display = ":" + xvfb.stdout.readline().decode().strip()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=work,
                   DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().decode().strip())
        # Settings and caches stay in the scratch folder, whatever the caller's are.
        for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            env[variable] = os.path.join(work, variable.lower())
        env.pop("WAYLAND_DISPLAY", None)
        profile = os.path.join(work, name)
        run = subprocess.Popen(["valgrind", "--tool=callgrind", "--demangle=no",
                                "--callgrind-out-file=" + profile, program],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # The window is mapped under the program's own pid; give it time to draw and
            # to run what a start does right after (a second natively, much longer here).
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(run.pid)],
                           env=env, stdout=subprocess.DEVNULL, timeout=300, check=True)
            time.sleep(30)
            # What ran until now, without what the quit runs: that is never
            # a start's, and would spread the start's functions apart.
            before = set(os.listdir(work))
            subprocess.run(["callgrind_control", "--dump", str(run.pid)], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
            dumped = sorted(set(os.listdir(work)) - before)
            run.send_signal(signal.SIGTERM)
            run.wait(timeout=120)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
        dumps = [os.path.join(work, f) for f in dumped if f.startswith(name + ".")]
        if not dumps:
            sys.exit("callgrind wrote no profile of the start before the quit")
        return dumps[0]
    finally:
        for process in (xvfb, bus):
            process.terminate()
            process.wait()


# Names as people write them, most past ASCII, as bench/EverydayNames.h has them.
WORDS = ["Café crème", "日没", "Закат", "Θάλασσα", "Lagoon", "Crème brûlée", "Ölfarbe", "Coral",
         "Morgenröte", "夕焼け", "Синий", "Ώχρα", "Sand", "Açaí", "Moss", "Éclair"]


def watch_library(work, palettes=48):
    """Writes a folder of GIMP palettes and adds it to the settings the earlier
    starts left, so that the next start lists and reads ahead a library."""
    folder = os.path.join(work, "Palettes")
    os.makedirs(folder, exist_ok=True)
    for p in range(palettes):
        name = f"{WORDS[p % 16]} {p}"
        lines = ["GIMP Palette", f"Name: {name}", "#"]
        for i in range(5 + p % 20):
            v = (p * 2654435761 + i * 40503) & 0xFFFFFF
            lines.append(f"{v >> 16:3d} {(v >> 8) & 0xFF:3d} {v & 0xFF:3d}\t{WORDS[(p + i) % 16]} {i + 1}")
        with open(os.path.join(folder, name + ".gpl"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
    ini = os.path.join(work, "xdg_config_home", "Tavelo", "Tavelo.ini")
    with open(ini, encoding="utf-8") as f:
        lines = f.read().split("\n")
    key = "TaveloPreferences="
    for n, line in enumerate(lines):
        if not line.startswith(key):
            continue
        # The record is a JSON text in a QSettings string: quoted, with \" and \\ escaped.
        record = json.loads(re.sub(r"\\(.)", r"\1", line[len(key) + 1:-1]))
        record["paletteLocations"] = [{"id": str(uuid.uuid4()), "nickname": "Palettes", "path": folder,
                                       "tag": 0, "isEnabled": True, "includesStylesheets": False}]
        text = json.dumps(record, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
        lines[n] = key + '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
        break
    else:
        sys.exit(f"no settings record in {ini}")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def section_names(functions):
    """Input section names of the functions, as -ffunction-sections names them."""
    sections = []
    for name in sorted(functions):
        if not re.match(r"^[A-Za-z_][\w.$]*$", name):
            continue
        # Complete-object constructors and destructors are aliases of the base ones.
        for variant in dict.fromkeys([name, re.sub(r"C1([EI])", r"C2\1", name), name.replace("D1Ev", "D2Ev")]):
            sections.append(".text." + variant)
    return list(dict.fromkeys(sections))


# Functions a start runs that the list may lack before it counts as stale. Two
# profiled starts of one build differ by a few; a list two hours of changes
# behind lacked 14 and cost 0.6 MiB at 3 s.
STALE_AFTER = 6


def listed_sections():
    with open(OUTPUT, encoding="utf-8") as lines:
        return {line.strip() for line in lines if line.startswith(".text.")}


def check(program):
    program = os.path.realpath(program)
    with tempfile.TemporaryDirectory() as work:
        ran = executed_functions(profile_start(program, work, "first"), program)
    listed = listed_sections()
    missing = sorted(name for name in ran
                     if re.match(r"^[A-Za-z_][\w.$]*$", name) and not listed.intersection(section_names({name})))
    print(f"start-up list: a first start ran {len(ran)} functions of the program, "
          f"{len(missing)} of them not in {os.path.relpath(OUTPUT, ROOT)}")
    for name in missing[:12]:
        print("  missing: " + name)
    if len(missing) > STALE_AFTER:
        print("start-up list: stale; rewrite it (CONTRIBUTING.md, Regenerating) before measuring start-up memory")
        return 1
    return 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for tool in ("valgrind", "Xvfb", "dbus-daemon", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed")
    if sys.argv[1] == "--check":
        if len(sys.argv) != 3:
            sys.exit(__doc__)
        sys.exit(check(sys.argv[2]))
    starts = {"first": set(), "second": set(), "library": set()}
    for program in sys.argv[1:]:
        program = os.path.realpath(program)
        with tempfile.TemporaryDirectory() as work:
            for start in starts:
                if start == "library":
                    watch_library(work)
                starts[start] |= executed_functions(profile_start(program, work, start), program)
    # What every start runs comes first, then what a start with settings
    # adds (most starts have them), then the library's reading, then what
    # only the very first start runs: the usual start's code lies together.
    every = starts["first"] & starts["second"] & starts["library"]
    groups = [every, starts["second"], starts["library"], starts["first"]]
    sections = []
    for group in groups:
        sections += section_names(group)
    functions = set().union(*groups)
    lines = ["# The functions a start runs, laid out first by the link; bench/startup-order.py writes it.",
             # Static initialisers all run at start.
             ".text.startup.*"] + list(dict.fromkeys(sections))
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print(f"{len(functions)} functions ({len(every)} in every start), {OUTPUT}")


if __name__ == "__main__":
    main()
