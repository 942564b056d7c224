#!/usr/bin/env python3
"""Assembles Data.zip, the tool folder that the program carries, from the
tools the Debian packages installed (apktool, enjarify, procyon) and our own
launchers.

The archive is reproducible: the same inputs give the same bytes, so the
embedded resource and everything linked against it only change when a tool
or a launcher changes.  Python 3 standard library only.
"""

import argparse
import io
import os
import posixpath
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

# Every entry gets this time stamp; the zip format cannot go below 1980.
FIXED_TIME = (2020, 1, 1, 0, 0, 0)
MODE_DIR = 0o40755
MODE_FILE = 0o100644
MODE_EXEC = 0o100755

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHERS = ("dex2jar.sh", "jad", "jad.py")
# Data files beside the launchers.
DATA_FILES = ("libraries.txt", "packagelist.py", "entrystore.py", "jadcache.py", "appmanifest.py")
# Our driver for Procyon (jad.py runs it): payload/jaddriver/, compiled here.
DRIVER_DIR = os.path.join(HERE, "jaddriver")
DRIVER_MAIN = "org.veltrum.jad.Driver"

SIGNATURE_SUFFIXES = (".SF", ".RSA", ".DSA", ".EC")


class PayloadError(Exception):
    pass


# ---------------------------------------------------------------- manifests

def read_manifest(data):
    """Main section of a jar manifest as a dict (continuation lines joined)."""
    text = data.decode("utf-8", "replace").replace("\r\n", "\n").replace("\r", "\n")
    attrs = {}
    last = None
    for line in text.split("\n"):
        if not line:
            if attrs:
                break  # end of the main section
            continue
        if line.startswith(" ") and last is not None:
            attrs[last] += line[1:]
            continue
        key, _, value = line.partition(":")
        last = key.strip()
        attrs[last] = value.strip()
    return attrs


def jar_manifest(path):
    with zipfile.ZipFile(path) as jar:
        try:
            return read_manifest(jar.read("META-INF/MANIFEST.MF"))
        except KeyError:
            return {}


def resolve_class_path(roots):
    """The jars in roots, then every jar their manifests' Class-Path names,
    transitively; symbolic links resolved, each jar once, order kept."""
    seen = []
    queue = [os.path.realpath(p) for p in roots]
    while queue:
        jar = queue.pop(0)
        if jar in seen:
            continue
        if not os.path.isfile(jar):
            raise PayloadError("missing jar: %s" % jar)
        seen.append(jar)
        for ref in jar_manifest(jar).get("Class-Path", "").split():
            if ref.startswith("file:"):
                ref = ref[len("file:"):]
            target = ref if os.path.isabs(ref) else os.path.join(os.path.dirname(jar), ref)
            queue.append(os.path.realpath(target))
    return seen


# ---------------------------------------------------------------- zip writing

def zip_info(name, mode):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.create_system = 3  # Unix, so readers honour the mode bits below
    info.external_attr = (mode & 0xFFFF) << 16
    if mode & stat.S_IFDIR:
        info.external_attr |= 0x10  # MS-DOS directory flag
    info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
    return info


def write_zip(entries, modes=None):
    """entries: {name: bytes or None for a folder}; written sorted, with every
    parent folder present, fixed time stamps and modes.  Returns the bytes."""
    modes = modes or {}
    names = set(entries)
    for name in list(entries):
        parts = name.rstrip("/").split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folder = "/".join(parts[:i]) + "/"
            if folder not in names:
                names.add(folder)
                entries[folder] = None
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for name in sorted(entries):
            data = entries[name]
            if name.endswith("/"):
                out.writestr(zip_info(name, MODE_DIR), b"")
            else:
                out.writestr(zip_info(name, modes.get(name, MODE_FILE)), data)
    return buf.getvalue()


def is_signature(name):
    upper = name.upper()
    head, _, tail = upper.rpartition("/")
    return head == "META-INF" and tail.endswith(SIGNATURE_SUFFIXES)


