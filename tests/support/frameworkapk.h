#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace veltrum::test {

// A framework APK for package id `id`, made from an app's own material: its
// manifest and its resources table with every package chunk's id set to id.
// An app that refers to its resources through id (a shared library) then
// finds them in this framework. True when the file was written.
inline bool makeFrameworkApk(const QString &fromApk, const QString &target, int id)
{
    const QString script = QStringLiteral(R"PY(
import struct, sys, zipfile
source, target, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
with zipfile.ZipFile(source) as apk:
    table = bytearray(apk.read('resources.arsc'))
    manifest = apk.read('AndroidManifest.xml')
offset = struct.unpack_from('<H', table, 2)[0]
while offset < len(table):
    kind, _, size = struct.unpack_from('<HHI', table, offset)
    if kind == 0x0200:
        struct.pack_into('<I', table, offset + 8, pid)
    offset += size
with zipfile.ZipFile(target, 'w') as out:
    out.writestr('AndroidManifest.xml', manifest)
    out.writestr('resources.arsc', bytes(table))
)PY");
    return QProcess::execute(QStringLiteral("python3"),
                             {QStringLiteral("-c"), script, fromApk, target, QString::number(id)})
        == 0;
}

} // namespace veltrum::test
