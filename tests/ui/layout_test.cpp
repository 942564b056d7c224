// The window's layout, menu routing and resize rule.
#include "windowfixture.h"

#include "ui/main.h"
#include "widgets/fonts.h"

#include <QFontMetricsF>
#include "widgets/alignpanel.h"
#include "widgets/busybanner.h"
#include <QCoreApplication>
#include <QLineEdit>
#include "widgets/pathedit.h"
#include "ui/helptext.h"
#include "ui/hintstyle.h"

#include "widgets/outputpaneview.h"
#include "platform/executablefolder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolTip>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include "widgets/urllabel.h"
#include "widgets/collapsiblegroupbox.h"
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <QRegularExpression>

#include <QKeySequence>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

// A caption as the user reads it: the mnemonic marks gone, "&&" a plain "&".
QString shown(const QString &caption)
{
    // Copies the caption one character at a time, skipping each & and copying what follows it as
    // it is. So "&&" gives a single & and "&Files" gives Files, while a lone & at the end ends the
    // loop and is dropped.
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption.at(i);
    }
    return text;
}

// The key that goes with Alt (or alone, in an open menu); nothing when none is marked.
QChar mnemonic(const QString &caption)
{
    // Looks at each character that has a successor. An & followed by anything other than & marks
    // that next character, returned in lower case so P and p compare equal. An "&&" is stepped
    // over as a literal, so "Save && &Quit" gives q. A trailing & or no mark at all gives a null
    // QChar.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        ++i;
    }
    return QChar();
}

class WindowTest : public veltrum::test::WindowFixture
{
protected:
    void SetUp() override
    {
        // Every URL the window asks to open is recorded and answered with openAnswer, so the link
        // test can see the target and also make the opening fail.
        form = makeWindow([this](TForm1::Options &options) {
            options.openUrl = [this](const QUrl &url) {
                opened << url;
                return openAnswer;
            };
        });
        form->show();
    }

    QList<QUrl> opened;
    bool openAnswer = true;
    std::unique_ptr<TForm1> form;
};

TEST_F(WindowTest, DesignedSizeLaysOutTheFields)
{
    // With the frame at 897 wide the APK field is 897 - 183 - 50 = 664 wide, and the buttons to
    // its right start at 664 + 5 = 669.
    form->setOuterSize(897, 595);
    ASSERT_EQ(form->frameGeometry().width(), 897);
    EXPECT_EQ(form->JvDirectoryEdit2->width(), 664);
    // The output field leaves room for the button that opens its folder.
    EXPECT_EQ(form->JvDirectoryEdit4->width(), 664 - 25);
    // The extra button takes 25 pixels out of the output field and sits those same 25 pixels to
    // the left of the button column.
    EXPECT_EQ(form->SpeedButton13->x(), 669 - 25);
    EXPECT_EQ(form->SpeedButton1->x(), 669);
    EXPECT_EQ(form->SpeedButton2->x(), 669);
    EXPECT_EQ(form->JvDirectoryEdit3->width(), 607);
    EXPECT_EQ(form->SpeedButton13->y(), form->SpeedButton1->y());
    EXPECT_LT(form->JvDirectoryEdit4->geometry().right(), form->SpeedButton13->x());
    EXPECT_LT(form->SpeedButton13->geometry().right(), form->SpeedButton1->x());
    EXPECT_LT(form->SpeedButton1->geometry().right(), form->Panel24->x());

    // The pane and editor widths recorded here must not change when the window widens.
    const int pane = form->Panel21->width();
    const int editor = form->SynEdit1->width();
    EXPECT_EQ(pane, 523);
    EXPECT_EQ(editor, 607);
    const int list = form->Panel22->width();

    // Widening by 100 pixels adds all 100 to the path fields and to the list panel, while the left
    // pane and the editor keep their widths.
    form->setOuterSize(997, 595);
    EXPECT_EQ(form->JvDirectoryEdit2->width(), 764);
    EXPECT_EQ(form->JvDirectoryEdit4->width(), 764 - 25);
    EXPECT_EQ(form->SpeedButton13->x(), 769 - 25);
    EXPECT_EQ(form->SpeedButton1->x(), 769);
    EXPECT_EQ(form->SpeedButton2->x(), 769);
    EXPECT_EQ(form->JvDirectoryEdit3->width(), 707);
    EXPECT_EQ(form->Panel21->width(), pane);
    EXPECT_EQ(form->SynEdit1->width(), editor);
    EXPECT_EQ(form->Panel22->width(), list + 100);
    // The Panel24 buttons stay at the right edge.
    EXPECT_EQ(form->Panel24->geometry().right(), form->Panel4->contentsRect().right());
}