def merge_jars(jars, main_class):
    """One runnable jar from several: the first entry of a name wins, service
    files are concatenated, signatures and the old manifests and indexes are
    dropped (a merged jar would fail their checks)."""
    entries = {}
    services = {}
    multi_release = False
    sources = {}
    for jar in jars:
        with zipfile.ZipFile(jar) as src:
            for info in src.infolist():
                name = info.filename
                upper = name.upper()
                if upper == "META-INF/MANIFEST.MF":
                    if read_manifest(src.read(info)).get("Multi-Release", "").lower() == "true":
                        multi_release = True
                    continue
                if upper == "META-INF/INDEX.LIST" or is_signature(name):
                    continue
                if name.startswith("META-INF/services/") and not name.endswith("/"):
                    data = src.read(info)
                    if data and not data.endswith(b"\n"):
                        data += b"\n"
                    services.setdefault(name, []).append(data)
                    continue
                if name in entries:
                    continue
                entries[name] = None if name.endswith("/") else src.read(info)
                sources[name] = jar
    for name, parts in services.items():
        entries[name] = b"".join(parts)
    manifest = "Manifest-Version: 1.0\r\nMain-Class: %s\r\n" % main_class
    if multi_release:
        manifest += "Multi-Release: true\r\n"
    manifest += "Created-By: Veltrum payload recipe\r\n\r\n"
    entries["META-INF/MANIFEST.MF"] = manifest.encode("ascii")

    # The manifest goes first so that JarInputStream readers find it.
    head = ["META-INF/", "META-INF/MANIFEST.MF"]
    entries.setdefault("META-INF/", None)
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for name in head + sorted(n for n in entries if n not in head):
            data = entries[name]
            mode = MODE_DIR if name.endswith("/") else MODE_FILE
            out.writestr(zip_info(name, mode), data or b"")
    return buf.getvalue()


def notice_texts(jars):
    """NOTICE files of the merged jars: only one of each name survives a
    merge, so they are kept together beside the licences."""
    texts = []
    for jar in jars:
        with zipfile.ZipFile(jar) as src:
            for name in sorted(src.namelist()):
                base = posixpath.basename(name).upper()
                if name.upper().startswith("META-INF/") and base.startswith("NOTICE"):
                    texts.append((os.path.basename(jar), src.read(name).decode("utf-8", "replace")))
    return texts


# ---------------------------------------------------------------- Debian packages

def owning_package(path):
    try:
        out = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)],
                             check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as err:
        raise PayloadError("cannot find the package of %s: %s" % (path, err))
    return out.split(":", 1)[0].strip()


def package_version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                              check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def copyright_text(package):
    path = "/usr/share/doc/%s/copyright" % package
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as err:
        raise PayloadError("no licence text for %s: %s" % (package, err))


# ---------------------------------------------------------------- assembly

def framework_apk(framework_res):
    """Only what apktool reads from the framework: its resource table and
    manifest.  The rest of framework-res.apk (drawables) would triple the size."""
    with zipfile.ZipFile(framework_res) as src:
        entries = {name: src.read(name) for name in ("AndroidManifest.xml", "resources.arsc")}
    return write_zip(entries)


def enjarify_files(package_dir):
    files = {}
    for root, dirs, names in os.walk(package_dir):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(names):
            if name.endswith(".py"):
                full = os.path.join(root, name)
                rel = os.path.relpath(full, os.path.dirname(package_dir)).replace(os.sep, "/")
                with open(full, "rb") as f:
                    files["Data/lib/" + rel] = f.read()
    if "Data/lib/enjarify/main.py" not in files:
        raise PayloadError("enjarify package not found in %s" % package_dir)
    return files


def driver_jar(javac, source_dir, class_path):
    """Compiles our driver against Procyon's jars into a jar of fixed bytes
    (javac's output depends only on the sources and the compiler)."""
    sources = []
    for root, dirs, names in os.walk(source_dir):
        dirs.sort()
        sources += [os.path.join(root, n) for n in sorted(names) if n.endswith(".java")]
    if not sources:
        raise PayloadError("no Java sources in %s" % source_dir)
    if not javac:
        raise PayloadError("no javac on the search path (package default-jdk-headless)")
    with tempfile.TemporaryDirectory(prefix="veltrum-jad.") as out:
        cmd = [javac, "--release", "11", "-nowarn", "-Xlint:none", "-encoding", "UTF-8",
               "-cp", os.pathsep.join(class_path), "-d", out] + sources
        done = subprocess.run(cmd, capture_output=True, text=True)
        if done.returncode != 0:
            raise PayloadError("javac failed on %s:\n%s%s" % (source_dir, done.stdout, done.stderr))
        entries = {}
        for root, dirs, names in os.walk(out):
            for n in names:
                full = os.path.join(root, n)
                with open(full, "rb") as f:
                    entries[os.path.relpath(full, out).replace(os.sep, "/")] = f.read()
    entries["META-INF/MANIFEST.MF"] = (
        "Manifest-Version: 1.0\r\nMain-Class: %s\r\nClass-Path: procyon.jar\r\n"
        "Created-By: Veltrum payload recipe\r\n\r\n" % DRIVER_MAIN).encode("ascii")
    return write_zip(entries)


