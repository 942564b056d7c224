"""Just enough of a class-file reader to look at the attributes our enjarify
writes: the constant pool, and the attributes of the class, its fields and
its methods, each as (name, bytes)."""

import struct


class ClassFile:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        if self.u4() != 0xCAFEBABE:
            raise ValueError('no class file')
        self.u2(), self.u2()
        self.pool = [None] * self.u2()
        i = 1
        while i < len(self.pool):
            tag = self.u1()
            if tag == 1:
                self.pool[i] = (tag, self.read(self.u2()))
            elif tag in (7, 8, 16, 19, 20):
                self.pool[i] = (tag, self.u2())
            elif tag in (3, 4):
                self.pool[i] = (tag, self.u4())
            elif tag in (9, 10, 11, 12, 17, 18):
                self.pool[i] = (tag, (self.u2(), self.u2()))
            elif tag in (5, 6):
                self.pool[i] = (tag, self.read(8))
                i += 1
            elif tag == 15:
                self.pool[i] = (tag, (self.u1(), self.u2()))
            else:
                raise ValueError('constant pool tag %d' % tag)
            i += 1
        self.access = self.u2()
        self.name = self.class_name(self.u2())
        self.u2()
        for _ in range(self.u2()):
            self.u2()
        self.fields = [self.member() for _ in range(self.u2())]
        self.methods = [self.member() for _ in range(self.u2())]
        self.attributes = self.attrs()
        if self.pos != len(data):
            raise ValueError('%d bytes after the attributes' % (len(data) - self.pos))

    def read(self, n):
        if self.pos + n > len(self.data):
            raise ValueError('truncated')
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u1(self): return self.read(1)[0]
    def u2(self): return struct.unpack('>H', self.read(2))[0]
    def u4(self): return struct.unpack('>I', self.read(4))[0]

    def utf8(self, i):
        tag, val = self.pool[i]
        if tag != 1:
            raise ValueError('entry %d is no Utf8' % i)
        return val

    def class_name(self, i):
        tag, val = self.pool[i]
        if tag != 7:
            raise ValueError('entry %d is no Class' % i)
        return self.utf8(val)

    def attrs(self):
        result = []
        for _ in range(self.u2()):
            name = self.utf8(self.u2())
            result.append((name, self.read(self.u4())))
        return result

    def member(self):
        access, name, desc = self.u2(), self.utf8(self.u2()), self.utf8(self.u2())
        return name, desc, self.attrs()

    def attr(self, attrs, name):
        found = [data for n, data in attrs if n == name]
        if len(found) > 1:
            raise ValueError('%s twice' % name)
        return found[0] if found else None

    def class_names(self):
        return {self.utf8(val) for tag, val in filter(None, self.pool) if tag == 7}

    def inner_classes(self):
        """{inner name: (outer or None, simple name or None, flags)}"""
        data = self.attr(self.attributes, b'InnerClasses')
        if data is None:
            return {}
        n = struct.unpack_from('>H', data)[0]
        result = {}
        for k in range(n):
            inner, outer, name, flags = struct.unpack_from('>HHHH', data, 2 + 8 * k)
            result[self.class_name(inner)] = (
                self.class_name(outer) if outer else None,
                self.utf8(name) if name else None, flags)
        return result

    def signature(self, attrs):
        data = self.attr(attrs, b'Signature')
        return None if data is None else self.utf8(struct.unpack('>H', data)[0])