TEST_F(WindowTest, TinyWidthDoesNotBreak)
{
    for (int width : {300, 200, 40, 1}) {
        // The frame width is read back rather than assumed, since the platform may not honour the
        // tiny sizes asked for.
        form->setOuterSize(width, 120);
        QCoreApplication::processEvents();
        const int w = form->frameGeometry().width();
        // The field width is clamped to zero, while the button position is not: at a 40-pixel
        // frame it is 40 - 233 + 5 = -188.
        EXPECT_EQ(form->JvDirectoryEdit2->width(), qMax(0, w - 183 - 50)) << width;
        EXPECT_EQ(form->SpeedButton2->x(), w - 183 - 50 + 5) << width;
    }
    // Returning to the designed size restores the designed field width, so shrinking leaves no
    // lasting damage.
    form->setOuterSize(897, 595);
    EXPECT_EQ(form->JvDirectoryEdit2->width(), 664);
}

TEST_F(WindowTest, PagesNamesAndCaptions)
{
    QTabWidget *tabs = form->PageControl1;
    ASSERT_EQ(tabs->count(), 6);
    // Parallel arrays: the page at index i must have names[i] as its object name and captions[i]
    // as its tab text.
    const char *names[] = {"TabSheet1", "TabSheet3", "TabSheet5", "TabSheet6", "TabSheet2", "TabSheet4"};
    const char *captions[] = {"DeCompile", "Edit Log", "Java Editor", "Search", "Options", "Help"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(tabs->tabText(i), QLatin1String(captions[i]));
    }
    EXPECT_EQ(tabs->currentWidget(), form->TabSheet1);

    struct Hint { const char *name; const char *hint; };
    // Hints are checked by object name, spelled exactly as the window shows them.
    const Hint hints[] = {
        {"JvDirectoryEdit2", "Apk File Directory"}, {"SpeedButton2", "Transfer to OutPut"},
        {"JvDirectoryEdit4", "OutPut Directory"}, {"SpeedButton1", "Clear OutPut Directory"},
        {"DisaasmBtn", "Di Compile"}, {"BitBtn6", "Stop Di Compilation"},
        {"BitBtn2", "Scan Folders"}, {"BitBtn3", "Stop Scannig Folders"},
        {"JvDirectoryEdit3", "Directory To Scan"}, {"Label12", "APK File"},
        {"ListBox2", "APK Scaned Folders"}, {"ListBox3", "Di Compilation OutPut"},
        {"ToolbarButton972", "Maximiz Pan"}, {"ToolbarButton971", "Minimiz Pan"},
        {"SpeedButton7", "Save Log File"}, {"SpeedButton8", "Clear Text"}, {"SpeedButton9", "Print Log File"},
        {"SpeedButton12", "Scan Any Directory"}, {"SpeedButton10", "Scan Project Directory"},
        {"SpeedButton11", "Stop Scan"}, {"SpeedButton6", "Open File"}, {"SpeedButton3", "Save Java File"},
        {"SpeedButton4", "Clear Text"}, {"SpeedButton5", "Print Java File"},
        {"ListBox1", "APK Scaned Folders"}, {"ToolbarButton974", "Maximiz Pan"}, {"ToolbarButton973", "Minimiz Pan"},
        {"SpeedButton13", "Open Output Folder"},
    };
    for (const Hint &h : hints) {
        auto *w = form->findChild<QWidget *>(QLatin1String(h.name));
        // ASSERT stops at the first widget the form lacks, naming it.
        ASSERT_NE(w, nullptr) << h.name;
        EXPECT_EQ(w->toolTip(), QLatin1String(h.hint)) << h.name;
    }
    EXPECT_EQ(form->DisaasmBtn->text(), QStringLiteral("DeCompile"));
    EXPECT_EQ(form->BitBtn2->text(), QStringLiteral("Scan Dir\nFor App"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("*.apk"));
    EXPECT_EQ(form->Label8->text(), QStringLiteral("Log File"));
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Java File"));
    EXPECT_EQ(form->Label13->text(), QStringLiteral("Ver "));
    // Image2 exists on the form but is not shown.
    EXPECT_TRUE(form->Image2->isHidden());
    // The heading font resolves to Tahoma or its stand-in, in bold.
    const QString heading = QFontInfo(form->Label1->font()).family();
    EXPECT_TRUE(heading == QStringLiteral("Tahoma") || heading == QLatin1String(veltrum::widgets::TahomaStandIn))
        << heading.toStdString();
    EXPECT_TRUE(QFontInfo(form->Label1->font()).bold());
}

// Paths and links in the window's Tahoma text read as they are written: at
// every size the window uses, "/" and ">" advance no further than a letter
// of their own width would ("/tmp/app/", never "/ tmp/ app/").
TEST(WindowFonts, SlashAndArrowSitTight)
{
    const QFont fonts[] = {
        veltrum::widgets::WindowFont(), veltrum::widgets::HeadingFont(),
        veltrum::widgets::PixelFont(QStringLiteral("Tahoma"), 11, true),
        veltrum::widgets::PixelFont(QStringLiteral("Tahoma"), 16, true),
        veltrum::widgets::PixelFont(QStringLiteral("Tahoma"), 21, true),
        veltrum::widgets::PixelFont(QStringLiteral("Tahoma"), 27, true),
    };
    for (const QFont &font : fonts) {
        const QFontMetricsF metrics(font);
        for (const QChar c : {QLatin1Char('/'), QLatin1Char('>')}) {
            // The ink ends at boundingRect's right edge, so the gap after a glyph is its advance
            // minus that edge. The allowance is a tenth of the pixel size plus half a pixel: 1.6
            // px at 11 px and 3.2 px at 27 px.
            const QRectF ink = metrics.boundingRect(c);
            // The advance may pass the ink by a side bearing, not by a gap
            // (Wine's Tahoma look-alike leaves 2.5 px after "/" at 13 px bold).
            EXPECT_LE(metrics.horizontalAdvance(c) - ink.right(), font.pixelSize() / 10.0 + 0.5)
                << QFontInfo(font).family().toStdString() << ' ' << font.pixelSize() << " '"
                << c.toLatin1() << '\'';
        }
    }
}

// The help page speaks of this program: its tools, its keys, its numbered
// steps in order, and where this copy keeps things.
TEST_F(WindowTest, HelpTextIsTrueOfThisProgram)
{
    const QString text = form->Memo2->toPlainText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The sixth line, index 5, names the tools the program runs.
    EXPECT_EQ(lines[5], QStringLiteral("The program uses 3 programmes (dex2jar.sh with enjarify, apktool.jar, jad with Procyon)"));
    // Each phrase is checked on its own, so a failure names the phrase found.
    for (const char *untrue : {".bat", ".exe", "Dos messages", "ENGLISH CHARACTERS", "directory \u201COutPut\u201D"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(untrue))) << untrue;
    // Every number of the "To start" list once, in order.
    QStringList numbers;
    for (const QString &line : lines) {
        // A step is a line that starts with digits, a dot and a space; the captured digits are
        // collected in the order found.
        const QRegularExpressionMatch step = QRegularExpression(QStringLiteral("^(\\d+)\\. ")).match(line);
        if (step.hasMatch())
            numbers << step.captured(1);
    }
    // Exactly 1 to 11 in sequence, so a missing, repeated or out-of-order step fails.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    // The keys it names are the window's own.
    EXPECT_EQ(form->Compile2->shortcuts().value(0), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(text.contains(QStringLiteral("(or F5, or Ctrl+D)")));
    EXPECT_EQ(form->OpenJavaFile1->shortcut(), QKeySequence(QKeySequence::Open));
    // Then where this copy keeps things: here the portable layout of the fixture.
    const QString exeFolder = folder.path() + QLatin1Char('/');
    // indexOf gives -1 when the heading is missing; requiring more than 0 also guarantees a line
    // before it, which must be blank.
    const int places = int(lines.indexOf(QStringLiteral("Where this copy keeps things")));
    ASSERT_GT(places, 0);
    EXPECT_TRUE(lines[places - 1].isEmpty());
    // Only the start and the .ini ending are fixed; the settings file's own name is not checked.
    EXPECT_TRUE(lines[places + 1].startsWith(QStringLiteral("Settings: ") + exeFolder)) << lines[places + 1].toStdString();
    EXPECT_TRUE(lines[places + 1].endsWith(QStringLiteral(".ini"))) << lines[places + 1].toStdString();
    EXPECT_EQ(lines[places + 2], QStringLiteral("The \u201CData\u201D directory: ") + exeFolder + "Data");
    EXPECT_EQ(lines[places + 3], QStringLiteral("An empty output line gives: ") + exeFolder + "OutPut_ + APK file name");
    EXPECT_TRUE(form->Memo2->isReadOnly());
}

// Which page is in front after each menu command.
TEST_F(WindowTest, MenuRouting)
{
    // Pointers to members let one table name, for each command, the action to trigger, the page to
    // start on and the page expected in front.
    struct Case { QAction *TForm1::*action; QWidget *TForm1::*start; QWidget *TForm1::*expected; };
    const Case cases[] = {
        {&TForm1::Option1, &TForm1::TabSheet1, &TForm1::TabSheet2},
        {&TForm1::Scan1, &TForm1::TabSheet5, &TForm1::TabSheet1},
        {&TForm1::Compile2, &TForm1::TabSheet5, &TForm1::TabSheet1},
        {&TForm1::SaveLogFile1, &TForm1::TabSheet1, &TForm1::TabSheet3},
        {&TForm1::ClearLogFile1, &TForm1::TabSheet5, &TForm1::TabSheet5},
        {&TForm1::ScanProfectDirecftory1, &TForm1::TabSheet1, &TForm1::TabSheet5},
        {&TForm1::ScanAnyDirectory1, &TForm1::TabSheet1, &TForm1::TabSheet1},
        {&TForm1::OpenJavaFile1, &TForm1::TabSheet1, &TForm1::TabSheet5},
        {&TForm1::StopScan1, &TForm1::TabSheet3, &TForm1::TabSheet3},
    };
    // The scans find the scan folder empty, the decompile finds no APK and
    // the dialogs are cancelled: each command stops after its page switch.
    form->JvDirectoryEdit3->setText(QString());
    for (const Case &c : cases) {
        // The start page is set before every trigger, so each case is independent of the case
        // before it.
        form->PageControl1->setCurrentWidget(form.get()->*c.start);
        (form.get()->*c.action)->trigger();
        EXPECT_EQ(form->PageControl1->currentWidget(), form.get()->*c.expected)
            << (form.get()->*c.action)->objectName().toStdString();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // Across all nine commands only these two warnings appear, in this order.
    EXPECT_EQ(dialogs.warnings, (QStringList{QStringLiteral("No project directory"), QStringLiteral("No project File")}));
}

TEST_F(WindowTest, PaneTogglesDriveTheSplitters)
{
    // The minimise button shrinks the left pane to 30 pixels, and the maximise button widens it
    // past its designed 523 while the list shrinks to 30.
    form->ToolbarButton971->click();
    EXPECT_EQ(form->Panel21->width(), 30);
    form->ToolbarButton972->click();
    EXPECT_GT(form->Panel21->width(), 523);
    EXPECT_EQ(form->Panel22->width(), 30);
    // No scraps of the finder's buttons beside a 30-pixel list.
    EXPECT_FALSE(form->DecompileSelectedBtn->isVisible());
    EXPECT_FALSE(form->BuildApkBtn->isVisible());
    form->ToolbarButton971->click();
    EXPECT_TRUE(form->DecompileSelectedBtn->isVisible());
    EXPECT_TRUE(form->BuildApkBtn->isVisible());
    // Once restored, the build button is at least as wide as its size hint, so its caption is not
    // cut.
    EXPECT_GE(form->BuildApkBtn->width(), form->BuildApkBtn->sizeHint().width());
    // The same toggles work for the Java page: 973 shrinks the editor and 974 shrinks the list to
    // 30.
    form->ToolbarButton973->click();
    EXPECT_EQ(form->SynEdit1->width(), 30);
    form->ToolbarButton974->click();
    EXPECT_EQ(form->ListBox1->width(), 30);
    // The tool bar stays visible beside a 30-pixel pane.
    form->ToolbarButton971->click();
    EXPECT_TRUE(form->Dock971->isVisible());
    EXPECT_GT(form->Dock971->width(), 0);
}


// The frame's place, the scan label's band and the menu as designed.
TEST_F(WindowTest, DesignedPlaceBandsAndMenu)
{
    // Pumping events lets the window system place the frame before its geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(383, 171));
    EXPECT_EQ(form->frameGeometry().size(), QSize(897, 595));

    // The bottom band keeps its 16 pixels whatever text it shows.
    EXPECT_EQ(form->Label12->height(), 16);
    // A longer folder path must not change the band's height, and the band stays flush with the
    // bottom of Panel13's contents.
    form->JvDirectoryEdit3->setText(QStringLiteral("/some/other/folder"));
    EXPECT_EQ(form->Label12->height(), 16);
    EXPECT_EQ(form->Label12->geometry().bottom(), form->Panel13->contentsRect().bottom());

    // Items are written as objectName=shown caption, with an empty caption after = for a
    // separator.
    struct Entry { const char *name; const char *caption; QStringList items; };
    const Entry entries[] = {
        {"Directory1", "Files",
         {"Scan1=Scan APK Dir", "OpenJavaFile1=Open Java File", "SaveJavaPdf1=Save Java as PDF...",
          "PreviewJava1=Print Preview Java...", "N1=", "Close1=Close"}},
        {"ScanForJava1", "Scan For Java",
         {"ScanProfectDirecftory1=Scan Project Directory", "ScanAnyDirectory1=Scan Any Directory", "N2=",
          "StopScan1=Stop Scan", "N3=", "SearchText1=Search Text..."}},
        {"Compile1", "Application",
         {"Compile2=DeCompile", "DecompileSelected1=Decompile Selected", "BuildApk1=Build APK...",
          "OpenOutputFolder1=Open Output Folder"}},
        {"LogFile1", "Log File",
         {"SaveLogFile1=Save Log File", "PrintLogFile1=Print Log File", "SaveLogPdf1=Save Log as PDF...",
          "PreviewLog1=Print Preview Log...", "ClearLogFile1=Clear Log File"}},
        {"Option1", "Option", {}},
    };
    const QList<QAction *> bar = form->menuBar()->actions();
    // Five entries on the menu bar, matching the five rows of the table.
    ASSERT_EQ(bar.size(), 5);
    // Every entry and item has a key of its own within its menu.
    const auto expectOwnKeys = [](const QList<QAction *> &actions, const char *where) {
        // Separators are skipped. Each remaining item must have a mnemonic that is not yet in
        // keys; keys are compared in lower case, so &F and &f clash.
        QString keys;
        for (QAction *a : actions) {
            if (a->isSeparator())
                continue;
            const QChar key = mnemonic(a->text());
            EXPECT_FALSE(key.isNull()) << where << ": " << a->text().toStdString();
            EXPECT_FALSE(keys.contains(key)) << where << ": " << a->text().toStdString();
            keys += key;
        }
    };
    // The bar's own entries need distinct keys too, since Alt plus that key opens a menu.
    expectOwnKeys(bar, "menu bar");
    for (int i = 0; i < 5; ++i) {
        const Entry &e = entries[i];
        EXPECT_EQ(shown(bar[i]->text()), QLatin1String(e.caption));
        QStringList items;
        // Option has no submenu, so its object name is checked on the bar action itself and items
        // stays empty to match {}.
        if (QMenu *menu = bar[i]->menu()) {
            EXPECT_EQ(menu->objectName(), QLatin1String(e.name));
            for (QAction *a : menu->actions())
                items << a->objectName() + QLatin1Char('=') + (a->isSeparator() ? QString() : shown(a->text()));
            expectOwnKeys(menu->actions(), e.caption);
        } else {
            EXPECT_EQ(bar[i]->objectName(), QLatin1String(e.name));
        }
        EXPECT_EQ(items, e.items) << e.caption;
    }
}

TEST(MenuCaptions, MnemonicMarksAreReadOff)
{
    struct Case { const char *caption; const char *shown; char key; };
    const Case cases[] = {
        {"&Files", "Files", 'f'},
        {"Scan &Project Directory", "Scan Project Directory", 'p'},
        {"Save && &Quit", "Save & Quit", 'q'},
        {"No key", "No key", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shown(QLatin1String(c.caption)), QLatin1String(c.shown)) << c.caption;
        // A key of 0 in the table means no mark, which mnemonic reports as a null QChar.
        EXPECT_EQ(mnemonic(QLatin1String(c.caption)), c.key ? QChar(QLatin1Char(c.key)) : QChar()) << c.caption;
    }
}

// The hints: the window font, black on white, the designed delays.
TEST(FlatHints, WindowFontAndDelays)
{
    // This changes the tooltip font, palette and style for the whole application, not just one
    // window.
    veltrum::ui::InstallFlatHints(*qApp);
    const QFont font = QToolTip::font();
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(veltrum::widgets::WindowFont()).family());
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(Qt::black));
    // Hints appear after 500 ms.
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
}


void mouse(QWidget *w, QEvent::Type type, QPoint at)
{
    // On a release no button is held any more, while button() still names the left one, as in a
    // real click; the global position comes from mapping the local point.
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the widget's reaction is visible on the next line.
    QCoreApplication::sendEvent(w, &event);
}

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 seconds, pumping events for up to 20 ms each round so animations and
    // timers advance.
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The last check counts a condition that came true during the final round.
    return done();
}

