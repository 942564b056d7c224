// veltrum: the window program. One window; the program ends when it closes.
#include "ui/hintstyle.h"
#include "ui/main.h"

#include "platform/appplaces.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The desktop entry's name, so a dock groups the window under our entry;
    // and the icon itself, for a desktop whose theme does not hold it.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrum"));
    QIcon icon;
    for (const QString &size : QDir(QStringLiteral(":/icons")).entryList())
        icon.addFile(QStringLiteral(":/icons/%1/veltrum.png").arg(size));
    QApplication::setWindowIcon(icon);
    veltrum::ui::InstallFlatHints(app);
    // Installed under a folder the user cannot write, the settings and the
    // tools move to the user's own XDG folders; see platform/appplaces.h.
    veltrum::ui::TForm1::Options options;
    options.executableFolder = veltrum::platform::ToolFolderParent();
    options.settingsPath = veltrum::platform::SettingsFile();
    options.cacheFolder = veltrum::platform::CacheFolder();
    veltrum::ui::TForm1 form(options);
    // `veltrum game.apk`, as a file manager's "Open With" starts us.
    form.takeApkFiles(app.arguments().mid(1));
    form.show();
    return app.exec();
}
