#!/usr/bin/env python3
"""Runs two QUENDRIX binaries on the same whole-run inputs and reports every difference.

    bench/compare_runs.py OLD NEW INPUT_OR_FOLDER...

Each input is in the format of the whole-run fuzz target (fuzz/run_input.h): the command
line, then main.s and further files. Both binaries run it in fresh scratch folders; the exit
status, standard output, standard error and every file left in the folder must be equal.
Inputs: fuzz/corpus/run, fuzz/regressions/run, or programs written by quendrix_fuzz_generate.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def parse_run_input(data):
    newline = data.find(b"\n")
    first = data if newline < 0 else data[:newline]
    args = [b"" if word == b'""' else word
            for word in first.replace(b"\t", b" ").replace(b"\r", b" ").split(b" ") if word]
    rest = b"" if newline < 0 else data[newline + 1:]
    files, name, is_dir, start = [], b"main.s", False, 0
    while True:
        marker, at = -1, start
        while at <= len(rest):
            if (at == 0 or rest[at - 1:at] == b"\n") and rest[at:].startswith(b"@@"):
                marker = at
                break
            following = rest.find(b"\n", at)
            if following < 0:
                break
            at = following + 1
        end = len(rest) if marker < 0 else (0 if marker == 0 else marker - 1)
        files.append((name, rest[start:max(end, start)], is_dir))
        if marker < 0:
            return args, files
        line_end = rest.find(b"\n", marker)
        line = rest[marker:] if line_end < 0 else rest[marker:line_end]
        if line.startswith(b"@@dir "):
            name, is_dir = line[6:], True
        elif line.startswith(b"@@ "):
            name, is_dir = line[3:], False
        else:
            name, is_dir = line[2:], False
        if line_end < 0:
            files.append((name, b"", is_dir))
            return args, files
        start = line_end + 1


def run(binary, args, files):
    folder = tempfile.mkdtemp(prefix="quendrix-compare-")
    try:
        for name, content, is_dir in files:
            if not name or b"/" in name or name in (b".", b".."):
                continue
            path = os.path.join(folder.encode(), name)
            try:
                if is_dir:
                    os.makedirs(path, exist_ok=True)
                else:
                    with open(path, "wb") as out:
                        out.write(content)
            except (OSError, ValueError):
                pass
        try:
            done = subprocess.run([binary] + args, cwd=folder, capture_output=True, timeout=60)
            result = [done.returncode, done.stdout, done.stderr]
        except subprocess.TimeoutExpired:
            result = ["timeout"]
        except (OSError, ValueError):
            result = ["not run"]  # an argument the system cannot pass
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as f:
                        digest = hashlib.sha256(f.read()).hexdigest()
                except OSError:
                    digest = "unreadable"
                result.append((os.path.relpath(path, folder), digest))
        return result
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    inputs = []
    for item in sys.argv[3:]:
        if os.path.isdir(item):
            inputs += [os.path.join(item, name) for name in sorted(os.listdir(item))]
        else:
            inputs.append(item)

    def differs(path):
        with open(path, "rb") as f:
            args, files = parse_run_input(f.read())
        return path if run(old, args, files) != run(new, args, files) else None

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        different = [path for path in pool.map(differs, inputs) if path]
    print(f"{len(inputs)} runs, {len(different)} differ")
    for path in different:
        print("differs:", path)
    sys.exit(1 if different else 0)


if __name__ == "__main__":
    main()