TEST_F(WindowTest, HelpLinkColoursAndTarget)
{
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    auto *link = form->ProUrlLabel1;
    // Reads the palette afresh on each call, since the label repaints itself by changing its
    // palette colour.
    const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
    EXPECT_EQ(link->text(), QStringLiteral("To Down Load go to\n") + QLatin1String(veltrum::ui::kWebAddress));
    EXPECT_EQ(link->target(), QUrl(QLatin1String(veltrum::ui::kWebAddress)));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->height(), 66);
    EXPECT_EQ(link->font().pixelSize(), 27);
    EXPECT_TRUE(link->font().bold() && link->font().underline());
    // Blue at rest, red while pressed.
    EXPECT_EQ(colour(), QColor(0, 0, 255));

    // Released away from the label: nothing opens, it turns blue again.
    mouse(link, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(colour(), QColor(255, 0, 0));
    // Releasing outside the label cancels the click: nothing opens and the colour returns to blue.
    mouse(link, QEvent::MouseButtonRelease, QPoint(-5, -5));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(colour(), QColor(0, 0, 255));

    mouse(link, QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(link, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(opened, QList<QUrl>{link->target()});
    // A completed click asks to open the target once and leaves the link a darker blue.
    EXPECT_EQ(colour(), QColor(0, 0, 0x80));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Nothing takes the link: a box gives the address to copy.
    openAnswer = false;
    // The attempt is still recorded, making two; because it fails, a message box ends with the
    // address on a line of its own.
    mouse(link, QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(link, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.constFirst().endsWith(QLatin1Char('\n') + link->target().toString()))
        << dialogs.messages.constFirst().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(WindowTest, OptionsGroupCollapsesAndExpands)
{
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    auto *box = form->JvgGroupBox1;
    // The caption keeps the spelling the window shows.
    EXPECT_EQ(box->caption(), QStringLiteral("Genral"));
    EXPECT_EQ(box->pos(), QPoint(6, 7));
    EXPECT_EQ(box->height(), 131);
    EXPECT_GE(box->width(), 185);
    // Every caption shows whole, one option below the other.
    for (const QCheckBox *option : {form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4}) {
        // Each check box must fit inside the group's contents and be at least as wide as its size
        // hint, so no caption is clipped.
        EXPECT_LE(option->geometry().right(), box->contentsRect().right()) << option->text().toStdString();
        EXPECT_LE(option->geometry().bottom(), box->contentsRect().bottom()) << option->text().toStdString();
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    }
    EXPECT_GT(form->CheckBox4->y(), form->CheckBox3->geometry().bottom());
    EXPECT_FALSE(form->CheckBox4->toolTip().isEmpty());
    EXPECT_EQ(form->CheckBox2->text(), QStringLiteral("Include subfolders"));
    EXPECT_EQ(form->CheckBox1->text(), QStringLiteral("OverWrite Directory"));
    EXPECT_EQ(form->CheckBox3->text(), QStringLiteral("Decompile library packages"));
    EXPECT_EQ(form->CheckBox4->text(), QStringLiteral("Name resource ids"));

    // A click below the caption band does nothing.
    mouse(box, QEvent::MouseButtonPress, QPoint(100, 60));
    // Only the caption band toggles the group; a press at y 60 leaves it open.
    EXPECT_FALSE(box->isCollapsed());

    mouse(box, QEvent::MouseButtonPress, QPoint(20, 5));
    // The check boxes hide as soon as the group collapses, while the height shrinks to the caption
    // band over time, hence the waitFor.
    EXPECT_TRUE(box->isCollapsed());
    EXPECT_TRUE(form->CheckBox2->isHidden());
    EXPECT_TRUE(form->CheckBox1->isHidden());
    EXPECT_TRUE(form->CheckBox3->isHidden());
    EXPECT_TRUE(form->CheckBox4->isHidden());
    EXPECT_TRUE(waitFor([box] { return box->height() == veltrum::ui::CollapsibleGroupBox::CaptionHeight; }));

    mouse(box, QEvent::MouseButtonPress, QPoint(20, 5));
    EXPECT_FALSE(box->isCollapsed());
    // Expanding brings back the designed height of 131, with the check boxes visible again.
    EXPECT_TRUE(waitFor([&] { return box->height() == 131 && form->CheckBox1->isVisible(); }));
    EXPECT_TRUE(form->CheckBox2->isVisible() && form->CheckBox3->isVisible() && form->CheckBox4->isVisible());
    // The boxes are all checked after the collapse and expand round trip.
    EXPECT_TRUE(form->CheckBox1->isChecked() && form->CheckBox2->isChecked() && form->CheckBox3->isChecked()
                && form->CheckBox4->isChecked());
}

} // namespace

