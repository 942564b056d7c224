// veltrum: the window program. One window; the program ends when it closes.
#include "ui/hintstyle.h"
#include "ui/main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    veltrum::ui::InstallFlatHints(app);
    veltrum::ui::TForm1 form;
    // `veltrum game.apk`, as a file manager's "Open With" starts us.
    form.takeApkFiles(app.arguments().mid(1));
    form.show();
    return app.exec();
}
