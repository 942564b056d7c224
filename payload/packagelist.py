"""The list of library packages (Data/libraries.txt) and what it covers,
read the same way by jad, which leaves those classes undecompiled, and by
dex2jar, which translates them without the passes that only make bytecode
easier to read."""


def read_packages(path):
    """The packages of a list file: one dotted name a line, `#` starts a
    comment, blank lines ignored.  OSError when it cannot be read."""
    packages = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip().strip('.')
            if line:
                packages.append(line)
    return packages


def in_packages(internal_name, packages):
    """Whether a class (internal name a/b/C) lies in one of the packages or
    below it: `kotlin` covers kotlin.io.FilesKt, not kotlinx.Foo."""
    package = internal_name.rpartition('/')[0].replace('/', '.')
    if not package:
        return False
    for p in packages:
        if package == p or package.startswith(p + '.'):
            return True
    return False
