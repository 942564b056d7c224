#!/usr/bin/env python3
"""jad [-o] [-r] [-s<ext>] [-d<dir>] [-t<seconds>] [-x<listfile>] [-c<cache folder>] <folder>/**/*.class

The jad command line in front of the Procyon decompiler (lib/procyon.jar and
our driver lib/veltrum-jad.jar beside this file; `jad` is the sh entry point
that runs this module).  The class pattern arrives unexpanded, as jad takes
it: <folder>/**/<mask> means every file matching <mask> below <folder>,
<folder>/<mask> only those directly in it.
  -o            overwrite existing output files (otherwise they are kept)
  -r            restore the package folders (otherwise all files go into <dir>)
  -s<ext>       output files end in .<ext> (default jad)
  -d<dir>       output folder, relative to the current folder (default .)
  -t<seconds>   time limit per class (default 40): a class that takes longer
                gets a source holding only a comment that says so
  -x<listfile>  skip the top-level classes of the packages listed (one dotted
                package a line; `#` comments and blank lines ignored; a package
                covers the packages below it): they stay class files
  -c<folder>    the cache of decompiled sources (the program passes
                <cache root>/jad): a top-level class whose key (SHA-256 of
                its bytes, its nested classes', the shapes of the classes it
                uses, the payload and the Java runtime: jadcache.py) is
                there gets its source and its rows from it, undecompiled;
                every other class decompiled cleanly is stored

Every class file found goes into one temporary jar under the name its class
file gives; each Java process resolves types against that whole jar but
decompiles only its batch of top-level classes (a nested class is written
inside its outer class's source; a synthetic top-level class gets its own).
Every source written is Java to javac's parser: where Procyon's text is not,
the driver keeps the method's bytecode listing instead (payload/README.md).  How many processes, their heap and the
batch size come from plan() below; VELTRUM_JAVA_HEAP_MB, VELTRUM_JAD_JVMS and
VELTRUM_JAD_BATCH override them.

Lines printed (stdout), which the program's window reads:
  jad: <K> classes in library packages skipped (kept as class files)      (with -x)
  jad: <C> of <T> classes from the cache           (with -c; numbers as 9,412)
  jad: <N> classes to decompile in <B> batches (<J> Java processes, heap <H> MB each)
                                                   (N: the classes not from the cache;
                                                   then the rows below about those C)
  Decompiling <internal/name>...                    once per top-level class attempted
  jad: <internal/name> skipped after <T> s
  jad: <binary.Name>.<method>(<parameter types>): not expressible as Java (<why>); kept as a listing
  jad: <binary.Name>.<clinit>(): not expressible as Java (a static initializer in an interface); kept as a listing in a comment
  jad: <binary.Name>.<field>: value not expressible as Java (<why>); left at its default
  jad: <binary.Name>.<CONSTANT>: arguments not expressible as Java (<why>); left out
  jad: <binary.Name>: not expressible as Java (<why>); every method kept as a listing
  jad: <binary.Name>: not expressible as Java (<why>); kept as a comment
  jad: <binary.Name>: not checked, javac's parser failed: <error>
  jad: this Java runtime has no compiler (module jdk.compiler): the sources are not checked with javac's parser
  jad: batch <b> of <B> ran out of memory (Java heap <H> MB, set VELTRUM_JAVA_HEAP_MB to change it); its <n> classes go again in batches of <m>
  jad: batch <b> of <B> ran out of memory (Java heap <H> MB, set VELTRUM_JAVA_HEAP_MB to change it); <n> classes given up
Exit status 0, or 1 when something failed (a class given up included), 2 for
a bad command line.
"""

import collections
import fnmatch
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

PROG = 'jad'
DEFAULT_TIME_LIMIT = 40
# Exit statuses of the driver (payload/jaddriver/org/veltrum/jad/Driver.java).
EXIT_OUT_OF_MEMORY = 3
EXIT_TIMED_OUT = 5
DRIVER_CLASS = 'org.veltrum.jad.Driver'
# A process that prints nothing for this long past the time limit is ended:
# its class counts as timed out and the rest of its batch goes on in a new one.
SILENCE_GRACE = 10


# ---------------------------------------------------------------- the plan

Plan = collections.namedtuple('Plan', 'jvms heap_mb batch_size java_options')

