#!/usr/bin/env python3
"""Whole runs of both programs side by side with ripgrep and cat.

Builds a data directory in a temporary place: every book's text (its closing
26 removed) repeated --repeats times. Then, in interleaved rounds, runs for
each phrase the short and the extended edition (keys on a pipe, the screen
to a file), one thread of ripgrep (`rg -j1 --count-matches -F PHRASE *.txt`)
and `cat *.txt > /dev/null`, and prints the median wall time of each, the
ratios to rg and cat, and the peak resident memory of the programs; then how
far the rounds scattered (first to third quartile). With --before DIR, the
programs built there run in the same rounds, and their times and ratios
follow on a line of their own.

The data directory also gets a forms index (slownik/formy.txt): the one
that the build's `ntsearch-import --index` makes with its dictionary, or
without one every word type of the text as its own lemma, as big as a real
index. Each phrase is searched with --forms by both editions in the same
rounds: their times and ratios to cat follow on a line of their own
("forms"). The programs of --before are not run with --forms.

With --big MB, the first book is instead made about MB megabytes long (the
others stay as they are) and only the peak memory of each run is reported.

Usage: bench/compare.py [--build DIR] [--before DIR] [--corpus DIR] [--repeats N] [--rounds N] [--big MB]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from books import new_testament

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHRASES = ["Jezus", "i", "qqq"]


def make_data(corpus, repeats, big_mb, build):
    data = tempfile.mkdtemp(prefix="ntsearch-compare-")
    for k, name in enumerate(row["file"] for row in new_testament()):
        with open(os.path.join(corpus, name + ".txt"), "rb") as f:
            text = f.read()
        if text.endswith(b"\x1a"):
            text = text[:-1]
        copies = repeats
        if big_mb:
            copies = max(1, big_mb * 1024 * 1024 // len(text)) if k == 0 else 1
        with open(os.path.join(data, name + ".txt"), "wb") as f:
            for _ in range(copies):
                f.write(text)
    os.makedirs(os.path.join(data, "slownik", "dat"))
    os.makedirs(os.path.join(data, "slownik", "wrs"))
    importer = os.path.join(build, "ntsearch-import")
    made = os.access(importer, os.X_OK) and subprocess.run(
        [importer, "--index", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if made:
        print("forms index: made by ntsearch-import --index")
    else:
        write_forms_index(data)
        print("forms index: every word type its own lemma (no dictionary in the build)")
    return data


def is_letter(byte):
    """A letter of code page 852, as the programs take words: a Latin letter."""
    c = bytes([byte]).decode("cp852")
    return ("A" <= c <= "Z") or ("a" <= c <= "z") or ("\u00c0" <= c <= "\u017f" and c not in "\u00d7\u00f7")


def lower_byte(byte):
    """The small letter of a code page 852 byte, or the byte."""
    c = bytes([byte]).decode("cp852").lower()
    try:
        return c.encode("cp852")[0] if len(c) == 1 else byte
    except UnicodeEncodeError:
        return byte


def write_forms_index(data):
    """slownik/formy.txt for the books in data: each word type its own lemma.
    The words are every run of letters of the files (titles and headings
    too, which only adds lines); the header holds each book's size and time."""
    letters = bytes(b for b in range(256) if is_letter(b))
    word = re.compile(b"[" + re.escape(letters) + b"]+")
    types = set()
    stamps = []
    for name in (row["file"] for row in new_testament()):
        path = os.path.join(data, name + ".txt")
        with open(path, "rb") as f:
            text = f.read()
        for w in set(word.findall(text)):
            types.add(bytes(lower_byte(b) for b in w))
        info = os.stat(path)
        stamps.append(f"{name}.txt {info.st_size} {int(info.st_mtime)}".encode())
    lines = [b"\t".join([b"ntsearch forms index 1", b"dictionary bench"] + stamps)]
    lines += [t + b"\t" + t + b" dictionary" for t in sorted(types)]
    with open(os.path.join(data, "slownik", "formy.txt"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))


def run(argv, data, keys=None, stdout=subprocess.DEVNULL, ok=(0,)):
    """Wall seconds of one run."""
    for sub, ext in (("dat", ".dat"), ("wrs", ".wrs")):
        path = os.path.join(data, "slownik", sub, "wynik" + ext)
        if os.path.exists(path):
            os.remove(path)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=data, stdin=subprocess.PIPE if keys else subprocess.DEVNULL,
                            stdout=stdout, stderr=subprocess.DEVNULL)
    if keys:
        proc.stdin.write(keys)
        proc.stdin.close()
    _, status = os.waitpid(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode not in ok:
        sys.exit(f"{argv[0]} exited with {proc.returncode}")
    return seconds


def peak_kib(argv, data, keys):
    """Peak resident KiB of one run, measured by /usr/bin/time: a small
    parent, whose own memory the child's count would otherwise include."""
    report = os.path.join(data, ".peak")
    run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, data, keys)
    with open(report) as f:
        return int(f.read().split()[-1])


