// veltrum: the window program. One window; the program ends when it closes.
#include "ui/hintstyle.h"
#include "ui/main.h"

#include "platform/appplaces.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    veltrum::ui::InstallFlatHints(app);
    // Installed under a folder the user cannot write, the settings and the
    // tools move to the user's own XDG folders; see platform/appplaces.h.
    veltrum::ui::TForm1::Options options;
    options.executableFolder = veltrum::platform::ToolFolderParent();
    options.settingsPath = veltrum::platform::SettingsFile();
    veltrum::ui::TForm1 form(options);
    // `veltrum game.apk`, as a file manager's "Open With" starts us.
    form.takeApkFiles(app.arguments().mid(1));
    form.show();
    return app.exec();
}