# Heap of one Java process.  Procyon's caches are dropped every 100 classes,
# so the live set stays small whatever the app's size; 25,000 classes ran in
# HEAP_MB with room to spare (payload/README.md has the figures).
HEAP_MB = 640
MIN_HEAP_MB = 128
# What a process takes besides its heap: metaspace, code cache, thread stacks.
JVM_OVERHEAD_MB = 200
# The most classes one process decompiles before it ends (a new process
# starts with an empty heap, which bounds whatever leaks).  Each new process
# compiles Procyon's hot code again (seconds of JIT on both cores), so
# batches are large: the heap does not grow with them, Procyon's caches are
# dropped every 100 classes.
MAX_BATCH = 5000
# A process start costs about as much as decompiling 100 classes: several
# processes only when each gets at least this many.
MIN_BATCH = 200
# Each process keeps ~1.7 cores busy (JIT and GC threads besides the
# decompiling one): on 2 cores, two side by side took 1.7x the time of one.
CORES_PER_JVM = 2
MAX_JVMS = 8
# The driver parses every source it writes with javac's parser; reaching its
# classes directly (JavaParser.OPEN_PACKAGES) costs a fifth of javac's public
# API, which sets up a whole compiler for each source.  Its flow check keeps
# one compiler for all sources in javac's pool (com.sun.tools.javac.api), half
# the time of a compiler per source.
JAVAC_PARSER = ['--add-exports=jdk.compiler/%s=ALL-UNNAMED' % p
                for p in ('com.sun.tools.javac.parser', 'com.sun.tools.javac.util', 'com.sun.tools.javac.api')]


