/*
 * Builds the fixed texts of the window caption, the Help page and its about label from string
 * literals. HelpText and PlacesText each gather their lines in a QStringList and join them with
 * single line breaks, so an empty entry becomes a blank line and no text ends with a line break.
 * PlacesText fills in the four locations it is given with arg(); the other three functions take no
 * input. DesignCaption and AboutLabelText both end with kWebAddress.
 */
#include "ui/helptext.h"

#include <QStringList>

namespace veltrum::ui {

// The program's name, one space, then the address, with nothing after it, so whatever a caller
// appends starts right after the address.
QString DesignCaption()
{
    // QLatin1String reads kWebAddress up to its terminating NUL; adding it to the QString gives a
    // new QString.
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
        QStringLiteral("Comments and fixes are welcome through the web page above."),
        QStringLiteral("The program uses 3 programmes (dex2jar.sh with enjarify, apktool.jar, jad with Procyon)"),
        QStringLiteral("all under \u201CData\u201D directory, and Java to run them. The \u201CData\u201D directory is made"),
        QStringLiteral("on first time the program is executed (where, see the end of this page)."),
        QStringLiteral("If one of the files is corrupt (decompile will not execute) just DELETE"),
        QStringLiteral("the \u201CData\u201D directory and restart the program."),
        QString(),
        QStringLiteral("To start"),
        QStringLiteral("1. Scan dir for \u201Capk\u201D file or look for the file with \u201CAPK File Directory\u201D."),
        QStringLiteral("   Scan has a \u201Csubfolders\u201D flag ,in the \u201COptions\u201D tab."),
        QStringLiteral("   You can also drop an APK on the window, or open it with Veltrum from the file manager."),
        QStringLiteral("   A split package (.apks, .xapk, .apkm) is taken whole: its base and every split."),
        QStringLiteral("2. Double click on the found file it will be transferred  to the \u201CAPK File Directory\u201D."),
        QStringLiteral("3. Write or look for the output directory. A directory \u201COutPut_\u201D + APK file name"),
        QStringLiteral("    will be created in it. Leaving this line empty puts that directory in the place"),
        QStringLiteral("    named at the end of this page."),
        QStringLiteral("4. Press the DeCompile KEY (or F5, or Ctrl+D). Stop (or Esc) ends a run."),
        QStringLiteral("5. All the tools' messages will be seen in the \u201CDeCompile OutPut\u201D pane, between"),
        QStringLiteral("    the program's own coloured rows. The last row says how the run ended, how many"),
        QStringLiteral("    methods the decompiler could not turn into Java, and how many javac's flow analysis"),
        QStringLiteral("    would reject (code that never runs, a variable read before it is set: their Java is"),
        QStringLiteral("    kept, with a comment that says so); the log lists their files."),
        QStringLiteral("6. It will be shown also in the \u201CEdit Log\u201D page."),
        QStringLiteral("    A new run asks before it replaces a log you have edited."),
        QStringLiteral("7. The log can be edited, saved (Ctrl+S) and printed (Ctrl+P)."),
        QStringLiteral("8. \u201COpen Output Folder\u201D shows the result: the APK, its jar and class files, the decoded"),
        QStringLiteral("    manifest, resources and smali, and the Java sources in \u201Csrc\u201D."),
        QStringLiteral("9. A java file editor is included. Scan project files, Scan any directory or open"),
        QStringLiteral("    any file (Ctrl+O)."),
        QStringLiteral("10. In the \u201COptions\u201D tab: overwrite the output directory without asking, decompile library"),
        QStringLiteral("    packages too, name resource ids (R.id.x in place of numbers), and \u201CFrameworks...\u201D"),
        QStringLiteral("    for an app built on a vendor's system, which needs that vendor's framework APK."),
        QStringLiteral("    The decompile cache keeps each class's bytecode and Java, so that a class met"),
        QStringLiteral("    again (a shared library, the next version of an app) is not converted or"),
        QStringLiteral("    decompiled again; set its limit or clear it there."),
        QStringLiteral("11. Changed the decoded folder (a string, the manifest, smali)? \u201CBuild APK...\u201D makes"),
        QStringLiteral("    the last run's folder (or one you choose) an APK again: apktool, zipalign, then"),
        QStringLiteral("    apksigner signs and verifies it, as <name>-rebuilt.apk beside the folder. You find it"),
        QStringLiteral("    in the \u201CApplication\u201D menu and under the found files. It signs with your debug key,"),
        QStringLiteral("    or the keystore named in \u201COptions\u201D; a typed password is never saved or shown."),
        QString(),
        QStringLiteral("P.S  !!!!!! A NEW RUN OF THE SAME APK REPLACES ITS OUTPUT DIRECTORY !!!!"),
    };
    // join puts "\n" only between entries: the entries a, empty, b give "a\n\nb", a blank line in
    // the middle and no line break at the end.
    return lines.join(QLatin1Char('\n'));
}

// The folder arguments are inserted as given, with no separator added: a toolFolderParent of
// /opt/x/ shows as /opt/x/Data. The leading empty entry makes the result start with a line break,
// so it can be appended right after HelpText's last line.
QString PlacesText(const QString &settingsFile, const QString &toolFolderParent,
                   const QString &outputBase, const QString &cacheFolder)
{
    // An installed copy keeps these in the XDG folders rather than beside
    // itself, which the lines above cannot say.
    const QStringList lines = {
        QString(),
        QStringLiteral("Where this copy keeps things"),
        QStringLiteral("Settings: %1").arg(settingsFile),
        QStringLiteral("The \u201CData\u201D directory: %1Data").arg(toolFolderParent),
        QStringLiteral("An empty output line gives: %1OutPut_ + APK file name").arg(outputBase),
        QStringLiteral("The decompile cache: %1").arg(cacheFolder),
    };
    // Joined as in HelpText, with no line break after the cache line.
    return lines.join(QLatin1Char('\n'));
}

// __DATE__ always has eleven characters, with the day padded by a space, so right(4) is the year
// field whatever the month or day.
QString AboutLabelText()
{
    // The year of the build, from the compiler's date ("Mmm dd yyyy").
    const QString year = QString::fromLatin1(__DATE__).right(4);
    // The literal's "\n\n" gives the empty second line, and its final "\n" puts the address on a
    // line of its own; %1 is the only placeholder.
    return QStringLiteral("Veltrum\n\n(c) %1 Veltrum\n").arg(year)
        + QLatin1String(kWebAddress);
}

} // namespace veltrum::ui
