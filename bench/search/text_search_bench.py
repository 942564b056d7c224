#!/usr/bin/env python3
"""veltrum-cli grep against ripgrep on one large result folder, alternating runs.

A real result of that size takes long to make, so the benchmark builds one
from the fixtures' own decompiled text: it decompiles a few fixture APKs with
veltrum-cli, then repeats their Java (below src/) and smali (below smali*/)
under distinct package names -- copy k goes to the folder v<k>/ and its
`package` line (Java) or `.class` descriptor (smali) names that package --
until there are about 110 MB of Java and 290 MB of smali, as large apps give.
Resources are copied a few times alongside.

For each pattern (a literal, a regular expression, a case-blind literal) it
checks that our hits are ripgrep's (`rg -n -uu --sort path`, the same lines
in the same order), then times `veltrum-cli grep` and `rg -n -uu` (ripgrep's
fastest, unsorted, on every core) in turn, and prints the medians and the
ratio ours / ripgrep (target: at most 1.0).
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

FIXTURES = ["org.dyndns.fules.ck_20.apk", "souch.smsbypass_9.apk", "com.politedroid_6.apk"]
JAVA_BYTES = 110 * 1000 * 1000
SMALI_BYTES = 290 * 1000 * 1000
RESOURCE_COPIES = 20

PATTERNS = [
    ("literal", ["getString"], ["-F", "getString"]),
    ("regex", ["--regex", r"invoke-\w+ \{[vp]\d+, [vp]\d+\}, Landroid/"],
     [r"invoke-\w+ \{[vp]\d+, [vp]\d+\}, Landroid/"]),
    ("ignore-case", ["--ignore-case", "exception"], ["-F", "-i", "exception"]),
]


def seed_files(seed_root):
    """(kind, relative path, text) of every text file in the decompiled results."""
    seeds = []
    for result in sorted(os.listdir(seed_root)):
        outer = os.path.join(seed_root, result)
        if not result.startswith("OutPut_") or not os.path.isdir(outer):
            continue
        inner = os.path.join(outer, result[len("OutPut_"):])
        for folder, _, names in os.walk(inner):
            for name in names:
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, inner)
                with open(path, "rb") as f:
                    data = f.read()
                if b"\0" in data[:8192]:
                    continue
                top = relative.split(os.sep)[0]
                if top == "src" and name.endswith(".java"):
                    seeds.append(("java", os.path.relpath(relative, "src"), data))
                elif top.startswith("smali") and name.endswith(".smali"):
                    seeds.append(("smali", os.path.relpath(relative, top), data))
                else:
                    seeds.append(("res", relative, data))
    return seeds


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_result(root, seeds):
    result = os.path.join(root, "OutPut_large", "large")
    java = [s for s in seeds if s[0] == "java"]
    smali = [s for s in seeds if s[0] == "smali"]
    res = [s for s in seeds if s[0] == "res"]
    written = {"java": 0, "smali": 0, "res": 0}
    copy = 0
    while written["java"] < JAVA_BYTES:
        for _, relative, data in java:
            data = re.sub(rb"^package ", b"package v%d." % copy, data, count=1, flags=re.M)
            write(os.path.join(result, "src", "v%d" % copy, relative), data)
            written["java"] += len(data)
        copy += 1
    copy = 0
    while written["smali"] < SMALI_BYTES:
        folder = "smali" if copy % 3 == 0 else "smali_classes%d" % (copy % 3 + 1)
        for _, relative, data in smali:
            data = re.sub(rb"^(\.class [^\n]*?)L", rb"\1Lv%d/" % copy, data, count=1, flags=re.M)
            write(os.path.join(result, folder, "v%d" % copy, relative), data)
            written["smali"] += len(data)
        copy += 1
    for copy in range(RESOURCE_COPIES):
        for _, relative, data in res:
            target = relative if copy == 0 else os.path.join("assets", "copy%d" % copy, relative)
            write(os.path.join(result, target), data)
            written["res"] += len(data)
    files = sum(len(names) for _, _, names in os.walk(result))
    return result, written, files


def timed(command, cwd):
    with tempfile.TemporaryFile() as sink:
        start = time.perf_counter()
        code = subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, cwd=cwd).returncode
        elapsed = time.perf_counter() - start
    if code not in (0, 1):
        raise RuntimeError(f"{command[0]} failed with status {code}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True, help="path of veltrum-cli")
    parser.add_argument("--fixtures", required=True, help="folder of the fixture APKs")
    parser.add_argument("--rg", default=shutil.which("rg"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--tree", help="keep the result folder here and reuse it on the next run")
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    if not args.rg:
        print("ripgrep (rg) is not installed; nothing to compare with")
        return 1

    root = os.path.abspath(args.tree) if args.tree else tempfile.mkdtemp(prefix="veltrum-grep-bench-")
    try:
        result = os.path.join(root, "OutPut_large", "large")
        if not os.path.isdir(result):
            started = time.perf_counter()
            seed_root = os.path.join(root, "seed")
            os.makedirs(seed_root)
            apks = [os.path.join(args.fixtures, name) for name in FIXTURES]
            subprocess.run([args.cli, "decompile", *apks, "--out", seed_root], stdout=subprocess.DEVNULL, check=True)
            result, written, files = make_result(root, seed_files(seed_root))
            shutil.rmtree(seed_root)
            print(f"result folder made in {time.perf_counter() - started:.0f} s: {files} files, "
                  f"Java {written['java'] / 1e6:.0f} MB, smali {written['smali'] / 1e6:.0f} MB, "
                  f"resources {written['res'] / 1e6:.1f} MB")
        # Both read from the page cache, not the disk.
        subprocess.run([args.rg, "-uu", "-c", "zzzzqqqq", "."], cwd=result, stdout=subprocess.DEVNULL)

        worst = 0.0
        for name, ours_args, rg_args in PATTERNS:
            ours = [args.cli, "grep", *ours_args, "."]
            sorted_rg = [args.rg, "-n", "-uu", "--sort", "path", "--no-heading", "--with-filename", "--color", "never",
                         *rg_args, "."]
            fast_rg = [args.rg, "-n", "-uu", "--no-heading", "--with-filename", "--color", "never", *rg_args, "."]
            ours_out = subprocess.run(ours, cwd=result, capture_output=True).stdout
            rg_out = subprocess.run(sorted_rg, cwd=result, capture_output=True).stdout
            rg_out = rg_out.replace(b"\r\n", b"\n")
            hits = ours_out.count(b"\n")
            if ours_out != rg_out:
                print(f"{name}: MISMATCH: veltrum-cli {hits} lines, ripgrep {len(rg_out.splitlines())} lines")
                return 1
            ours_times, rg_times = [], []
            for _ in range(args.runs):
                ours_times.append(timed(ours, result))
                rg_times.append(timed(fast_rg, result))
            ours_median = statistics.median(ours_times)
            rg_median = statistics.median(rg_times)
            ratio = ours_median / rg_median
            worst = max(worst, ratio)
            print(f"{name:12} {' '.join(ours_args)!r}: {hits} hits, equal to ripgrep's; "
                  f"veltrum-cli grep median {ours_median * 1000:.0f} ms (min {min(ours_times) * 1000:.0f}), "
                  f"rg median {rg_median * 1000:.0f} ms (min {min(rg_times) * 1000:.0f}); "
                  f"ratio {ratio:.2f} (target <= 1.00) {'OK' if ratio <= 1.0 else 'OVER TARGET'}")
        print(f"worst ratio veltrum-cli grep / rg: {worst:.2f}")
        return 0
    finally:
        if not args.tree:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
