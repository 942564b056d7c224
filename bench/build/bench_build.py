#!/usr/bin/env python3
"""The build job's benchmark: `veltrum-cli build` against the same four
tools chained by a shell script (apktool b, zipalign -p 4, apksigner sign,
apksigner verify), on the same decoded folder, with the same key, in the
same run.  The machine is shared and noisy: the two take turns, each figure
is the median of --runs, and only their ratio means anything.

  ratio = median(veltrum-cli build) / median(shell script)     target <= 1.05

The program runs as a portable copy in a folder of its own, so its tool
folder and its debug key are the benchmark's; a first build, not timed,
makes the key, which both sides then sign with.

usage: bench_build.py --build <build folder> --fixtures <folder of APKs>
                      [--runs R] [--apk <APK>] [--keep <folder>]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

APP = 'org.dyndns.fules.ck_20.apk'
TARGET = 1.05

CHAIN = r'''#!/bin/sh
# What a user types by hand, one tool after another.
set -e
cd "$DATA"
java -Xmx512m -jar apktool.jar b -f -p framework -o "$WORK/unaligned.apk" "$FOLDER"
zipalign -p -f 4 "$WORK/unaligned.apk" "$WORK/aligned.apk"
apksigner sign --ks "$KEYSTORE" --ks-key-alias androiddebugkey --ks-pass "file:$PASSFILE" \
    --out "$WORK/signed.apk" "$WORK/aligned.apk"
apksigner verify -v "$WORK/signed.apk"
mv "$WORK/signed.apk" "$OUT"
'''


def timed(args, env=None):
    start = time.monotonic()
    done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    took = time.monotonic() - start
    if done.returncode != 0:
        sys.exit('failed: %s\n%s' % (' '.join(args), done.stdout.decode(errors='replace')))
    return took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--fixtures', required=True)
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--apk', default=APP)
    parser.add_argument('--keep')
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix='bench_build-')
    os.makedirs(work, exist_ok=True)
    try:
        prog = os.path.join(work, 'prog')
        os.makedirs(prog, exist_ok=True)
        cli = os.path.join(prog, 'veltrum-cli')
        shutil.copy2(os.path.join(args.build, 'bin', 'veltrum-cli'), cli)
        subprocess.run([cli, '--version'], check=True, stdout=subprocess.DEVNULL)
        data = os.path.join(prog, 'Data')

        folder = os.path.join(work, 'app')
        subprocess.run(['java', '-jar', 'apktool.jar', 'd', '-f', '-p', 'framework', '-o', folder,
                        os.path.join(args.fixtures, args.apk)],
                       cwd=data, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)

        ours_out = os.path.join(work, 'ours.apk')
        peer_out = os.path.join(work, 'peer.apk')
        timed([cli, 'build', folder, '--out', ours_out, '--force'])  # makes the debug key
        keystore = os.path.join(prog, 'Keys', 'debug.keystore')
        passfile = os.path.join(work, 'pass')
        with open(passfile, 'w') as f:
            f.write('android\n')
        os.chmod(passfile, 0o600)
        script = os.path.join(work, 'chain.sh')
        with open(script, 'w') as f:
            f.write(CHAIN)
        peer_work = os.path.join(work, 'peer-work')
        os.makedirs(peer_work, exist_ok=True)
        env = dict(os.environ, DATA=data, WORK=peer_work, FOLDER=folder, KEYSTORE=keystore,
                   PASSFILE=passfile, OUT=peer_out)
        timed(['sh', script], env)  # warms the disk cache the same for both

        ours, peer = [], []
        for _ in range(args.runs):
            ours.append(timed([cli, 'build', folder, '--out', ours_out, '--force']))
            peer.append(timed(['sh', script], env))
        for apk in (ours_out, peer_out):
            subprocess.run(['apksigner', 'verify', apk], check=True)
            subprocess.run(['zipalign', '-c', '-p', '4', apk], check=True)

        m_ours, m_peer = statistics.median(ours), statistics.median(peer)
        ratio = m_ours / m_peer
        print('bench_build: %s, %d runs each, medians' % (args.apk, args.runs))
        print('  shell script (apktool b, zipalign, apksigner sign, verify)  %7.3f s' % m_peer)
        print('  veltrum-cli build                                            %7.3f s' % m_ours)
        print('  ratio                                                        %7.3f  (target <= %.2f) %s'
              % (ratio, TARGET, 'met' if ratio <= TARGET else 'NOT MET'))
        print('  runs ours: %s' % ' '.join('%.3f' % t for t in ours))
        print('  runs peer: %s' % ' '.join('%.3f' % t for t in peer))
        return 0 if ratio <= TARGET else 1
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
