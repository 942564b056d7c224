"""The few facts of an APK's binary AndroidManifest.xml that tell the app's
own code from its libraries: the package, the application class and the
activities.  The manifest is outside input: anything it does not hold as
expected (a cut chunk, an index past its table) ends the reading with what
was found so far, never with an exception."""

import struct
import zipfile

RES_XML = 0x0003
RES_STRING_POOL = 0x0001
RES_XML_RESOURCE_MAP = 0x0180
RES_XML_START_ELEMENT = 0x0102
UTF8_FLAG = 0x100
TYPE_STRING = 0x03
NO_INDEX = 0xFFFFFFFF
ANDROID_NAME = 0x01010003  # android:name, by resource id when the string is stripped
ANDROID_NS = 'http://schemas.android.com/apk/res/android'
COMPONENTS = ('application', 'activity')


def _strings(data, start):
    """The string pool chunk at start."""
    header_size, size, count, _styles, flags, strings_start = struct.unpack_from('<HIIIII', data, start + 2)
    end = start + size
    base = start + strings_start
    utf8 = flags & UTF8_FLAG
    out = []
    for i in range(count):
        at = base + struct.unpack_from('<I', data, start + header_size + 4 * i)[0]
        if utf8:
            at += 2 if data[at] & 0x80 else 1  # length in UTF-16 units
            n = data[at]
            if n & 0x80:
                n = ((n & 0x7F) << 8) | data[at + 1]
                at += 1
            at += 1
            if at + n > end:
                raise ValueError('string past its pool')
            out.append(data[at:at + n].decode('utf-8', 'replace'))
        else:
            n = struct.unpack_from('<H', data, at)[0]
            at += 2
            if n & 0x8000:
                n = ((n & 0x7FFF) << 16) | struct.unpack_from('<H', data, at)[0]
                at += 2
            if at + 2 * n > end:
                raise ValueError('string past its pool')
            out.append(data[at:at + 2 * n].decode('utf-16-le', 'replace'))
    return out


def parse_manifest(data):
    """(package, [class names]) of a binary manifest, the names made whole
    (".Main" and "Main" are the package's)."""
    package, names = '', []
    try:
        if struct.unpack_from('<H', data, 0)[0] != RES_XML:
            return package, names
        strings, ids = [], []
        at = struct.unpack_from('<H', data, 2)[0]
        while at + 8 <= len(data):
            kind, header_size, size = struct.unpack_from('<HHI', data, at)
            if size < 8 or at + size > len(data):
                break
            if kind == RES_STRING_POOL:
                strings = _strings(data, at)
            elif kind == RES_XML_RESOURCE_MAP:
                ids = list(struct.unpack_from('<%dI' % ((size - header_size) // 4), data, at + header_size))
            elif kind == RES_XML_START_ELEMENT:
                element = _element(data, at + header_size, strings, ids)
                if element is not None:
                    tag, attributes = element
                    if tag == 'manifest':
                        package = attributes.get('package', '')
                    elif tag in COMPONENTS and attributes.get('name'):
                        names.append(attributes['name'])
            at += size
    except (struct.error, IndexError, ValueError):
        pass
    return package, [_whole(n, package) for n in names]


def _element(data, ext, strings, ids):
    _ns, name, attr_start, attr_size, count = struct.unpack_from('<IIHHH', data, ext)
    if name >= len(strings) or attr_size < 20:
        return None
    attributes = {}
    for k in range(count):
        a_ns, a_name, raw, _size, _res0, kind, value = struct.unpack_from(
            '<IIIHBBI', data, ext + attr_start + k * attr_size)
        key = strings[a_name] if a_name < len(strings) else ''
        android = (a_ns < len(strings) and strings[a_ns] == ANDROID_NS) or (a_name < len(ids) and ids[a_name] == ANDROID_NAME)
        if a_name < len(ids) and ids[a_name] == ANDROID_NAME:
            key = 'name'
        elif android and key != 'name':
            continue
        index = raw if raw != NO_INDEX else (value if kind == TYPE_STRING else NO_INDEX)
        if index < len(strings) and key in ('name', 'package'):
            attributes.setdefault(key, strings[index])
    return strings[name], attributes


def _whole(name, package):
    name = name.strip()
    if name.startswith('.'):
        return package + name
    if '.' not in name and package:
        return package + '.' + name
    return name


def read_manifest(apk_path):
    """parse_manifest of an APK's manifest; ('', []) when there is none or
    the file is no APK."""
    try:
        with zipfile.ZipFile(apk_path) as z:
            info = z.getinfo('AndroidManifest.xml')
            if info.file_size > 16 * 1024 * 1024:
                return '', []
            return parse_manifest(z.read(info))
    except (OSError, KeyError, zipfile.BadZipFile, RuntimeError, NotImplementedError, EOFError):
        return '', []
