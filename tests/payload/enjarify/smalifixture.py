"""Where the built payload lies, and smali fixtures assembled with its smali
(apktool.jar carries it), for the tests that translate hand-written classes."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
DATA = os.path.join(BINARY_DIR, 'payload', 'Data')
APKTOOL = os.path.join(DATA, 'apktool.jar')


def assemble(sources, folder):
    """The dex (bytes) of sources, {name: smali text}, written into folder."""
    paths = []
    for name, text in sources.items():
        paths.append(os.path.join(folder, name + '.smali'))
        with open(paths[-1], 'w') as f:
            f.write(text)
    dex = os.path.join(folder, 'classes.dex')
    r = subprocess.run(['java', '-cp', APKTOOL, 'org.jf.smali.Main', 'a'] + paths + ['-o', dex],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    if r.returncode:
        raise AssertionError('smali failed (%d):\n%s' % (r.returncode, r.stdout[-3000:]))
    with open(dex, 'rb') as f:
        return f.read()