def commands(build, data, phrase, before=None):
    books = sorted(n for n in os.listdir(data) if n.endswith(".txt"))
    keys = phrase.encode() + b"\rwynik\r\r"
    cmds = {
        "short": ([os.path.join(build, "ntsearch-short")], keys),
        "extended": ([os.path.join(build, "ntsearch")], keys),
        "rg": (["rg", "-j1", "--count-matches", "-F", phrase] + books, None),  # exits with 1 on no match
        "cat": (["sh", "-c", "cat *.txt > /dev/null"], None),
    }
    cmds["forms short"] = ([os.path.join(build, "ntsearch-short"), "--forms"], keys)
    cmds["forms extended"] = ([os.path.join(build, "ntsearch"), "--forms"], keys)
    if before:
        cmds["short before"] = ([os.path.join(before, "ntsearch-short")], keys)
        cmds["extended before"] = ([os.path.join(before, "ntsearch")], keys)
    return cmds


def shown_count(build, data, phrase, program):
    argv, keys = commands(build, data, phrase)[program]
    screen = os.path.join(data, ".screen")
    with open(screen, "wb") as out:
        run(argv, data, keys, out)
    with open(screen, "rb") as f:
        found = re.findall(rb"wystepuje w NT (\d+) razy", f.read())
    return found[-1].decode() if found else "?"


def compare(build, data, rounds, before):
    size = sum(os.path.getsize(os.path.join(data, n)) for n in os.listdir(data) if n.endswith(".txt"))
    print(f"data: {size / 1e6:.1f} MB; median of {rounds} interleaved rounds, milliseconds")
    print(f"{'phrase':8} {'build':7} {'hits':>8} {'short':>8} {'extended':>9} {'rg':>7} {'cat':>7} "
          f"{'short/rg':>9} {'ext/rg':>7} {'short/cat':>10} {'ext/cat':>8} {'peak KiB':>9}")
    spreads = []
    for phrase in PHRASES:
        cmds = commands(build, data, phrase, before)
        times = {name: [] for name in cmds}
        for name, (argv, keys) in cmds.items():  # warm the page cache and the binaries
            run(argv, data, keys, ok=(0, 1) if name == "rg" else (0,))
        for _ in range(rounds):
            for name, (argv, keys) in cmds.items():
                times[name].append(run(argv, data, keys, ok=(0, 1) if name == "rg" else (0,)) * 1000)
        m = {name: statistics.median(t) for name, t in times.items()}
        hits = shown_count(build, data, phrase, "short")
        form_hits = shown_count(build, data, phrase, "forms short")
        for label, suffix in (("after", ""), ("before", " before")) if before else (("", ""),):
            short, extended = m["short" + suffix], m["extended" + suffix]
            peak = max(peak_kib(cmds[name + suffix][0], data, keys) for name in ("short", "extended")
                       for keys in [cmds[name + suffix][1]])
            print(f"{phrase:8} {label:7} {hits:>8} {short:8.1f} {extended:9.1f} {m['rg']:7.1f} {m['cat']:7.1f} "
                  f"{short / m['rg']:9.2f} {extended / m['rg']:7.2f} "
                  f"{short / m['cat']:10.2f} {extended / m['cat']:8.2f} {peak:9d}")
        short, extended = m["forms short"], m["forms extended"]
        peak = max(peak_kib(cmds[name][0], data, cmds[name][1]) for name in ("forms short", "forms extended"))
        print(f"{phrase:8} {'forms':7} {form_hits:>8} {short:8.1f} {extended:9.1f} {m['rg']:7.1f} {m['cat']:7.1f} "
              f"{short / m['rg']:9.2f} {extended / m['rg']:7.2f} "
              f"{short / m['cat']:10.2f} {extended / m['cat']:8.2f} {peak:9d}")
        spreads.append((phrase, {name: quartiles(t) for name, t in times.items()}))
    # How far the rounds scattered: a neighbour's load moves whole runs.
    print("first to third quartile of the rounds, milliseconds")
    for phrase, q in spreads:
        print(f"{phrase:8} " + "  ".join(f"{name} {low:.1f}-{high:.1f}" for name, (low, high) in q.items()))


def quartiles(times):
    if len(times) < 2:
        return times[0], times[0]
    q = statistics.quantiles(times, n=4)
    return q[0], q[2]


def peak_memory(build, data, before):
    size = max(os.path.getsize(os.path.join(data, n)) for n in os.listdir(data) if n.endswith(".txt"))
    print(f"largest book: {size / 1e6:.0f} MB; peak resident memory, KiB")
    for phrase in PHRASES:
        cmds = commands(build, data, phrase, before)
        row = []
        for name in ("short", "extended", "short before", "extended before"):
            if name in cmds:
                argv, keys = cmds[name]
                row.append(f"{name} {peak_kib(argv, data, keys)} KiB")
        print(f"{phrase:8} " + "   ".join(row))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", default=None, metavar="DIR", help="programs to compare with, built earlier")
    parser.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "corpus", "gdanska"))
    parser.add_argument("--repeats", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--big", type=int, default=0, metavar="MB")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    before = os.path.abspath(args.before) if args.before else None
    for directory in (build, before) if before else (build,):
        for program in ("ntsearch", "ntsearch-short"):
            if not os.access(os.path.join(directory, program), os.X_OK):
                sys.exit(f"{program} is not built in {directory}")
    if not shutil.which("rg"):
        sys.exit("ripgrep (rg) is not installed")
    data = make_data(os.path.abspath(args.corpus), args.repeats, args.big, build)
    try:
        if args.big:
            peak_memory(build, data, before)
        else:
            compare(build, data, args.rounds, before)
    finally:
        shutil.rmtree(data)


if __name__ == "__main__":
    main()
