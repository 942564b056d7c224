#!/usr/bin/env python3
"""First and second start of veltrum-cli (which installs the tool payload
beside itself) against `unzip -q Data.zip` of the same archive, measured in
the same run. Prints medians and ratios."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, cwd):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command[0], done.returncode, done.stderr.decode(errors="replace")))
    return elapsed, done


def tree(folder):
    found = set()
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            found.add((os.path.relpath(path, folder), os.path.getsize(path) if os.path.isfile(path) else -1))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--archive", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    if shutil.which("unzip") is None:
        sys.exit("unzip (the peer) is not installed")

    first, second, peer = [], [], []
    with tempfile.TemporaryDirectory(prefix="veltrum-bench-install-") as scratch:
        for run in range(args.runs):
            home = os.path.join(scratch, "cli-%d" % run)
            elsewhere = os.path.join(scratch, "cwd-%d" % run)
            unzipped = os.path.join(scratch, "unzip-%d" % run)
            for folder in (home, elsewhere, unzipped):
                os.makedirs(folder)
            cli = os.path.join(home, "veltrum-cli")
            shutil.copy2(args.cli, cli)
            shutil.copy2(args.archive, os.path.join(unzipped, "Data.zip"))

            elapsed, done = timed([cli, "--version"], elsewhere)
            if done.stderr or not os.path.isdir(os.path.join(home, "Data")):
                sys.exit("first start did not install: %s" % done.stderr.decode(errors="replace"))
            first.append(elapsed)
            second.append(timed([cli, "--version"], elsewhere)[0])
            peer.append(timed(["unzip", "-q", "Data.zip"], unzipped)[0])

            if run == 0:
                os.remove(os.path.join(unzipped, "Data.zip"))
                if tree(os.path.join(home, "Data")) != tree(os.path.join(unzipped, "Data")):
                    sys.exit("veltrum-cli and unzip unpacked different trees")
            shutil.rmtree(home)
            shutil.rmtree(unzipped)

    size = os.path.getsize(args.archive)
    m_first, m_second, m_peer = (statistics.median(x) for x in (first, second, peer))
    print("install benchmark: Data.zip %.1f MB, median of %d runs" % (size / 1e6, args.runs))
    print("  veltrum-cli first start (writes Data.zip, unpacks, deletes): %8.1f ms" % (m_first * 1e3))
    print("  veltrum-cli second start (Data present):                     %8.1f ms" % (m_second * 1e3))
    print("  peer: unzip -q Data.zip:                                     %8.1f ms" % (m_peer * 1e3))
    print("  ratio first start / unzip:  %.2f" % (m_first / m_peer))
    print("  ratio second start / unzip: %.2f" % (m_second / m_peer))


if __name__ == "__main__":
    main()
