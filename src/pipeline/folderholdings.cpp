/*
 * Builds the one row a stopped run ends with, saying what the output folder holds. It sorts the
 * results into three groups: new from this run, left by an earlier run, and missing. Each group is
 * then joined into English, with a connective before the last item of a list.
 */
#include "pipeline/folderholdings.h"

#include <QStringList>

#include <utility>

namespace veltrum::pipeline {

namespace {

// "a, b and c"; "a, b or c"
QString listed(const QStringList &parts, const QString &last)
{
    // With fewer than two parts, the single part (or an empty string) comes back without a
    // connective. For example, ({"a","b","c"}, "or") gives "a, b or c".
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.first(parts.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + last + QLatin1Char(' ')
        + parts.last();
}

} // namespace

QString HoldingsRow(const FolderHoldings &held)
{
    const QString jar = QStringLiteral("jar");
    const QString classes = QStringLiteral("class files");
    const QString resources = QStringLiteral("resources");
    const QString sources = QStringLiteral("Java sources");

    QStringList fresh, earlier, missing;
    if (held.apk)
        fresh << QStringLiteral("the APK");
    const auto place = [&](Held state, const QString &noun) {
        if (state == Held::New)
            fresh << QStringLiteral("the new ") + noun;
        else if (state == Held::Earlier)
            earlier << QStringLiteral("the ") + noun;
    };
    // The class files are the jar unpacked: alike, they are spoken of as one.
    if (held.jar == held.classes) {
        // For example, both New gives "the new jar and class files".
        place(held.jar, jar + QStringLiteral(" and ") + classes);
    } else {
        place(held.jar, jar);
        place(held.classes, classes);
    }
    place(held.resources, resources);
    place(held.sources, sources);
    // Missing items are listed one noun each, so a missing jar and missing class files read "no
    // jar or class files".
    const std::pair<Held, QString> nouns[] = {
        {held.jar, jar}, {held.classes, classes}, {held.resources, resources}, {held.sources, sources}};
    for (const auto &[state, noun] : nouns) {
        if (state == Held::Missing)
            missing << noun;
    }

    QString row = QStringLiteral("The output folder now holds: ")
        + (fresh.isEmpty() ? QStringLiteral("nothing new") : fresh.join(QStringLiteral(", ")));
    if (!earlier.isEmpty()) {
        // "is" is used only when the earlier group is exactly the jar. Any other group takes
        // "are", e.g. "the Java sources are from the earlier run".
        const bool oneThing = earlier == QStringList{QStringLiteral("the ") + jar};
        row += QStringLiteral("; ") + listed(earlier, QStringLiteral("and"))
            + (oneThing ? QStringLiteral(" is") : QStringLiteral(" are")) + QStringLiteral(" from the earlier run");
    }
    if (!missing.isEmpty())
        row += QStringLiteral("; no ") + listed(missing, QStringLiteral("or"));
    return row;
}

} // namespace veltrum::pipeline
