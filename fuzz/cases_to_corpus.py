#!/usr/bin/env python3
"""Turns the end-to-end cases into seed inputs of the whole-run fuzz target.

Usage: cases_to_corpus.py OUTPUT_FOLDER CASE_FILE...

Each case becomes one input in the format of run_input.h: its command line, then its files.
Cases whose files are larger than the fuzzer's input limit are left out.
"""
import os
import re
import sys

MAX_INPUT = 64 * 1024


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1")
            i += 1
            continue
        i += 1
        e = text[i]
        if e in "trn0\\":
            out += {"t": b"\t", "r": b"\r", "n": b"\n", "0": b"\0", "\\": b"\\"}[e]
            i += 1
        elif e == "x":
            out.append(int(text[i + 1:i + 3], 16))
            i += 3
        elif e == "{":
            close = text.index("}", i)
            count = int(text[i + 1:close])
            out += text[close + 1].encode("latin-1") * min(count, MAX_INPUT + 1)
            i = close + 2
        else:
            raise ValueError("unknown escape \\" + e)
    return bytes(out)


def split_args(text):
    return [a if a else '""' for a in re.findall(r'"([^"]*)"|(\S+)', text) for a in [a[0] or a[1]]]


def is_directive(line):
    return bool(line) and (line[0].isalpha() or line.startswith("==="))


def parse(path):
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    cases = []
    i = 0

    def text_block(eol):
        nonlocal i
        content = b""
        while i < len(lines) and not is_directive(lines[i]):
            line = lines[i]
            if line.startswith("|"):
                body = line[2:] if line[1:2] == " " else line[1:]
                content += unescape(body) + eol
            i += 1
        return content

    def hex_block():
        nonlocal i
        content = bytearray()
        while i < len(lines) and not is_directive(lines[i]):
            body = lines[i].split("#")[0]
            content += bytes(int(w, 16) for w in body.split())
            i += 1
        return bytes(content)

    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("==="):
            cases.append({"title": line[3:].strip(), "args": [], "files": []})
        elif not cases or not is_directive(line):
            continue
        elif line.startswith("args:"):
            cases[-1]["args"] = split_args(line[5:])
        elif line.startswith("file ") and line.endswith(":"):
            plan = line[5:-1]
            flags = ""
            if " (" in plan:
                plan, flags = plan.split(" (", 1)
            content = text_block(b"\r\n" if "crlf" in flags else b"\n")
            if "no newline" in flags and content:
                content = content[:-1]
            cases[-1]["files"].append((plan, content, False))
        elif line.startswith("bytes ") and line.endswith(":"):
            cases[-1]["files"].append((line[6:-1], hex_block(), False))
        elif line.startswith("fill "):
            name, size, byte = line[5:].split()[:3]
            size = int(size, 16) if size.startswith("0x") else int(size)
            if size > MAX_INPUT:
                cases[-1]["too_big"] = True
                continue
            content = bytes(k & 0xFF for k in range(size)) if byte == "ramp" else bytes([int(byte, 16)]) * size
            cases[-1]["files"].append((name, content, False))
        elif line.startswith("dir "):
            cases[-1]["files"].append((line[4:].strip(), b"", True))
    return cases


def render(case):
    out = " ".join(case["args"]).encode("latin-1") + b"\n"
    files = case["files"]
    main = [f for f in files if f[0] == "main.s" and not f[2]]
    rest = [f for f in files if not (f[0] == "main.s" and not f[2])]
    if main:
        out += main[-1][1]
    for name, content, is_dir in rest:
        out += b"\n@@dir " + name.encode("latin-1") if is_dir else b"\n@@ " + name.encode("latin-1") + b"\n" + content
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    written = 0
    for path in sys.argv[2:]:
        stem = os.path.splitext(os.path.basename(path))[0]
        for n, case in enumerate(parse(path), 1):
            if case.get("too_big"):
                continue
            data = render(case)
            if len(data) > MAX_INPUT:
                continue
            with open(os.path.join(folder, "e2e-%s-%03d" % (stem, n)), "wb") as f:
                f.write(data)
            written += 1
    print("wrote %d inputs" % written)


if __name__ == "__main__":
    main()
