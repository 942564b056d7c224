#include "ui/helptext.h"

#include <QStringList>

namespace veltrum::ui {

QString DesignCaption()
{
    return QStringLiteral("Veltrum ") + QLatin1String(kWebAddress);
}

QString HelpText()
{
    const QStringList lines = {
        // A word from the author first.
        QStringLiteral("Veltrum turns an Android APK into something a person can read."),
        QStringLiteral("I wrote it because I kept typing the same three tool commands by hand."),
        QStringLiteral("It runs the tools one after another and shows every line they print."),
        QStringLiteral("Everything stays on your own disk; nothing is sent anywhere."),
        QStringLiteral("Comments and fixes are welcome through the web page below."),
        QStringLiteral("The program uses 3 programmes (apktool.jar, dex2jar.bat, jad.exe)"),
        QStringLiteral("all under \u201CData\u201D directory. The \u201CData\u201D directory is made on first time"),
        QStringLiteral("the program is executed."),
        QStringLiteral("If one of the files is corrupt (decompile will not execute) just DELETE"),
        QStringLiteral("the \u201CData\u201D directory and restart the program."),
        QString(),
        QStringLiteral("To start"),
        QStringLiteral("1. Scan dir for \u201Capk\u201D file or look for the file with \u201CAPK File Directory\u201D."),
        QStringLiteral("   Scan has a \u201Csubfolders\u201D flag ,in the \u201COptions\u201D tab."),
        QStringLiteral("2. Double click on the found file it will be transferred  to the \u201CAPK File Directory\u201D."),
        QStringLiteral("3. Write or look for the output directory. Leaving this line empty will put all"),
        QStringLiteral("    the project output files under the directory \u201COutPut\u201D where this program is executed."),
        QStringLiteral("    If there is an output directory name, a directory \u201COutPut_\u201D + APK file name"),
        QStringLiteral("    will be created."),
        QStringLiteral("3. Press the Decompile KEY."),
        QStringLiteral("4. All Dos messages will be seen  in the \u201CDecompile OutPut\u201D pan."),
        QStringLiteral("5. It will be shown also in the \u201CEdit log\u201D pan."),
        QStringLiteral("6. The log can be edited and printed."),
        QStringLiteral("7. A java file editor is included. Scan project files, Scan any directory or open any file."),
        QString(),
        QStringLiteral("P.S  !!!!!! USE ONLY ENGLISH CHARACTERS FOR FILE NAMES !!!!"),
    };
    return lines.join(QLatin1Char('\n'));
}

QString PlacesText(const QString &settingsFile, const QString &toolFolderParent,
                   const QString &outputBase)
{
    // An installed copy keeps these in the XDG folders rather than beside
    // itself, which the lines above cannot say.
    const QStringList lines = {
        QString(),
        QStringLiteral("Where this copy keeps things"),
        QStringLiteral("Settings: %1").arg(settingsFile),
        QStringLiteral("The \u201CData\u201D directory: %1Data").arg(toolFolderParent),
        QStringLiteral("An empty output line gives: %1OutPut_ + APK file name").arg(outputBase),
    };
    return lines.join(QLatin1Char('\n'));
}

QString AboutLabelText()
{
    // The year of the build, from the compiler's date ("Mmm dd yyyy").
    const QString year = QString::fromLatin1(__DATE__).right(4);
    return QStringLiteral("Veltrum\n\n(c) %1 Veltrum\n").arg(year)
        + QLatin1String(kWebAddress);
}

} // namespace veltrum::ui
