#!/usr/bin/env python3
"""Syntax-checks with clang++ the compile units that hold the given sources.

The ThreadSanitizer build uses clang, which refuses some code gcc accepts (a
structured binding captured by reference, say). Run from the project root
after a build:

    scripts/clang-check.py FILE.cpp ...    the units that hold these files
    scripts/clang-check.py                 the units of the .cpp files changed since HEAD
    scripts/clang-check.py --all           every unit

A unity batch holds several files, so a file is checked with its batch-mates.
Reads BUILD/compile_commands.json (BUILD is `build`, or --build DIR). Prints
each error; exits 1 when any unit fails.
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def changed_sources():
    out = subprocess.run(['git', 'status', '--porcelain', '--untracked-files=all'],
                         capture_output=True, text=True, check=True).stdout
    return [line[3:].split(' -> ')[-1] for line in out.splitlines() if line.endswith('.cpp')]


def holds(entry, wanted):
    name = entry['file']
    if name in wanted:
        return True
    if 'Unity' in name and os.path.exists(name):
        with open(name, errors='replace') as unit:
            text = unit.read()
        return any(f'"{each}"' in text for each in wanted)
    return False


def clang_command(entry, scratch, number):
    args = shlex.split(entry['command'])
    out = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ('-o', '-MF', '-MT', '-MQ'):
            i += 2
            continue
        # gcc's precompiled header is no use to clang: include the header itself.
        if arg == '-include' and args[i + 1].endswith('cmake_pch.hxx'):
            copy = os.path.join(scratch, f'pch{number}.hxx')
            shutil.copyfile(args[i + 1], copy)
            out += ['-include', copy]
            i += 2
            continue
        if arg in ('-c', '-MD', '-MMD', '-Winvalid-pch') or arg.endswith('ccache'):
            i += 1
            continue
        out.append(arg)
        i += 1
    # The compiler may come after ccache; the first remaining word is it.
    out[0] = 'clang++'
    return out + ['-fsyntax-only', '-w']


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default='build')
    parser.add_argument('--all', action='store_true')
    parser.add_argument('files', nargs='*')
    options = parser.parse_args()

    database = os.path.join(options.build, 'compile_commands.json')
    if not os.path.exists(database):
        sys.exit(f'{database} not found: configure and build first')
    with open(database) as f:
        entries = json.load(f)
    if options.all:
        units = entries
    else:
        wanted = {os.path.abspath(f) for f in (options.files or changed_sources())}
        if not wanted:
            print('nothing to check')
            return 0
        units = [e for e in entries if holds(e, wanted)]
        found = {e['file'] for e in units}
        missing = [f for f in wanted if f not in found and not any(holds(e, {f}) for e in units)]
        for f in missing:
            print(f'not in any compile unit: {f}', file=sys.stderr)

    scratch = tempfile.mkdtemp()

    def run(numbered):
        number, entry = numbered
        done = subprocess.run(clang_command(entry, scratch, number), cwd=entry['directory'],
                              capture_output=True, text=True)
        return entry['file'], done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for name, code, errors in pool.map(run, enumerate(units)):
            if code:
                failed += 1
                print(f'{name}:')
                print('\n'.join(line for line in errors.splitlines() if 'error' in line))
    shutil.rmtree(scratch, ignore_errors=True)
    print(f'{len(units)} units checked, {failed} refused by clang')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