def plan(cores, memory_mb, classes, heap_mb=None, jvms=None, batch_size=None):
    """How to run `classes` top-level classes on `cores` cores and
    `memory_mb` MB of memory: Plan(jvms, heap_mb, batch_size, java_options).

      jvms        one per CORES_PER_JVM cores (at least 1, at most MAX_JVMS),
                  no more than half the memory holds (heap + JVM_OVERHEAD_MB
                  each), no more than there are batches
      heap_mb     HEAP_MB, less when half the memory cannot give each process
                  that much (never below MIN_HEAP_MB)
      batch_size  the classes split evenly into batches of at most MAX_BATCH,
                  and for several processes into 2 batches per process when
                  each still gets MIN_BATCH classes
      java_options  -Xmx, the serial collector (one GC thread, and the fastest
                  here), two JIT compiler threads, out of memory ends the process

    heap_mb, jvms, batch_size: overrides (the VELTRUM_* variables)."""
    cores = max(1, int(cores))
    budget = max(0, int(memory_mb)) // 2
    want = jvms if jvms else max(1, min(MAX_JVMS, cores // CORES_PER_JVM))
    if heap_mb:
        heap = int(heap_mb)
    else:
        heap = HEAP_MB
        if heap + JVM_OVERHEAD_MB > budget:
            heap = max(MIN_HEAP_MB, budget - JVM_OVERHEAD_MB)
    if not jvms:
        want = max(1, min(want, budget // (heap + JVM_OVERHEAD_MB)))
    if batch_size:
        size = max(1, int(batch_size))
    else:
        batches = -(-classes // MAX_BATCH)
        if want > 1:
            batches = max(batches, min(2 * want, -(-classes // MIN_BATCH)))
        batches = max(1, min(batches, classes))
        size = max(1, -(-classes // batches))
    batches = -(-classes // size) if classes else 0
    jvms_used = max(1, min(want, batches)) if batches else 0
    options = ['-Xmx%dm' % heap, '-Xss4m', '-XX:+UseSerialGC', '-XX:CICompilerCount=2',
               '-XX:+ExitOnOutOfMemoryError', '-Xshare:auto'] + JAVAC_PARSER
    return Plan(jvms_used, heap, size, options)


def available_cores():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def memory_mb():
    """MemAvailable of /proc/meminfo (MemTotal when absent), in MB."""
    values = {}
    try:
        with open('/proc/meminfo') as f:
            for line in f:
                key, _, rest = line.partition(':')
                values[key] = int(rest.split()[0]) // 1024
    except (OSError, ValueError, IndexError):
        return 4096
    return values.get('MemAvailable', values.get('MemTotal', 4096))


def env_int(name):
    value = os.environ.get(name, '').strip()
    if not value:
        return None
    try:
        n = int(value)
    except ValueError:
        n = 0
    if n <= 0:
        raise UsageError('%s must be a whole number above 0, not %r' % (name, value))
    return n


# ---------------------------------------------------------------- libraries

# read_packages and in_packages: the one reading of the list, shared with
# dex2jar's enjarify (packagelist.py beside this file).
from packagelist import in_packages, read_packages  # noqa: E402
import jadcache  # noqa: E402


# ---------------------------------------------------------------- class files

def class_info(data):
    """(internal name, top-level) of a class file, or None when it is none.
    A class is nested when its own InnerClasses attribute lists it as an
    inner class: Procyon then writes it inside its outer class's source (a
    synthetic one too, the driver shows those), and only then; a class that
    only its outer class lists is no nested class to Procyon.  Every other
    class is top-level and gets a source of its own, synthetic ones included
    (R8's lambda classes, switch maps, backports): nothing else holds their
    code."""
    if data[:4] != b'\xca\xfe\xba\xbe':
        return None
    count = struct.unpack_from('>H', data, 8)[0]
    pos, i = 10, 1
    utf8 = {}
    classes = {}
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack_from('>H', data, pos + 1)[0]
            utf8[i] = data[pos + 3:pos + 3 + n]
            pos += 3 + n
        elif tag == 7:
            classes[i] = struct.unpack_from('>H', data, pos + 1)[0]
            pos += 3
        elif tag in (8, 16, 19, 20):
            pos += 3
        elif tag == 15:
            pos += 4
        elif tag in (3, 4, 9, 10, 11, 12, 17, 18):
            pos += 5
        elif tag in (5, 6):
            pos += 9
            i += 1
        else:
            return None
        i += 1
    this = struct.unpack_from('>H', data, pos + 2)[0]
    name = utf8.get(classes.get(this))
    if name is None:
        return None
    pos += 6
    interfaces = struct.unpack_from('>H', data, pos)[0]
    pos += 2 + 2 * interfaces
    for _ in range(2):  # fields, methods
        members = struct.unpack_from('>H', data, pos)[0]
        pos += 2
        for _ in range(members):
            attrs = struct.unpack_from('>H', data, pos + 6)[0]
            pos += 8
            for _ in range(attrs):
                pos += 6 + struct.unpack_from('>I', data, pos + 2)[0]
    nested = False
    attrs = struct.unpack_from('>H', data, pos)[0]
    pos += 2
    for _ in range(attrs):
        aname, length = struct.unpack_from('>HI', data, pos)
        if utf8.get(aname) == b'InnerClasses':
            n = struct.unpack_from('>H', data, pos + 6)[0]
            for k in range(n):
                inner = struct.unpack_from('>H', data, pos + 8 + 8 * k)[0]
                if inner == this:
                    nested = True
        pos += 6 + length
    return name.decode('utf-8', 'replace'), not nested


def is_file(path):
    # find -type f: a regular file, not a symbolic link to one
    return os.path.isfile(path) and not os.path.islink(path)


def safe_name(name):
    """Whether an internal name can become <out>/<name>.java inside <out>:
    the name comes from the class file, so no absolute path, no `.` or `..`
    or empty part, no backslash or control character."""
    if not name or name.startswith('/') or '\\' in name:
        return False
    if any(ord(c) < 32 or c == '\x7f' for c in name):
        return False
    return all(part not in ('', '.', '..') for part in name.split('/'))


def find_classes(root, mask, recursive):
    if not recursive:
        try:
            names = sorted(os.listdir(root))
        except OSError:
            return []
        return [os.path.join(root, n) for n in names
                if fnmatch.fnmatchcase(n, mask) and is_file(os.path.join(root, n))]
    found = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for n in sorted(names):
            if fnmatch.fnmatchcase(n, mask):
                path = os.path.join(folder, n)
                if is_file(path):
                    found.append(path)
    return found


def gather(paths, jar_path, say, keep=None, facts=None):
    """Writes every class into one jar under its own name; returns the
    top-level classes' internal names (sorted).  keep: a dict that gets
    {internal name: class file bytes} of every class put in the jar; facts:
    one that gets the cache's reading of each ({bytes name: Facts}), made
    here as it also tells the name and whether the class is nested."""
    seen = set()
    top = []
    with zipfile.ZipFile(jar_path, 'w', zipfile.ZIP_STORED) as jar:
        for path in paths:
            try:
                with open(path, 'rb') as f:
                    data = f.read()
            except OSError as err:
                say('jad: %s cannot be read (%s), skipped' % (path, err.strerror))
                continue
            info = fact = None
            if facts is not None:
                try:
                    fact = jadcache.parse(data)
                    info = fact.name.decode('utf-8', 'replace'), fact.top
                except jadcache.BadClass:
                    fact = None
            if info is None:
                try:
                    info = class_info(data)
                except (IndexError, struct.error):
                    info = None
            if info is None:
                say('jad: %s is no class file, skipped' % path)
                continue
            name, is_top = info
            if not safe_name(name):
                say('jad: %s names its class %r, which cannot be a file name; skipped' % (path, name))
                continue
            if name in seen:
                say('jad: %s holds %s a second time, skipped' % (path, name))
                continue
            seen.add(name)
            jar.writestr(name + '.class', data)
            if keep is not None:
                keep[name] = data
            if fact is not None:
                facts[fact.name] = fact
            if is_top:
                top.append(name)
    top.sort()
    return top


# ---------------------------------------------------------------- running

class UsageError(Exception):
    pass


class Output:
    """Whole lines to stdout/stderr, never two writers in one line."""

    def __init__(self):
        self.lock = threading.Lock()

    def out(self, text):
        with self.lock:
            sys.stdout.write(text + '\n')
            sys.stdout.flush()

    def err(self, text):
        with self.lock:
            sys.stdout.flush()
            sys.stderr.write(text + '\n')
            sys.stderr.flush()


class Batch:
    def __init__(self, number, names):
        self.number = number
        self.names = names
        self.done = set()      # finished one way or another


class Job:
    """One Java process over one batch."""

    def __init__(self, batch, proc, events):
        self.batch = batch
        self.proc = proc
        self.current = None
        self.last_output = time.monotonic()
        self.killed_for_silence = False
        # For the cache: what this process said, and whether all of it can
        # be put down to one class.
        self.notes = {}         # internal name -> its rows, as printed
        self.run_notes = []     # rows about the whole run
        self.finished_clean = []
        self.unclear = set()    # classes a line of no known kind came in for
        self.tainted = False    # a line that cannot be put down to a class
        self.threads = [
            threading.Thread(target=self._read, args=(proc.stdout, 'out', events), daemon=True),
            threading.Thread(target=self._read, args=(proc.stderr, 'err', events), daemon=True),
        ]
        for t in self.threads:
            t.start()

    def _read(self, stream, kind, events):
        for raw in iter(stream.readline, b''):
            events.put((self, kind, raw.decode('utf-8', 'replace').rstrip('\r\n')))
        stream.close()
        events.put((self, kind + '-eof', None))


class Runner:
    def __init__(self, say, jar, out, plan_, time_limit, java_cmd, tmp, store=None):
        self.say = say
        # store(name, rows, run_rows): called for each class a process
        # decompiled cleanly, once the process ended well (None: no cache).
        self.store = store
        self.jar = jar
        self.out = out
        self.plan = plan_
        self.time_limit = time_limit
        self.limit_text = '%g' % time_limit
        self.java_cmd = java_cmd
        self.tmp = tmp
        self.announced = set()
        self.noted = set()
        self.given_up = 0
        self.failed = False
        self.pending = collections.deque()
        self.total = 0
        self.running = []
        self.events = queue.Queue()
        self.stopping = False

    def add_batches(self, names, size, front=False):
        batches = []
        for i in range(0, len(names), size):
            self.total += 1
            batches.append(Batch(self.total, names[i:i + size]))
        if front:
            self.pending.extendleft(reversed(batches))
        else:
            self.pending.extend(batches)
        return batches

    def start(self, batch):
        todo = [n for n in batch.names if n not in batch.done]
        listing = os.path.join(self.tmp, 'batch-%d.txt' % batch.number)
        with open(listing, 'w', encoding='utf-8') as f:
            f.write(''.join(n + '\n' for n in todo))
        cmd = self.java_cmd + self.plan.java_options + [
            '-cp', self.driver_path(), DRIVER_CLASS, self.jar, self.out, listing, repr(float(self.time_limit))]
        # In the temporary folder: Procyon looks for a type that is neither
        # in the jar nor in the runtime as a class file below the current
        # folder, and the text would hang on where jad was started.
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=self.tmp)
        job = Job(batch, proc, self.events)
        job.eofs = 0
        self.running.append(job)

    def driver_path(self):
        lib = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lib')
        return os.path.join(lib, 'veltrum-jad.jar') + os.pathsep + os.path.join(lib, 'procyon.jar')

    def skipped(self, name):
        """A class that took too long: a source saying so, and a line."""
        binary = name.replace('/', '.')
        path = os.path.join(self.out, name + '.java')
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write('// Veltrum: %s was not decompiled: the decompiler gave up after %s s\n'
                        % (binary, self.limit_text))
        except OSError as err:
            self.say.err('jad: cannot write %s: %s' % (path, err.strerror))
            self.failed = True
        self.say.out('jad: %s skipped after %s s' % (name, self.limit_text))

    def line(self, job, text):
        job.last_output = time.monotonic()
        if text.startswith('Decompiling ') and text.endswith('...'):
            name = text[len('Decompiling '):-3]
            job.current = name
            if name not in self.announced:
                self.announced.add(name)
                self.say.out(text)
            return
        if text.startswith('@veltrum note '):
            # "@veltrum note <internal/name or -> <text>": once per run
            # however often a retried batch says it again
            parts = text.split(' ', 3)
            if len(parts) == 4:
                if parts[2] == '-':
                    job.run_notes.append('jad: ' + parts[3])
                elif parts[2] == job.current:
                    job.notes.setdefault(parts[2], []).append('jad: ' + parts[3])
                else:
                    job.tainted = True
                self.note(parts[2], 'jad: ' + parts[3])
            return
        if text.startswith('@veltrum err '):
            # the driver's System.err, on this stream to be put down to
            # the class it came in for
            if job.current is not None:
                job.unclear.add(job.current)
            else:
                job.tainted = True
            if not text.startswith('@veltrum err Terminating due to java.lang.OutOfMemoryError'):
                self.say.err(text[len('@veltrum err '):])
            return
        if text.startswith('@veltrum '):
            parts = text.split(' ', 2)
            if len(parts) == 3:
                what, name = parts[1], parts[2]
                job.batch.done.add(name)
                if what == 'done' and name == job.current:
                    job.finished_clean.append(name)
                job.current = None
                if what == 'timeout':
                    self.skipped(name)
                elif what == 'failed':
                    self.failed = True
            return
        if text.startswith('Terminating due to java.lang.OutOfMemoryError'):
            return  # -XX:+ExitOnOutOfMemoryError's own line: ours follows
        if job.current is not None:
            job.unclear.add(job.current)
        else:
            job.tainted = True
        self.say.out(text)

    def note(self, name, row):
        """A row about a class (`-`: the run), printed once per run however
        often a retried batch or the cache says it again."""
        if (name, row) not in self.noted:
            self.noted.add((name, row))
            self.say.out(row)

    def keep(self, job):
        """Hands the classes of a process that ended well to the cache: only
        those whose every line is known to be theirs."""
        if self.store is None or job.tainted or job.killed_for_silence:
            return
        for name in job.finished_clean:
            if name not in job.unclear:
                self.store(name, job.notes.get(name, []), job.run_notes)

    def finished(self, job):
        status = job.proc.wait()
        self.running.remove(job)
        if self.stopping:
            return
        batch = job.batch
        left = [n for n in batch.names if n not in batch.done]
        if status in (0, EXIT_TIMED_OUT):
            self.keep(job)
        if job.killed_for_silence:
            if job.current is not None and job.current not in batch.done:
                batch.done.add(job.current)
                self.skipped(job.current)
            left = [n for n in batch.names if n not in batch.done]
            if left:
                self.pending.appendleft(batch)
            return
        if status == 0 and not left:
            return
        if status == EXIT_TIMED_OUT:
            # the driver ends itself after a class that took too long (its
            # thread goes on and would run beside the next): the rest of the
            # batch in a new process
            if left:
                self.pending.appendleft(batch)
            return
        if status == EXIT_OUT_OF_MEMORY:
            head = ('jad: batch %d of %d ran out of memory (Java heap %d MB, set '
                    'VELTRUM_JAVA_HEAP_MB to change it); ' % (batch.number, self.total, self.plan.heap_mb))
            if len(batch.names) <= 1 or not left:
                self.say.out(head + '%d classes given up' % len(left))
                self.given_up += len(left)
                for n in left:
                    batch.done.add(n)
                return
            size = max(1, (len(left) + 1) // 2)
            self.say.out(head + 'its %d classes go again in batches of %d' % (len(left), size))
            self.add_batches(left, size, front=True)
            return
        self.say.err('jad: batch %d of %d: the decompiler failed (exit status %d); %d classes not decompiled'
                     % (batch.number, self.total, status, len(left)))
        self.failed = True

    def run(self):
        while self.pending or self.running:
            while self.pending and len(self.running) < self.plan.jvms and not self.stopping:
                self.start(self.pending.popleft())
            try:
                job, kind, text = self.events.get(timeout=1.0)
            except queue.Empty:
                job = None
            if job is not None:
                if kind == 'out':
                    self.line(job, text)
                elif kind == 'err':
                    # the Java runtime's own lines (the driver's come as
                    # `@veltrum err`): about the process, not a class
                    job.last_output = time.monotonic()
                    if not text.startswith('Terminating due to java.lang.OutOfMemoryError'):
                        self.say.err(text)
                else:
                    job.eofs += 1
                    if job.eofs == 2:
                        self.finished(job)
            now = time.monotonic()
            for j in self.running:
                if (not j.killed_for_silence and j.current is not None
                        and now - j.last_output > self.time_limit + SILENCE_GRACE):
                    j.killed_for_silence = True
                    j.proc.kill()

    def stop(self):
        self.stopping = True
        for j in list(self.running):
            try:
                j.proc.terminate()
            except OSError:
                pass
        for j in list(self.running):
            try:
                j.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                j.proc.kill()


# ---------------------------------------------------------------- the cache

# What the keys take of the payload when the tool folder has no stamp.
PAYLOAD_FILES = ('jad.py', 'jadcache.py', 'entrystore.py', os.path.join('lib', 'veltrum-jad.jar'),
                 os.path.join('lib', 'procyon.jar'))


def thousands(n):
    return '{:,}'.format(n)


class CachedRun:
    """jad -c<folder>: the top-level classes whose sources the cache holds
    are written from it, the others decompiled and then stored."""

    def __init__(self, say, folder, classes, facts, java, out):
        self.say = say
        self.out = out
        self.failed = False
        self.cache = jadcache.Cache(os.path.abspath(folder))
        self.usable = True
        try:
            self.cache.prepare()
        except OSError as err:
            say.err('%s: the cache folder %s cannot be used (%s); every class is decompiled'
                    % (PROG, folder, err.strerror or err))
            self.usable = False
        here = os.path.dirname(os.path.abspath(__file__))
        # The options that reach the driver and can change its text (-Xmx
        # only decides whether it runs out of memory, which is never stored).
        options = [o for o in plan(1, 4096, 1).java_options if not o.startswith('-Xmx')]
        self.keys = jadcache.KeyMaker(classes, jadcache.identity(here, java, options, PAYLOAD_FILES), facts)
        self.key_of = {}
        self.hits = []          # (name, rows, run rows)
        # Entries are written on a thread of their own while the next
        # batch decompiles.
        self.queue = queue.Queue()
        self.writer = None

    def key(self, name):
        if name not in self.key_of:
            try:
                self.key_of[name] = self.keys.key(name)
            except (RecursionError, jadcache.BadClass):
                self.key_of[name] = None
        return self.key_of[name]

    def serve(self, top):
        """Writes the sources the cache holds; prints the row saying how
        many; returns the classes left to decompile."""
        misses = []
        for name in top:
            entry = self.cache.get(self.key(name), name) if self.usable and self.key(name) else None
            if entry is None:
                misses.append(name)
                continue
            source, rows, run_rows = entry
            if self.write(name, source):
                self.hits.append((name, rows, run_rows))
        self.say.out('jad: %s of %s classes from the cache' % (thousands(len(self.hits)), thousands(len(top))))
        # Every key is made: the class files and their readings (~9 MB a
        # thousand classes) go before the Java processes start.
        self.keys = None
        return misses

    def write(self, name, source):
        """The source of `name` as the driver writes it: under a temporary
        name in its folder, then renamed."""
        path = os.path.join(self.out, name + '.java')
        folder = os.path.dirname(path)
        tmp = os.path.join(folder, '.veltrum-jad.%s.tmp' % os.urandom(8).hex())
        try:
            os.makedirs(folder, exist_ok=True)
            with open(tmp, 'xb') as f:
                f.write(source)
            os.replace(tmp, path)
            return True
        except OSError as err:
            self.say.err('%s: cannot write %s: %s' % (PROG, path, err.strerror or err))
            self.failed = True
            try:
                os.unlink(tmp)
            except OSError:
                pass
            return False

    def replay(self, runner):
        """The rows an uncached run prints about the classes served."""
        for name, rows, run_rows in self.hits:
            for row in run_rows:
                runner.note('-', row)
            for row in rows:
                runner.note(name, row)

    def store(self, name, rows, run_rows):
        """Puts a class decompiled cleanly into the cache (on the writer
        thread)."""
        key = self.key_of.get(name)
        if not self.usable or not key:
            return
        if self.writer is None:
            self.writer = threading.Thread(target=self._write_entries, daemon=True)
            self.writer.start()
        self.queue.put((key, name, list(rows), list(run_rows)))

    def _write_entries(self):
        while True:
            item = self.queue.get()
            if item is None:
                return
            key, name, rows, run_rows = item
            try:
                with open(os.path.join(self.out, name + '.java'), 'rb') as f:
                    source = f.read()
            except OSError:
                continue
            self.cache.put(key, name, source, rows, run_rows)

    def finish(self):
        """Waits for the entries still to be written (before the sources
        move away)."""
        if self.writer is not None:
            self.queue.put(None)
            self.writer.join()
            self.writer = None


# ---------------------------------------------------------------- command line

def option_value(args):
    """The value of the option at args[0]: written on to it (-t40), or the
    next word (-t 40), which is then taken off."""
    value = args[0][2:]
    if value:
        return value
    if len(args) < 2:
        raise UsageError(None)
    args.pop(0)
    return args[0]


def parse(argv):
    opts = {'overwrite': False, 'packages': False, 'ext': 'jad', 'dest': '.',
            'time_limit': DEFAULT_TIME_LIMIT, 'libraries': None, 'only': None, 'cache': None}
    args = list(argv)
    while args:
        a = args[0]
        if a == '-o':
            opts['overwrite'] = True
        elif a == '-r':
            opts['packages'] = True
        elif a.startswith('-s') and len(a) > 2:
            opts['ext'] = a[2:].lstrip('.') if a[2:].startswith('.') else a[2:]
        elif a.startswith('-d'):
            opts['dest'] = option_value(args)
        elif a.startswith('-t'):
            value = option_value(args)
            try:
                limit = float(value)
            except ValueError:
                limit = 0
            if not 0 < limit < 1e6:
                raise UsageError('%s: bad time limit: %s' % (PROG, value))
            opts['time_limit'] = limit
        elif a.startswith('-x'):
            opts['libraries'] = option_value(args)
        elif a.startswith('-i'):
            opts['only'] = option_value(args)
        elif a.startswith('-c'):
            opts['cache'] = option_value(args)
            if not opts['cache']:
                raise UsageError('%s: no cache folder given' % PROG)
        elif a == '--':
            args.pop(0)
            break
        elif a.startswith('-'):
            raise UsageError('%s: unknown option %s' % (PROG, a))
        else:
            break
        args.pop(0)
    if len(args) != 1:
        raise UsageError(None)
    if opts['libraries'] is not None and opts['only'] is not None:
        raise UsageError('%s: -x and -i exclude each other' % PROG)
    if not opts['ext'] or '/' in opts['ext']:
        raise UsageError('%s: bad extension: %s' % (PROG, opts['ext']))
    opts['pattern'] = args[0]
    return opts


def split_pattern(pattern):
    """(folder, mask, recursive) as the sh launcher did it."""
    if os.path.isdir(pattern):
        return pattern, '*.class', True
    if pattern.startswith('**/'):
        return '.', pattern[3:], True
    if '/**/' in pattern:
        root, _, mask = pattern.partition('/**/')
        mask = pattern.rsplit('/**/', 1)[1]
        return root or '/', mask, True
    if '/' in pattern:
        root, _, mask = pattern.rpartition('/')
        return root or '/', mask, False
    return '.', pattern, False


def usage(say):
    say.err('usage: %s [-o] [-r] [-s<ext>] [-d<dir>] [-t<seconds>] [-x<listfile> | -i<listfile>] [-c<cache folder>] '
            '<folder>/**/*.class' % PROG)
    return 2


def main(argv):
    say = Output()
    try:
        opts = parse(argv)
    except UsageError as err:
        if err.args and err.args[0]:
            say.err(err.args[0])
        return usage(say)

    root, mask, recursive = split_pattern(opts['pattern'])
    if not os.path.isdir(root):
        say.err('%s: no such folder: %s' % (PROG, root))
        return 1
    root = os.path.abspath(root)
    dest = os.path.abspath(opts['dest'])

    packages = None
    list_file = opts['libraries'] if opts['libraries'] is not None else opts['only']
    if list_file is not None:
        try:
            packages = read_packages(list_file)
        except (OSError, UnicodeDecodeError) as err:
            reason = getattr(err, 'strerror', None) or str(err)
            say.err('%s: cannot read the list of library packages %s: %s'
                    % (PROG, list_file, reason))
            return 1

    java = shutil.which('java')
    if not java:
        say.err('%s: no java on the search path; cannot run the decompiler' % PROG)
        return 1
    try:
        heap = env_int('VELTRUM_JAVA_HEAP_MB')
        jvms = env_int('VELTRUM_JAD_JVMS')
        batch = env_int('VELTRUM_JAD_BATCH')
    except UsageError as err:
        say.err('%s: %s' % (PROG, err.args[0]))
        return 2

    paths = find_classes(root, mask, recursive)
    if not paths:
        say.err('%s: no class files match %s' % (PROG, opts['pattern']))
        return 1

    tmp = os.path.abspath(tempfile.mkdtemp(prefix='jad.', dir=os.environ.get('TMPDIR') or None))
    runner = None

    def on_signal(signum, frame):
        if runner is not None:
            runner.stop()
        shutil.rmtree(tmp, ignore_errors=True)
        os._exit(128 + signum)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        jar = os.path.join(tmp, 'classes.jar')
        kept_bytes = kept_facts = None
        if opts['cache'] is not None:
            kept_bytes, kept_facts = {}, {}
        try:
            top = gather(paths, jar, say.out, keep=kept_bytes, facts=kept_facts)
        except OSError as err:
            say.err('%s: could not gather the class files: %s' % (PROG, err))
            return 1
        if packages is not None and opts['only'] is None:
            kept = [n for n in top if not in_packages(n, packages)]
            say.out('jad: %d classes in library packages skipped (kept as class files)'
                    % (len(top) - len(kept)))
            top = kept
        elif packages is not None:
            kept = [n for n in top if in_packages(n, packages)]
            say.out('jad: %d classes outside the library packages left out' % (len(top) - len(kept)))
            top = kept

        direct = opts['overwrite'] and opts['packages'] and opts['ext'] == 'java'
        out = dest if direct else os.path.join(tmp, 'out')
        os.makedirs(out, exist_ok=True)

        cached = None
        if opts['cache'] is not None:
            cached = CachedRun(say, opts['cache'], kept_bytes, kept_facts, java, out)
            kept_bytes = kept_facts = None
            top = cached.serve(top)

        p = plan(available_cores(), memory_mb(), len(top), heap_mb=heap, jvms=jvms, batch_size=batch)
        runner = Runner(say, jar, out, p, opts['time_limit'], [java], tmp,
                        store=cached.store if cached is not None else None)
        batches = runner.add_batches(top, p.batch_size)
        say.out('jad: %d classes to decompile in %d batches (%d Java processes, heap %d MB each)'
                % (len(top), len(batches), p.jvms, p.heap_mb))
        if cached is not None:
            cached.replay(runner)
        runner.run()
        status = 1 if (runner.failed or runner.given_up) else 0
        if cached is not None:
            cached.finish()
            if cached.failed:
                status = 1

        if not direct:
            for folder, dirs, names in os.walk(out):
                dirs.sort()
                for n in sorted(names):
                    if not n.endswith('.java'):
                        continue
                    full = os.path.join(folder, n)
                    rel = os.path.relpath(full, out)
                    stem = n[:-len('.java')]
                    if opts['packages']:
                        target = os.path.join(dest, os.path.dirname(rel), stem + '.' + opts['ext'])
                    else:
                        target = os.path.join(dest, stem + '.' + opts['ext'])
                    if os.path.exists(target) and not opts['overwrite']:
                        say.out('%s: %s exists, kept (use -o to overwrite)' % (PROG, target))
                        continue
                    try:
                        os.makedirs(os.path.dirname(target), exist_ok=True)
                        shutil.move(full, target)
                    except OSError as err:
                        say.err('%s: cannot write %s: %s' % (PROG, target, err))
                        return 1
        return status
    finally:
        if runner is not None:
            runner.stop()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
