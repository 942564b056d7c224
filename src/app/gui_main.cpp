// veltrum: the window program. One window; the program ends when it closes.
#include "ui/hintstyle.h"
#include "ui/main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    veltrum::ui::InstallFlatHints(app);
    veltrum::ui::TForm1 form;
    form.show();
    return app.exec();
}
