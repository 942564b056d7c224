/*
 * Writes zip files byte by byte, so a test can make archives that ordinary tools refuse to write.
 * Each add call appends a local header and its data to m_bodies and records an Entry with that
 * header's offset; save() then writes one central record per Entry, in order, after all bodies,
 * and finishes with the end record, preceded by a Zip64 record and locator once there are too many
 * entries for the classic count. addAlias reuses an existing Entry, so several central records can
 * point at one body. The object is meant to be filled first and saved last; save() does not change
 * it and can run again.
 */
#pragma once

// Archives no honest zip tool writes: entries that share one compressed body,
// names that climb out, more entries than any app holds. Each is made in a
// few milliseconds and a few kilobytes, as an attacker's would be.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zlib.h>

namespace veltrum::test {

class ZipCraft
{
public:
    // A stored entry holding data.
    void addStored(const QByteArray &name, const QByteArray &data)
    {
        // The stored size and the unpacked size are the same here, and method 0 marks it as
        // stored.
        addBody(name, data, 0, data.size(), crc(data));
    }

    // An entry of size zero bytes, deflated: a few bytes per megabyte.
    // Returns its index for addAlias.
    int addZeros(const QByteArray &name, qint64 size)
    {
        z_stream stream{};
        // A negative window size makes zlib emit raw deflate data with no zlib header, as a zip
        // body has.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        // One megabyte of zeros is fed again and again, so memory stays small whatever size is
        // asked; for 2.5 MB the pieces are 1 MB, 1 MB and 0.5 MB.
        const QByteArray chunk(1024 * 1024, '\0');
        QByteArray out;
        char buffer[65536];
        // The CRC is built over the unpacked zeros piece by piece, since no buffer of the full
        // size ever exists.
        uLong check = crc32(0, nullptr, 0);
        qint64 left = size;
        int flush = Z_NO_FLUSH;
        do {
            const qint64 piece = qMin<qint64>(left, chunk.size());
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
            stream.avail_in = uInt(piece);
            check = crc32(check, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(piece));
            left -= piece;
            // Only the last piece finishes the stream; a size of zero gives one empty piece that
            // finishes at once.
            flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
            // A full output buffer means deflate may have more to give for this input, so the loop
            // drains it until a call leaves room.
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, flush);
                out.append(buffer, int(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&stream);
        return addBody(name, out, 8, size, quint32(check));
    }

    // A second central directory entry for the body of entry index: it
    // unpacks to as much again without costing a byte more.
    void addAlias(const QByteArray &name, int index)
    {
        // The copy keeps the first entry's offset, so the new central record points at the same
        // local header, whose name stays the first one.
        Entry alias = m_entries.at(index);
        alias.name = name;
        m_entries.append(alias);
    }

    bool save(const QString &path) const
    {
        // Every central record carries its entry's method, CRC, stored and unpacked sizes and the
        // offset of its local header.
        QByteArray central;
        for (const Entry &e : m_entries) {
            le32(central, 0x02014b50);
            le16(central, 45); // made by
            le16(central, 20); // needed
            le16(central, 0);
            le16(central, e.method);
            le32(central, 0); // time, date
            le32(central, e.crc);
            le32(central, quint32(e.body.size()));
            le32(central, quint32(e.size));
            le16(central, quint16(e.name.size()));
            le16(central, 0);
            le16(central, 0);
            le16(central, 0);
            le16(central, 0);
            le32(central, 0);
            le32(central, quint32(e.offset));
            central.append(e.name);
        }
        QByteArray end;
        const quint64 count = quint64(m_entries.size());
        // The central directory starts where the bodies end, since save() writes the bodies first.
        const quint64 centralOffset = quint64(m_bodies.size());
        // Above 0xfffe entries the Zip64 record and its locator go in before the classic end
        // record; with 70000 entries the classic fields read 0xffff and the Zip64 record holds
        // 70000.
        if (count > 0xfffe) {
            // Zip64: the classic record cannot count this many entries.
            const quint64 recordOffset = centralOffset + quint64(central.size());
            le32(end, 0x06064b50);
            le64(end, 44);
            le16(end, 45);
            le16(end, 45);
            le32(end, 0);
            le32(end, 0);
            le64(end, count);
            le64(end, count);
            le64(end, quint64(central.size()));
            le64(end, centralOffset);
            le32(end, 0x07064b50);
            le32(end, 0);
            le64(end, recordOffset);
            le32(end, 1);
        }
        le32(end, 0x06054b50);
        le32(end, 0);
        le16(end, quint16(qMin<quint64>(count, 0xffff)));
        le16(end, quint16(qMin<quint64>(count, 0xffff)));
        le32(end, quint32(central.size()));
        le32(end, quint32(centralOffset));
        le16(end, 0);
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(m_bodies + central + end) == m_bodies.size() + central.size() + end.size();
    }

private:
    // body is the bytes as stored, size the unpacked length, and offset the position of the local
    // header in m_bodies.
    struct Entry
    {
        QByteArray name;
        QByteArray body;
        quint16 method = 0;
        qint64 size = 0;
        quint32 crc = 0;
        qint64 offset = 0;
    };

    static quint32 crc(const QByteArray &data)
    {
        // Starting from crc32(0, nullptr, 0) gives zlib's initial CRC value.
        return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()),
                             uInt(data.size())));
    }
    // All zip fields are little-endian; the wider writers build on le16.
    static void le16(QByteArray &out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); }
    static void le32(QByteArray &out, quint32 v) { le16(out, quint16(v & 0xffff)); le16(out, quint16(v >> 16)); }
    static void le64(QByteArray &out, quint64 v) { le32(out, quint32(v)); le32(out, quint32(v >> 32)); }

    int addBody(const QByteArray &name, const QByteArray &body, quint16 method, qint64 size, quint32 check)
    {
        // The offset is taken before the header is appended, so it points at the header's first
        // byte.
        Entry e{name, body, method, size, check, m_bodies.size()};
        le32(m_bodies, 0x04034b50);
        le16(m_bodies, 20);
        le16(m_bodies, 0);
        le16(m_bodies, method);
        le32(m_bodies, 0);
        le32(m_bodies, check);
        le32(m_bodies, quint32(body.size()));
        le32(m_bodies, quint32(size));
        le16(m_bodies, quint16(name.size()));
        le16(m_bodies, 0);
        m_bodies.append(name).append(body);
        m_entries.append(e);
        // Returns the entry's index for addAlias.
        return int(m_entries.size() - 1);
    }

    QByteArray m_bodies;
    QList<Entry> m_entries;
};

} // namespace veltrum::test
