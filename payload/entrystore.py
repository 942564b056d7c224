"""A folder of cache entries keyed by content, shared by the tools' caches
(jad's sources, dex2jar's class files).

Entries: <folder>/<first 2 hex of the key>/<other 62 hex>.  Each is the
store's magic, the SHA-256 of the body, the body: the key, the name it was
stored for and the parts, each with its length.  A reader that finds the
header wrong or the hash not matching (a truncated or damaged file) takes
it for a miss and removes it.  Written under <folder>/tmp/ and renamed into
place, so no reader sees half an entry and two runs that write one key at
once each leave a whole one.  A hit sets the entry's time stamp to now: the
program evicts the least recently used by it, and may remove entries at any
moment (a vanished entry is a miss).
"""

import hashlib
import os
import struct
import time

TMP = 'tmp'
# Temporary files of a run that ended midway are removed after this long.
STALE_TMP_SECONDS = 3600


_LENGTH = struct.Struct('>I').pack


def lp(parts):
    """Parts joined so that no two different lists give the same bytes."""
    joined = []
    for p in parts:
        joined.append(_LENGTH(len(p)))
        joined.append(p)
    return b''.join(joined)


def _bytes(name):
    return name if isinstance(name, bytes) else name.encode('utf-8')


def split(data):
    """The parts lp() joined; ValueError when they do not add up."""
    parts = []
    pos = 0
    while pos < len(data):
        if pos + 4 > len(data):
            raise ValueError('truncated')
        n = struct.unpack_from('>I', data, pos)[0]
        pos += 4
        if pos + n > len(data):
            raise ValueError('truncated')
        parts.append(data[pos:pos + n])
        pos += n
    return parts


class Store:
    def __init__(self, folder, magic):
        self.folder = folder
        self.magic = magic
        self.tmp = os.path.join(folder, TMP)
        self.serial = 0
        self.tmpPrefix = None

    def path(self, key):
        return os.path.join(self.folder, key[:2], key[2:])

    def prepare(self):
        """Makes the folder (raises OSError when it cannot be) and removes
        temporary files an interrupted run left behind."""
        os.makedirs(self.tmp, exist_ok=True)
        now = time.time()
        try:
            with os.scandir(self.tmp) as it:
                for e in it:
                    try:
                        if now - e.stat(follow_symlinks=False).st_mtime > STALE_TMP_SECONDS:
                            os.unlink(e.path)
                    except OSError:
                        pass
        except OSError:
            pass

    def get(self, key, name):
        """The parts of the entry, or None: absent, damaged (then removed)
        or not stored for this key and name (str, or bytes as they are)."""
        path = self.path(key)
        try:
            with open(path, 'rb') as f:
                data = f.read()
        except OSError:
            return None
        parts = None
        head = len(self.magic) + 32
        if data[:len(self.magic)] == self.magic and len(data) >= head \
                and hashlib.sha256(data[head:]).digest() == data[len(self.magic):head]:
            try:
                found = split(data[head:])
            except (ValueError, struct.error):
                found = []
            if len(found) >= 2 and found[0] == key.encode('ascii') and found[1] == _bytes(name):
                parts = found[2:]
        if parts is None:
            self.drop(key)
            return None
        try:
            os.utime(path)
        except OSError:
            pass        # evicted meanwhile: what was read stays good
        return parts

    def drop(self, key):
        try:
            os.unlink(self.path(key))
        except OSError:
            pass

    def put(self, key, name, parts):
        """Stores an entry; False when it could not be written."""
        body = lp([key.encode('ascii'), _bytes(name)] + list(parts))
        data = self.magic + hashlib.sha256(body).digest() + body
        if self.tmpPrefix is None or self.tmpPrefix[0] != os.getpid():
            # unique to this process (a forked one draws its own)
            self.tmpPrefix = (os.getpid(), os.path.join(self.tmp, '%d-%s-' % (os.getpid(), os.urandom(6).hex())))
        self.serial += 1
        tmp = self.tmpPrefix[1] + str(self.serial)
        try:
            fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
            try:
                written = os.write(fd, data)
                if written < len(data):
                    view = memoryview(data)[written:]
                    while view:
                        view = view[os.write(fd, view):]
            except BaseException:
                os.close(fd)
                os.unlink(tmp)
                raise
            os.close(fd)
            target = self.path(key)
            try:
                os.replace(tmp, target)
            except FileNotFoundError:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                os.replace(tmp, target)
            return True
        except OSError:
            try:
                os.unlink(tmp)
            except OSError:
                pass
            return False