def build(args):
    apktool_roots = sorted(os.path.join(args.apktool_dir, n)
                           for n in os.listdir(args.apktool_dir) if n.endswith(".jar"))
    if not apktool_roots:
        raise PayloadError("no jars in %s" % args.apktool_dir)
    apktool_jars = resolve_class_path(apktool_roots)
    procyon_jars = resolve_class_path([args.procyon_jar])

    entries = {
        "Data/apktool.jar": merge_jars(apktool_jars, "brut.apktool.Main"),
        "Data/lib/procyon.jar": merge_jars(procyon_jars, "com.strobel.decompiler.DecompilerDriver"),
        "Data/framework/1.apk": framework_apk(args.framework_res),
    }
    entries.update(enjarify_files(args.enjarify_dir))
    entries["Data/lib/veltrum-jad.jar"] = driver_jar(args.javac, args.driver_dir, procyon_jars)
    modes = {}
    for name in LAUNCHERS:
        with open(os.path.join(args.launcher_dir, name), "rb") as f:
            entries["Data/" + name] = f.read()
        modes["Data/" + name] = MODE_EXEC
    for name in DATA_FILES:
        with open(os.path.join(args.launcher_dir, name), "rb") as f:
            entries["Data/" + name] = f.read()

    # Licences: one copyright file per bundled Debian package, and a NOTICE
    # that says which package went where.
    bundled = [("Data/apktool.jar", apktool_jars), ("Data/lib/procyon.jar", procyon_jars),
               ("Data/framework/1.apk", [args.framework_res])]
    packages = {}
    notice = ["Third-party software in this folder, taken from Debian packages.",
              "Each package's licence is in lib/LICENSE-<package>.txt.", ""]
    for target, sources in bundled:
        notice.append("%s:" % target)
        for src in sources:
            pkg = owning_package(src)
            packages[pkg] = True
            notice.append("  %s (Debian package %s %s)" % (os.path.basename(src), pkg, package_version(pkg)))
        notice.append("")
    # enjarify is our own copy of Debian's package (payload/enjarify/README.md),
    # so its licence travels from there rather than from dpkg.
    with open(os.path.join(os.path.dirname(args.enjarify_dir), "COPYRIGHT"), "rb") as f:
        entries["Data/lib/LICENSE-enjarify.txt"] = f.read()
    notice += ["Data/lib/enjarify/:",
               "  Veltrum's copy of Debian package enjarify 1:1.0.3-5 (upstream 1.0.3), with our changes",
               ""]
    for pkg in sorted(packages):
        entries["Data/lib/LICENSE-%s.txt" % pkg] = copyright_text(pkg)
    for jar, text in notice_texts(apktool_jars + procyon_jars):
        notice += ["---- NOTICE of %s ----" % jar, text.rstrip("\n"), ""]
    entries["Data/lib/NOTICE"] = ("\n".join(notice) + "\n").encode("utf-8")

    return write_zip(entries, modes)


def unpack(archive, folder):
    """The tree the installer would make: Data/ under folder, modes applied."""
    target = os.path.join(folder, "Data")
    if os.path.isdir(target):
        shutil.rmtree(target)
    with zipfile.ZipFile(archive) as src:
        for info in src.infolist():
            path = os.path.join(folder, *info.filename.rstrip("/").split("/"))
            mode = (info.external_attr >> 16) & 0o777
            if info.is_dir():
                os.makedirs(path, exist_ok=True)
            else:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(src.read(info))
            os.chmod(path, mode or (0o755 if info.is_dir() else 0o644))


def write_atomically(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".Data.zip.")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv=None):
    p = argparse.ArgumentParser(description="Assemble the Data.zip tool payload.")
    p.add_argument("--output", required=True, help="Data.zip to write")
    p.add_argument("--unpack", help="also unpack the archive into this folder (gives <folder>/Data)")
    p.add_argument("--stamp", help="file to touch when done (for build systems)")
    p.add_argument("--launcher-dir", default=HERE)
    p.add_argument("--apktool-dir", default="/usr/share/apktool")
    p.add_argument("--procyon-jar", default="/usr/share/java/procyon-decompiler.jar")
    p.add_argument("--enjarify-dir",
                   default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "enjarify", "enjarify"))
    p.add_argument("--driver-dir", default=DRIVER_DIR, help="sources of our Procyon driver")
    p.add_argument("--javac", default=shutil.which("javac"))
    p.add_argument("--framework-res", default="/usr/share/android-framework-res/framework-res.apk")
    args = p.parse_args(argv)
    try:
        data = build(args)
        write_atomically(args.output, data)
        if args.unpack:
            unpack(args.output, args.unpack)
        if args.stamp:
            with open(args.stamp, "w") as f:
                f.write("%d\n" % len(data))
    except (PayloadError, OSError, zipfile.BadZipFile) as err:
        print("build_payload: %s" % err, file=sys.stderr)
        return 1
    print("build_payload: wrote %s (%d bytes)" % (args.output, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
