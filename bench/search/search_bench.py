#!/usr/bin/env python3
"""veltrum-cli search against find -iname on one tree, alternating runs.

Makes 200,000 files in 20,000 folders (1% of them APKs) in a temporary
folder, checks that both list the same files, then times both programs in
turn and prints the medians and their ratio (target: at most 1.2).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP_FOLDERS = 200
SUBFOLDERS_EACH = 99          # 200 * (1 + 99) = 20,000 folders
FILES_PER_FOLDER = 10         # 200,000 files
MATCH_EVERY = 100             # 1% match


def make_tree(root):
    count = 0
    matches = 0
    for top in range(TOP_FOLDERS):
        top_path = os.path.join(root, f"group{top:03d}")
        folders = [top_path] + [os.path.join(top_path, f"pkg{sub:02d}") for sub in range(SUBFOLDERS_EACH)]
        for folder in folders:
            os.mkdir(folder)
            for _ in range(FILES_PER_FOLDER):
                if count % MATCH_EVERY == 0:
                    # Both spellings, so that case-blind matching is timed too.
                    name = f"app{count}.apk" if matches % 2 == 0 else f"App{count}.APK"
                    matches += 1
                else:
                    name = f"res{count}.dat"
                fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT, 0o644)
                os.close(fd)
                count += 1
    return count, matches


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True, help="path of veltrum-cli")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()

    root = tempfile.mkdtemp(prefix="veltrum-search-bench-")
    try:
        started = time.perf_counter()
        files, matches = make_tree(root)
        print(f"tree: {files} files in {TOP_FOLDERS * (1 + SUBFOLDERS_EACH)} folders, "
              f"{matches} matching, made in {time.perf_counter() - started:.1f} s")

        ours = [args.cli, "search", root]
        peer = ["find", root, "-iname", "*.apk"]
        ours_rows = subprocess.run(ours, capture_output=True, check=True).stdout.split(b"\n")
        peer_rows = subprocess.run(peer, capture_output=True, check=True).stdout.split(b"\n")
        if sorted(ours_rows) != sorted(peer_rows) or len(ours_rows) != matches + 1:
            print(f"MISMATCH: veltrum-cli {len(ours_rows) - 1} rows, find {len(peer_rows) - 1} rows")
            return 1

        ours_times, peer_times = [], []
        for _ in range(args.runs):
            ours_times.append(timed(ours))
            peer_times.append(timed(peer))
        ours_median = statistics.median(ours_times)
        peer_median = statistics.median(peer_times)
        ratio = ours_median / peer_median
        print(f"veltrum-cli search: median {ours_median * 1000:.1f} ms "
              f"(min {min(ours_times) * 1000:.1f}, max {max(ours_times) * 1000:.1f}) over {args.runs} runs")
        print(f"find -iname:        median {peer_median * 1000:.1f} ms "
              f"(min {min(peer_times) * 1000:.1f}, max {max(peer_times) * 1000:.1f}) over {args.runs} runs")
        print(f"ratio veltrum-cli / find: {ratio:.2f} (target <= 1.20) {'OK' if ratio <= 1.2 else 'OVER TARGET'}")
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
