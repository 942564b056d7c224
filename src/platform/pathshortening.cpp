#include "platform/pathshortening.h"

namespace veltrum::platform {

namespace {

bool isDelimiter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// "\\...\\" (or "/.../"): a root followed by nothing but the ellipsis.
bool isRootedEllipsis(const QString &folder)
{
    return folder.size() == 5 && isDelimiter(folder.at(0)) && isDelimiter(folder.at(4))
        && QStringView(folder).mid(1, 3) == QLatin1String("...");
}

// Drops the first folder of the folder part; "..." plus a delimiter stands in
// for it and for any ellipsis before it, and a leading root delimiter stays.
QString cutFirstFolder(QString folder)
{
    QString root;
    if (!folder.isEmpty() && isDelimiter(folder.at(0))) {
        root = folder.left(1);
        folder.remove(0, 1);
    }
    if (folder.size() >= 4 && folder.startsWith(QLatin1String("...")) && isDelimiter(folder.at(3)))
        folder.remove(0, 4);
    qsizetype cut = -1;
    for (qsizetype i = 0; i < folder.size(); ++i) {
        if (isDelimiter(folder.at(i))) {
            cut = i;
            break;
        }
    }
    if (cut < 0)
        folder.clear();
    else
        folder = QStringLiteral("...") + folder.at(cut) + folder.mid(cut + 1);
    return root + folder;
}

} // namespace

QString MinimizePath(const QString &path, int maxWidth, const TextWidth &textWidth)
{
    QString drive;
    QString rest = path;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) {
        drive = path.left(2);
        rest = path.mid(2);
    }
    qsizetype nameStart = rest.size();
    while (nameStart > 0 && !isDelimiter(rest.at(nameStart - 1)))
        --nameStart;
    QString folder = rest.left(nameStart);
    const QString name = rest.mid(nameStart);

    QString result = path;
    while ((!folder.isEmpty() || !drive.isEmpty()) && textWidth(result) > maxWidth) {
        if (isRootedEllipsis(folder)) {
            drive.clear();
            folder = folder.mid(1);
        } else if (folder.isEmpty()) {
            drive.clear();
        } else {
            const QString shorter = cutFirstFolder(folder);
            // A bare root ("\\" or "/") has no folder to cut; without this the
            // loop would never end.
            folder = shorter == folder ? QString() : shorter;
        }
        result = drive + folder + name;
    }
    return result;
}

} // namespace veltrum::platform
