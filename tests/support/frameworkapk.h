#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A vendor framework as a vendor's build makes one: aapt2 links a package of
// id `id` whose one dimension attribute `attribute` gets the stable id
// `resourceId`, so an app that refers to that id decodes against it. True
// when the file was written.
inline bool makeVendorFramework(const QString &target, int id, const QString &attribute, quint32 resourceId)
{
    QTemporaryDir work;
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("res/values")))
        return false;
    const QString package = QStringLiteral("com.example.vendorframework");
    const auto write = [&work](const QString &name, const QString &text) {
        QFile file(work.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    };
    if (!write(QStringLiteral("res/values/attrs.xml"),
               QStringLiteral("<resources><attr name=\"%1\" format=\"dimension\"/></resources>\n").arg(attribute))
        || !write(QStringLiteral("AndroidManifest.xml"),
                  QStringLiteral("<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" "
                                 "package=\"%1\"/>\n").arg(package))
        || !write(QStringLiteral("ids.txt"), QStringLiteral("%1:attr/%2 = 0x%3\n")
                                                .arg(package, attribute)
                                                .arg(resourceId, 8, 16, QLatin1Char('0'))))
        return false;
    const auto aapt2 = [&work](const QStringList &args) {
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral("aapt2"), args);
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    return aapt2({QStringLiteral("compile"), QStringLiteral("--dir"), QStringLiteral("res"), QStringLiteral("-o"),
                  QStringLiteral("res.zip")})
        && aapt2({QStringLiteral("link"), QStringLiteral("-o"), target, QStringLiteral("--manifest"),
                  QStringLiteral("AndroidManifest.xml"), QStringLiteral("-I"),
                  QStringLiteral("/usr/share/android-framework-res/framework-res.apk"), QStringLiteral("--package-id"),
                  QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')), QStringLiteral("--allow-reserved-package-id"),
                  QStringLiteral("--stable-ids"), QStringLiteral("ids.txt"), QStringLiteral("res.zip")});
}

} // namespace veltrum::test
