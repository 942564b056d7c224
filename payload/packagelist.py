"""The list of library packages (Data/libraries.txt) and what it covers,
read the same way by jad, which leaves those classes undecompiled, and by
dex2jar, which translates them without the passes that only make bytecode
easier to read.

A line `!package` takes that package (and every one below it) back out of
the list: the app's own code that happens to lie below a library's package,
as a barcode app's com.google.zxing.client.android below com.google.zxing.
dex2jar writes such lines into the list of one run, from the app's
manifest (own_packages), for jad to read the same list."""

import os


def read_packages(path):
    """The packages of a list file: one dotted name a line, `#` starts a
    comment, blank lines ignored; an exception keeps its `!`.  OSError when
    it cannot be read."""
    packages = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            apart = line.startswith('!')
            line = line.lstrip('!').strip().strip('.')
            if line:
                packages.append('!' + line if apart else line)
    return packages


def _below(package, p):
    return package == p or package.startswith(p + '.')


def in_packages(internal_name, packages):
    """Whether a class (internal name a/b/C) lies in one of the packages or
    below it, and not below one of the list's exceptions: `kotlin` covers
    kotlin.io.FilesKt, not kotlinx.Foo."""
    package = internal_name.rpartition('/')[0].replace('/', '.')
    if not package:
        return False
    listed = False
    for p in packages:
        if p.startswith('!'):
            if _below(package, p[1:]):
                return False
        elif not listed and _below(package, p):
            listed = True
    return listed


def own_packages(manifest, packages):
    """The exceptions a manifest asks of the list: the packages of the app
    (its package attribute, its application class, its activities) that lie
    below a listed package.  Only those related to the app's package count,
    for a merged manifest also names the activities of the libraries
    (com.google.android.gms.common.api.GoogleApiActivity), and a
    MultiDexApplication is no more the app's own than the rest of androidx.
    manifest: (package, [component class names]) as read_manifest gives."""
    app, components = manifest
    if not app:
        return []
    named = [app] + [c.rpartition('.')[0] for c in components]
    own = []
    for p in named:
        if not p or p in own:
            continue
        related = _below(p, app) or _below(app, p)
        if related and in_packages(p.replace('.', '/') + '/X', packages):
            own.append(p)
    return own


def write_list(path, packages, exceptions):
    """Writes a list file for one run, whole or not at all."""
    part = path + '.part'
    with open(part, 'w', encoding='utf-8') as f:
        f.write('# The library packages of this run; `!` lines are the app\'s own below them.\n')
        for p in packages:
            f.write(p + '\n')
        for p in exceptions:
            f.write('!' + p + '\n')
    os.replace(part, path)
