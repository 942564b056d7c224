#include "ui/main.h"
#include "ui/namedwidget.h"

#include "ui/glyphs.h"
#include "ui/helptext.h"
#include "ui/javanavigation.h"

#include "core/settings.h"
#include "editors/editorsetup.h"
#include "panes/panecommands.h"
#include "editors/printing.h"
#include "editors/editorstatus.h"
#include "editors/panestatusbar.h"
#include "editors/textpane.h"
#include "pipeline/outputpanemodel.h"
#include "platform/appplaces.h"
#include "platform/executablefolder.h"
#include "platform/folderpath.h"
#include "widgets/alignpanel.h"
#include "widgets/busybanner.h"
#include "widgets/collapsiblegroupbox.h"
#include "widgets/collapsiblesplitter.h"
#include "widgets/colorref.h"
#include "widgets/fonts.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"
#include "widgets/urllabel.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QProgressBar>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QUrl>

namespace veltrum::ui {

using widgets::HeadingFont;
using widgets::PixelFont;
using widgets::WindowFont;

namespace {

void setHint(QWidget *widget, const QString &hint)
{
    // Every field and button built below gets its hint through here, so all of them share one
    // tooltip duration.
    widget->setToolTip(hint);
    // A hint goes away after five seconds.
    widget->setToolTipDuration(5000);
}

// The font is set before adjustSize, so the label's size fits the caption in that font; x and y
// are then its top-left corner.
QLabel *label(const char *name, QWidget *parent, const QString &caption, int x, int y,
              const QFont &font)
{
    auto *l = named<QLabel>(name, caption, parent);
    l->setFont(font);
    l->adjustSize();
    l->move(x, y);
    return l;
}

// A flat, auto-raised glyph button in a w by h box, 23 by 22 unless given; the icon is always 18
// by 18, whatever the box.
QToolButton *speedButton(const char *name, QWidget *parent, Glyph glyph, const QString &hint,
                         int x, int y, int w = 23, int h = 22)
{
    auto *b = named<QToolButton>(name, parent);
    b->setIcon(GlyphIcon(glyph));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setGeometry(x, y, w, h);
    setHint(b, hint);
    return b;
}

// A push button with both caption and glyph, placed by an explicit rectangle rather than by
// alignment.
QPushButton *bitButton(const char *name, QWidget *parent, const QString &caption, Glyph glyph,
                       const QString &hint, const QRect &geometry)
{
    auto *b = named<QPushButton>(name, caption, parent);
    b->setIcon(GlyphIcon(glyph));
    b->setIconSize(QSize(18, 18));
    b->setGeometry(geometry);
    setHint(b, hint);
    return b;
}

// Without autoFillBackground a plain widget does not paint its palette's Window colour, so the
// colour would not show.
void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// Shared by the finder strip's background and the output-name label, so the two bands match.
const QColor kMoneyGreen = widgets::colourFromColorref(0x00C0DCC0);

// A pane's title: centred in the heading font, a band along the panel's top.
QLabel *titleLabel(const char *name, const QString &caption, AlignPanel *panel)
{
    const QFont heading = HeadingFont();
    auto *l = named<QLabel>(name, caption, panel);
    l->setFont(heading);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Only the height is chosen here: one line of the heading font plus 2 pixels. The panel's top
    // alignment places the band.
    l->resize(100, QFontMetrics(heading).height() + 2);
    panel->align(l, AlignPanel::Align::Top);
    return l;
}

// A tool-bar dock at a pane's right edge: 27 pixels, two 23 x 22 buttons.
QWidget *dock(const char *dockName, const char *barName, QWidget *parent, QToolButton *&upper,
              const char *upperName, QToolButton *&lower, const char *lowerName, QWidget *&bar)
{
    auto *d = named<QWidget>(dockName, parent);
    d->resize(27, 100);
    bar = named<QWidget>(barName, d);
    // The bar sits 2 pixels in from the dock's corner, which leaves 2 pixels either side of its
    // 23-pixel width in the 27-pixel dock.
    bar->setGeometry(2, 2, 23, 48);
    // The caller keeps both buttons through the reference parameters. At y 2 and y 24, the two
    // 22-pixel buttons span 2 to 46 of the 48-pixel bar.
    upper = speedButton(upperName, bar, Glyph::Maximize, QStringLiteral("Maximiz Pan"), 0, 2);
    lower = speedButton(lowerName, bar, Glyph::Minimize, QStringLiteral("Minimiz Pan"), 0, 24);
    return d;
}

// Calls back after each resize of the object it filters.
class ResizeWatcher : public QObject
{
public:
    // Parented to the object it watches at the one use below, so it goes when that object goes.
    ResizeWatcher(QObject *parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized)) {}

protected:
    // An event filter sees the resize before the watched object handles it; the callback reads the
    // new width, which is already set.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // Never consumes the event, so the watched object still gets its own resize.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// --- construction -------------------------------------------------------------

TForm1::TForm1(const Options &options, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // Dialogs from the options are only borrowed. Otherwise the window owns a QtDialogs through
    // m_ownDialogs. Either way m_dialogs points at the one in use.
    if (options.dialogs) {
        m_dialogs = options.dialogs;
    } else {
        m_ownDialogs = std::make_unique<QtDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    // An empty folder in the options means the platform's executable folder.
    m_executableFolder = options.executableFolder.isEmpty() ? platform::ExecutableFolder()
                                                            : options.executableFolder;
    // The trailing slash lets later code append names directly, as with "Cache/" below:
    // "/opt/app/" becomes "/opt/app/Cache/".
    m_executableFolder = platform::WithTrailingSlash(m_executableFolder);
    // Without an opener in the options, links go to QDesktopServices::openUrl. The help page's
    // link uses this same function.
    m_openUrl = options.openUrl ? options.openUrl
                                : std::function<bool(const QUrl &)>(&QDesktopServices::openUrl);
    m_settingsPath = options.settingsPath;
    m_cacheFolder = options.cacheFolder.isEmpty() ? m_executableFolder + QStringLiteral("Cache/")
                                                  : platform::WithTrailingSlash(options.cacheFolder);
    // An explicit key folder is given a trailing slash; the platform default is used as returned.
    m_keyFolder = options.keyFolder.isEmpty() ? platform::KeyFolder() : platform::WithTrailingSlash(options.keyFolder);
    if (m_settingsPath.isEmpty()) {
        // Named after the executable, in the (possibly overridden) executable folder.
        m_settingsPath = core::Settings::pathFor(
            m_executableFolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }

    // Comes before the window font is set and before any builder asks for HeadingFont or
    // PixelFont.
    widgets::EnsureDesignFonts();
    setFont(WindowFont());
    setWindowTitle(DesignCaption());
    // The place is that of the outer frame, which is what move() takes.
    resize(DesignWidth, DesignHeight);
    move(DesignLeft, DesignTop);

    PageControl1 = named<QTabWidget>("PageControl1", this);
    setCentralWidget(PageControl1);
    // Made without a parent; addTab below reparents each page into the tab widget.
    TabSheet1 = named<AlignPanel>("TabSheet1", nullptr, false);
    TabSheet3 = named<AlignPanel>("TabSheet3", nullptr, false);
    TabSheet5 = named<AlignPanel>("TabSheet5", nullptr, false);
    // The options page is a plain widget because buildOptionsPage places its controls by
    // setGeometry. The other four are AlignPanels, which the builders' static_casts rely on.
    TabSheet2 = named<QWidget>("TabSheet2");
    TabSheet4 = named<AlignPanel>("TabSheet4", nullptr, false);
    PageControl1->addTab(TabSheet1, QStringLiteral("DeCompile"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Edit Log"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Java Editor"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Options"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Help"));

    // This order matters. buildLogPage and buildJavaPage create the two TextPanes that
    // PaneCommands binds to. buildJavaPage also creates the splitter, list, editor and status bar
    // handed to the navigation below.
    buildMenu();
    buildDecompilePage();
    buildLogPage();
    buildJavaPage();
    buildOptionsPage();
    buildHelpPage();
    PageControl1->setCurrentWidget(TabSheet1);

    // File dialogs for the panes go through the same dialogs object as the rest of the window.
    m_fileDialogs = std::make_unique<PaneFileDialogs>(*m_dialogs, this);
    using PrintFunction = std::function<void(const editors::PrintSource &)>;
    // The printer function from the options is used when given, so printing can be replaced;
    // otherwise the default printer is used.
    const PrintFunction print = options.print ? options.print : PrintFunction(editors::printToDefaultPrinter);
    // The callbacks map Pane::Log to the log page and pane, and any other pane to the Java ones,
    // both for showing and for printing. PDF saving and preview go to the window's own methods.
    m_paneCommands = std::make_unique<panes::PaneCommands>(
        *m_logPane, *m_javaPane, *m_fileDialogs,
        [this](panes::Pane pane) {
            PageControl1->setCurrentWidget(pane == panes::Pane::Log ? TabSheet3 : TabSheet5);
        },
        [this, print](panes::Pane pane) {
            print(editors::printSourceFor(pane == panes::Pane::Log ? *m_logPane : *m_javaPane));
        },
        [this](panes::Pane pane, const QString &pdfPath) { savePanePdf(pane, pdfPath); },
        [this](panes::Pane pane) { previewPane(pane); });

    // Java navigation.
    JavaNavigation::Parts navigation;
    navigation.page = TabSheet5;
    navigation.splitter = JvNetscapeSplitter1;
    navigation.list = ListBox1;
    navigation.editor = SynEdit1;
    navigation.pane = m_javaPane;
    navigation.commands = m_paneCommands.get();
    navigation.statusBar = StatusBar1;
    // Navigation handlers report what they throw through the window's guarded, the same as the
    // window's own handlers.
    navigation.guarded = [this](const std::function<void()> &handler) { guarded(handler); };
    // Parented to the window, so it is deleted with it. It takes ListBox1 into its own left pane.
    JavaNavigation1 = new JavaNavigation(navigation, this);

    // Wired only now, when every page, PaneCommands and JavaNavigation1 exist.
    wireHandlers();
    buildPrintCommands();
    buildSearchCommands();
    buildCacheCommands();
    buildBuildCommands();
    // Files dropped anywhere on the window reach the APK field whole; the
    // field itself would paste a dropped path after its own text.
    setAcceptDrops(true);
    JvDirectoryEdit2->lineEdit()->setAcceptDrops(false);

    // FormCreate runs under guarded, so anything it throws is shown in the error box and
    // construction goes on.
    guarded([this] { FormCreate(); });
    // After the settings, which may hold the place of the last run.
    placeWindow();
    // The layout pass comes after placeWindow, so it works at the window's final size.
    guarded([this] { FormResize(); });
    // The commands' enabled states are set last, from everything built and loaded above.
    updateCommands();
}

TForm1::~TForm1()
{
    // A count or a clearing of the cache at work holds nothing of the
    // window; it ends before its thread object may go.
    if (m_cacheWork) {
        // wait blocks until the work has ended, and only then is the thread object deleted.
        m_cacheWork->wait();
        delete m_cacheWork;
    }
}


void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Every action, menu and separator gets an object name, so each can be found by name like the
    // widgets.
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    auto menu = [bar](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto separator = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    // The menus appear on the bar in the order they are added here.
    Directory1 = menu("Directory1", QStringLiteral("&Files"));
    Scan1 = item(Directory1, "Scan1", QStringLiteral("&Scan APK Dir"));
    OpenJavaFile1 = item(Directory1, "OpenJavaFile1", QStringLiteral("&Open Java File"));
    N1 = separator(Directory1, "N1");
    Close1 = item(Directory1, "Close1", QStringLiteral("&Close"));

    ScanForJava1 = menu("ScanForJava1", QStringLiteral("&Scan For Java"));
    ScanProfectDirecftory1 = item(ScanForJava1, "ScanProfectDirecftory1", QStringLiteral("Scan &Project Directory"));
    ScanAnyDirectory1 = item(ScanForJava1, "ScanAnyDirectory1", QStringLiteral("Scan &Any Directory"));
    N2 = separator(ScanForJava1, "N2");
    StopScan1 = item(ScanForJava1, "StopScan1", QStringLiteral("&Stop Scan"));

    Compile1 = menu("Compile1", QStringLiteral("&Application"));
    Compile2 = item(Compile1, "Compile2", QStringLiteral("&DeCompile"));
    DecompileSelected1 = item(Compile1, "DecompileSelected1", QStringLiteral("Decompile &Selected"));
    BuildApk1 = item(Compile1, "BuildApk1", QStringLiteral("&Build APK..."));
    OpenOutputFolder1 = item(Compile1, "OpenOutputFolder1", QStringLiteral("&Open Output Folder"));

    LogFile1 = menu("LogFile1", QStringLiteral("&Log File"));
    SaveLogFile1 = item(LogFile1, "SaveLogFile1", QStringLiteral("&Save Log File"));
    PrintLogFile1 = item(LogFile1, "PrintLogFile1", QStringLiteral("&Print Log File"));
    ClearLogFile1 = item(LogFile1, "ClearLogFile1", QStringLiteral("&Clear Log File"));

    // A command on the menu bar itself: it acts at once, no menu opens.
    Option1 = bar->addAction(QStringLiteral("&Option"));
    Option1->setObjectName(QStringLiteral("Option1"));
}

void TForm1::buildDecompilePage()
{
    const QFont heading = HeadingFont();
    // This cast holds because the constructor made TabSheet1 an AlignPanel.
    auto *page = static_cast<AlignPanel *>(TabSheet1);

    // The APK and output fields with the two big buttons at the right.
    Panel4 = named<AlignPanel>("Panel4", page);
    // Seventy-five pixels fit both path fields: one at y 16 and one at y 52, each 21 high, the
    // lower ending at 73.
    Panel4->resize(100, 75);
    // A y of -1 lifts the caption a pixel so it clears the field just below it at y 16.
    Label1 = label("Label1", Panel4, QStringLiteral("APK File Directory"), 2, -1, heading);
    JvDirectoryEdit2 = named<PathEdit>("JvDirectoryEdit2", PathEdit::Kind::File, Panel4);
    JvDirectoryEdit2->setGeometry(3, 16, 583, 21);
    JvDirectoryEdit2->enableCompletion();
    setHint(JvDirectoryEdit2, QStringLiteral("Apk File Directory"));
    // The field runs from x 3 to 586, and this button starts at 589, just right of it.
    SpeedButton2 = speedButton("SpeedButton2", Panel4, Glyph::Transfer, QStringLiteral("Transfer to OutPut"), 589, 17);
    Label3 = label("Label3", Panel4, QStringLiteral("OutPut Directory"), 4, 35, heading);
    // Black text on the money-green band, so it matches the finder strip whatever the style's
    // colours.
    Label2 = label("Label2", Panel4, QStringLiteral("OutPut Name : "), 133, 37, heading);
    {
        QPalette p = Label2->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Window, kMoneyGreen);
        Label2->setPalette(p);
        Label2->setAutoFillBackground(true);
    }
    Label4 = label("Label4", Panel4, QStringLiteral("Label4"), 238, 38, heading);
    JvDirectoryEdit4 = named<PathEdit>("JvDirectoryEdit4", PathEdit::Kind::Directory, Panel4);
    JvDirectoryEdit4->setGeometry(3, 52, 583, 21);
    setHint(JvDirectoryEdit4, QStringLiteral("OutPut Directory"));
    // The preview's last character is often "_", which reaches below the
    // label into the field underneath: it is drawn over the field's frame.
    Label4->raise();
    SpeedButton1 = speedButton("SpeedButton1", Panel4, Glyph::ClearField, QStringLiteral("Clear OutPut Directory"), 589, 50);
    // FormResize keeps it just left of SpeedButton1, the field giving way.
    SpeedButton13 = speedButton("SpeedButton13", Panel4, Glyph::OpenFolder, QStringLiteral("Open Output Folder"), 564, 50);

    Panel24 = named<AlignPanel>("Panel24", Panel4);
    Panel24->resize(183, 75);
    DisaasmBtn = bitButton("DisaasmBtn", Panel24, QStringLiteral("DeCompile"), Glyph::Decompile,
                           QStringLiteral("Di Compile"), QRect(3, 2, 104, 71));
    DisaasmBtn->setFont(heading);
    BitBtn6 = bitButton("BitBtn6", Panel24, QStringLiteral("Stop"), Glyph::Stop,
                        QStringLiteral("Stop Di Compilation"), QRect(108, 2, 75, 71));
    BitBtn6->setFont(PixelFont(QStringLiteral("Tahoma"), 11, true));
    Panel4->align(Panel24, AlignPanel::Align::Right);
    // The APK and output band takes the page's top; Panel1 below fills the rest.
    page->align(Panel4, AlignPanel::Align::Top);

    // The APK finder strip, the found-files list and the output pane.
    Panel1 = named<AlignPanel>("Panel1", page);
    page->align(Panel1, AlignPanel::Align::Client);

    Panel13 = named<AlignPanel>("Panel13", Panel1);
    Panel13->resize(100, 58);
    setBackground(Panel13, kMoneyGreen);
    Label10 = label("Label10", Panel13, QStringLiteral("File Mask"), 11, 3, WindowFont());
    // Starts with "*.apk" as its file mask.
    Edit1 = named<QLineEdit>("Edit1", QStringLiteral("*.apk"), Panel13);
    Edit1->setGeometry(10, 21, 49, 21);
    BitBtn2 = bitButton("BitBtn2", Panel13, QStringLiteral("Scan Dir\nFor App"), Glyph::Scan,
                        QStringLiteral("Scan Folders"), QRect(65, 4, 94, 39));
    BitBtn3 = bitButton("BitBtn3", Panel13, QStringLiteral("Stop\nScan"), Glyph::StopScan,
                        QStringLiteral("Stop Scannig Folders"), QRect(162, 5, 94, 39));
    JvDirectoryEdit3 = named<PathEdit>("JvDirectoryEdit3", PathEdit::Kind::Directory, Panel13);
    JvDirectoryEdit3->setGeometry(265, 22, 583, 21);
    setHint(JvDirectoryEdit3, QStringLiteral("Directory To Scan"));
    Label11 = label("Label11", Panel13, QStringLiteral("Directory To Scan"), 520, 4, heading);
    Image2 = named<widgets::BusyBanner>("Image2", Panel13);
    // Sized to the banner's own picture, so the picture is neither cut nor stretched.
    Image2->setGeometry(691, 1, widgets::BusyBanner::PictureWidth, widgets::BusyBanner::PictureHeight);
    Label12 = named<QLabel>("Label12", QStringLiteral("c:\\"), Panel13);
    Label12->setFont(heading);
    Label12->resize(100, 16);
    setHint(Label12, QStringLiteral("APK File"));
    // The path label is a band along the strip's bottom, under the mask, buttons and folder field.
    Panel13->align(Label12, AlignPanel::Align::Bottom);
    Panel1->align(Panel13, AlignPanel::Align::Top);

    // A plain row holding the list panel, the output panel and their splitter.
    Panel1Row = named<QWidget>("Panel1Row", Panel1);
    Panel22 = named<AlignPanel>("Panel22", Panel1Row);
    ListBox2 = named<widgets::OutputPaneView>("ListBox2", Panel22);
    setHint(ListBox2, QStringLiteral("APK Scaned Folders"));
    // Several rows may be chosen (Shift, Ctrl) for Decompile Selected.
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DecompileSelectedBtn = bitButton("DecompileSelectedBtn", Panel22, QStringLiteral("Decompile Selected"),
                                     Glyph::Decompile, QStringLiteral("Decompile the selected APKs one after another"),
                                     QRect(0, 0, 100, 26));
    DecompileSelectedBtn->setFont(heading);
    BuildApkBtn = bitButton("BuildApkBtn", Panel22, QStringLiteral("Build APK..."), Glyph::Build,
                            QStringLiteral("Build the last result (or a decoded folder you choose) back into a signed APK"),
                            QRect(0, 0, 100, 26));
    BuildApkBtn->setFont(heading);
    // At the very bottom: Decompile Selected stays next to the list it acts on.
    Panel22->align(BuildApkBtn, AlignPanel::Align::Bottom);
    Panel22->align(DecompileSelectedBtn, AlignPanel::Align::Bottom);
    // Aligned last, so the list takes whatever the two bottom buttons leave.
    Panel22->align(ListBox2, AlignPanel::Align::Client);
    // With the output pane pushed over it, the list keeps a sliver of
    // itself, where its buttons would be cut-off scraps of words: they go
    // until there is room for their picture again.
    Panel22->installEventFilter(new ResizeWatcher(Panel22, [this] {
        // Both buttons hide and show together at the same width, MinFinderButtonWidth, on every
        // resize of Panel22.
        const bool room = Panel22->width() >= MinFinderButtonWidth;
        DecompileSelectedBtn->setVisible(room);
        BuildApkBtn->setVisible(room);
    }));

    Panel21 = named<AlignPanel>("Panel21", Panel1Row);
    Label5 = titleLabel("Label5", QStringLiteral("DeCompile OutPut"), Panel21);
    Dock971 = dock("Dock971", "Toolbar971", Panel21, ToolbarButton972, "ToolbarButton972",
                   ToolbarButton971, "ToolbarButton971", Toolbar971);
    Panel21->align(Dock971, AlignPanel::Align::Right);
    // How far a run is: a band under the output pane's title, there only
    // while a run goes on (the finder's strip above belongs to the scans).
    ProgressBar1 = named<QProgressBar>("ProgressBar1", Panel21);
    // As tall as the busy banner's picture, so the progress band matches the finder's banner.
    ProgressBar1->resize(100, widgets::BusyBanner::PictureHeight);
    ProgressBar1->setFont(WindowFont());
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    // Hidden at start; per the comment above, it shows only while a run goes on.
    ProgressBar1->hide();
    Panel21->align(ProgressBar1, AlignPanel::Align::Top);
    ListBox3 = named<widgets::OutputPaneView>("ListBox3", Panel21);
    setHint(ListBox3, QStringLiteral("Di Compilation OutPut"));
    Panel21->align(ListBox3, AlignPanel::Align::Client);

    JvNetscapeSplitter2 = named<widgets::CollapsibleSplitter>("JvNetscapeSplitter2", Panel1Row);
    JvNetscapeSplitter2->setFillingPane(Panel22);
    // Panel22 is the filling pane and Panel21 the sized one at 523, so the found-files list gets
    // what the output pane leaves of the row.
    JvNetscapeSplitter2->setSizedPane(Panel21, 523);
    Panel1->align(Panel1Row, AlignPanel::Align::Client);
}

void TForm1::buildLogPage()
{
    const QFont heading = HeadingFont();
    // This cast holds because the constructor made TabSheet3 an AlignPanel.
    auto *page = static_cast<AlignPanel *>(TabSheet3);

    StatusBar2 = named<editors::PaneStatusBar>("StatusBar2", page);
    StatusBar2->resize(100, 19);
    page->align(StatusBar2, AlignPanel::Align::Bottom);

    Panel15 = named<AlignPanel>("Panel15", page);
    page->align(Panel15, AlignPanel::Align::Client);
    Panel17 = named<AlignPanel>("Panel17", Panel15);
    Panel17->resize(100, 24);
    // Eighty-one pixels fit the three buttons at x 4, 31 and 57; the last, 23 wide, ends at 80.
    Panel18 = named<AlignPanel>("Panel18", Panel17);
    Panel18->resize(81, 24);
    SpeedButton7 = speedButton("SpeedButton7", Panel18, Glyph::Save, QStringLiteral("Save Log File"), 4, 0, 23, 21);
    SpeedButton8 = speedButton("SpeedButton8", Panel18, Glyph::Clear, QStringLiteral("Clear Text"), 31, 0);
    SpeedButton9 = speedButton("SpeedButton9", Panel18, Glyph::Print, QStringLiteral("Print Log File"), 57, 1);
    Panel17->align(Panel18, AlignPanel::Align::Right);
    Panel19 = named<AlignPanel>("Panel19", Panel17);
    Label8 = titleLabel("Label8", QStringLiteral("Log File"), Panel19);
    Panel17->align(Panel19, AlignPanel::Align::Client);
    Panel15->align(Panel17, AlignPanel::Align::Top);

    SynEdit3 = named<QsciScintilla>("SynEdit3", Panel15);
    // The editor is set up as a log editor before its TextPane and status wrap it.
    editors::setupEditor(SynEdit3, editors::EditorKind::Log);
    Panel15->align(SynEdit3, AlignPanel::Align::Client);
    // m_logPane is the log pane that PaneCommands later binds to. The pane and its status helper
    // are parented to the window.
    m_logPane = new editors::TextPane(SynEdit3, editors::EditorKind::Log, QStringLiteral("Log File"), this);
    m_logStatus = new editors::EditorStatus(SynEdit3, StatusBar2, this);
}

void TForm1::buildJavaPage()
{
    const QFont heading = HeadingFont();
    auto *page = static_cast<AlignPanel *>(TabSheet5);

    Panel2 = named<AlignPanel>("Panel2", page);
    Panel2->resize(100, 24);
    Panel3 = named<AlignPanel>("Panel3", Panel2);
    // One hundred ninety-six pixels fit seven buttons from x 6; the last, at 170 and 23 wide, ends
    // at 193.
    Panel3->resize(196, 24);
    SpeedButton12 = speedButton("SpeedButton12", Panel3, Glyph::ScanAny, QStringLiteral("Scan Any Directory"), 6, 1);
    SpeedButton10 = speedButton("SpeedButton10", Panel3, Glyph::ScanProject, QStringLiteral("Scan Project Directory"), 34, 0, 23, 23);
    SpeedButton11 = speedButton("SpeedButton11", Panel3, Glyph::StopScan, QStringLiteral("Stop Scan"), 62, 1);
    SpeedButton6 = speedButton("SpeedButton6", Panel3, Glyph::Open, QStringLiteral("Open File"), 87, 1);
    SpeedButton3 = speedButton("SpeedButton3", Panel3, Glyph::Save, QStringLiteral("Save Java File"), 116, 1);
    SpeedButton4 = speedButton("SpeedButton4", Panel3, Glyph::Clear, QStringLiteral("Clear Text"), 143, 1);
    SpeedButton5 = speedButton("SpeedButton5", Panel3, Glyph::Print, QStringLiteral("Print Java File"), 170, 1);
    Panel2->align(Panel3, AlignPanel::Align::Right);
    Panel5 = named<AlignPanel>("Panel5", Panel2);
    Label6 = titleLabel("Label6", QStringLiteral("Java File"), Panel5);
    Panel2->align(Panel5, AlignPanel::Align::Client);
    page->align(Panel2, AlignPanel::Align::Top);

    StatusBar1 = named<editors::PaneStatusBar>("StatusBar1", page);
    StatusBar1->resize(100, 19);
    page->align(StatusBar1, AlignPanel::Align::Bottom);

    TabSheet5Row = named<QWidget>("TabSheet5Row", page);
    // Eliding in the middle keeps both the start and the file name of a long path in view.
    ListBox1 = named<widgets::OutputPaneView>("ListBox1", TabSheet5Row);
    setHint(ListBox1, QStringLiteral("APK Scaned Folders"));
    ListBox1->setElideMiddle(true);
    SynEdit1 = named<QsciScintilla>("SynEdit1", TabSheet5Row);
    // setupEditor may return no lexer; the object name is set only when there is one.
    SynJScriptSyn1 = editors::setupEditor(SynEdit1, editors::EditorKind::Java);
    if (SynJScriptSyn1)
        SynJScriptSyn1->setObjectName(QStringLiteral("SynJScriptSyn1"));
    Dock972 = dock("Dock972", "Toolbar972", TabSheet5Row, ToolbarButton974, "ToolbarButton974",
                   ToolbarButton973, "ToolbarButton973", Toolbar972);
    JvNetscapeSplitter1 = named<widgets::CollapsibleSplitter>("JvNetscapeSplitter1", TabSheet5Row);
    // Reserves the dock's 27 pixels, the width dock() gives it, at the row's right edge.
    JvNetscapeSplitter1->addRightAlignedControl(Dock972, 27);
    JvNetscapeSplitter1->setFillingPane(ListBox1);
    // The editor is the sized pane at 607 and the list fills the rest. JavaNavigation later moves
    // the list into its left pane.
    JvNetscapeSplitter1->setSizedPane(SynEdit1, 607);
    page->align(TabSheet5Row, AlignPanel::Align::Client);

    m_javaPane = new editors::TextPane(SynEdit1, editors::EditorKind::Java, QStringLiteral("Java File"), this);
    // The page's title label follows the Java pane's title, such as when a file is opened.
    connect(m_javaPane, &editors::TextPane::titleChanged, Label6, &QLabel::setText);
    m_javaStatus = new editors::EditorStatus(SynEdit1, StatusBar1, this);
}

void TForm1::buildOptionsPage()
{
    const QFont heading = HeadingFont();
    // The box starts at 185 by 131. The ticks sit 26 pixels apart at y 25, 51, 77 and 103, and the
    // last, 17 high, ends at 120.
    JvgGroupBox1 = named<CollapsibleGroupBox>("JvgGroupBox1", QStringLiteral("Genral"), TabSheet2);
    JvgGroupBox1->setFont(heading);
    JvgGroupBox1->setGeometry(6, 7, 185, 131);
    CheckBox2 = named<QCheckBox>("CheckBox2", QStringLiteral("Include subfolders"), JvgGroupBox1);
    CheckBox2->setFont(heading);
    CheckBox2->setGeometry(4, 25, 173, 17);
    // All four options start ticked.
    CheckBox2->setChecked(true);
    CheckBox1 = named<QCheckBox>("CheckBox1", QStringLiteral("OverWrite Directory"), JvgGroupBox1);
    CheckBox1->setFont(heading);
    CheckBox1->setGeometry(4, 51, 173, 17);
    CheckBox1->setChecked(true);
    CheckBox3 = named<QCheckBox>("CheckBox3", QStringLiteral("Decompile library packages"), JvgGroupBox1);
    CheckBox3->setFont(heading);
    CheckBox3->setChecked(true);
    CheckBox4 = named<QCheckBox>("CheckBox4", QStringLiteral("Name resource ids"), JvgGroupBox1);
    CheckBox4->setFont(heading);
    CheckBox4->setChecked(true);
    // The box grows to its longest caption, whatever font stands in for Tahoma.
    const int captionWidth = qMax(CheckBox3->sizeHint().width(), CheckBox4->sizeHint().width());
    CheckBox3->setGeometry(4, 77, captionWidth, 17);
    CheckBox4->setGeometry(4, 103, captionWidth, 17);
    // The box only ever widens. A caption 190 wide gives 4 + 190 + 4 = 198, over 185, so the box
    // becomes 198 wide; a narrower caption leaves it at 185.
    JvgGroupBox1->resize(qMax(JvgGroupBox1->width(), 4 + captionWidth + 4), JvgGroupBox1->height());
    setHint(CheckBox3, QStringLiteral("Untick to leave androidx, kotlin, Google Play services and the\n"
                                      "like as class files and read the app's own code sooner"));
    setHint(CheckBox4, QStringLiteral("Write R.id.play_button and the like, from the app's resource table,\n"
                                      "where the Java has the number 2131230801; untick to keep the numbers"));

    FrameworksBtn = named<QPushButton>("FrameworksBtn", QStringLiteral("Frameworks..."), TabSheet2);
    FrameworksBtn->setFont(heading);
    // Placed 8 pixels under the box as finally sized: 7 + 131 + 8 = 146 at the designed height. It
    // is at least 100 wide, or wider if its caption needs it.
    FrameworksBtn->setGeometry(6, 7 + JvgGroupBox1->height() + 8,
                               qMax(FrameworksBtn->sizeHint().width(), 100), 25);
    setHint(FrameworksBtn, QStringLiteral("Framework APKs that apktool decodes resources against"));
}

void TForm1::buildHelpPage()
{
    auto *page = static_cast<AlignPanel *>(TabSheet4);
    // The same address is both the link's second line and its target.
    const QString address = QLatin1String(kWebAddress);

    ProUrlLabel1 = named<UrlLabel>("ProUrlLabel1", QStringLiteral("To Down Load go to\n") + address,
                                   QUrl(address), page);
    QFont linkFont = PixelFont(QStringLiteral("Tahoma"), 27, true);
    linkFont.setUnderline(true);
    ProUrlLabel1->setFont(linkFont);
    ProUrlLabel1->setAlignment(Qt::AlignCenter);
    // A click on the link goes through m_openUrl, so a replaced opener from the options also
    // catches it.
    ProUrlLabel1->setOpener(m_openUrl);
    ProUrlLabel1->resize(100, 66);
    page->align(ProUrlLabel1, AlignPanel::Align::Top);

    Panel20 = named<AlignPanel>("Panel20", page);
    // The bottom band is 445 high; the link takes a 66-pixel band at the top.
    Panel20->resize(100, 445);
    page->align(Panel20, AlignPanel::Align::Bottom);

    Panel23 = named<AlignPanel>("Panel23", Panel20);
    Panel23->resize(265, 445);
    Image1 = named<QLabel>("Image1", Panel23);
    // The picture is scaled to fit 263 by 199 with its aspect ratio kept, then centred in a label
    // of that size.
    Image1->setPixmap(HelpPicture().scaled(263, 199, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->resize(263, 199);
    Panel23->align(Image1, AlignPanel::Align::Top);
    Label13 = named<QLabel>("Label13", QStringLiteral("Ver "), Panel23);
    Label13->setFont(PixelFont(QStringLiteral("Tahoma"), 16, true));
    {
        QPalette p = Label13->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        Label13->setPalette(p);
    }
    Label13->adjustSize();
    // Placed by position rather than alignment, at y 254, below the 199-pixel picture at the
    // panel's top.
    Label13->move(10, 254);
    Label9 = named<QLabel>("Label9", AboutLabelText(), Panel23);
    Label9->setFont(PixelFont(QStringLiteral("Tahoma"), 21, true));
    Label9->setAlignment(Qt::AlignCenter);
    Label9->setWordWrap(true);
    // The web address wraps in the panel's width; the band grows upwards
    // with it rather than cutting off the first line.
    Label9->resize(265, qMax(100, Label9->heightForWidth(265)));
    Panel23->align(Label9, AlignPanel::Align::Bottom);
    Panel20->align(Panel23, AlignPanel::Align::Left);

    Memo2 = named<QPlainTextEdit>("Memo2", Panel20);
    Memo2->setReadOnly(true);
    Memo2->setFrameStyle(QFrame::NoFrame);
    Memo2->setFont(HeadingFont());
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the text at the designed size; a smaller window (or a
    // larger font) scrolls rather than cutting the last lines off.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    {
        QPalette p = Memo2->palette();
        // The read-only text takes the Button colour as its background, so it reads as part of the
        // page rather than as an edit box.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        Memo2->setPalette(p);
    }
    // The places text uses the folders settled in the constructor, overrides included, so the help
    // names the folders this run actually uses. This is why those members are set before the
    // builders run.
    Memo2->setPlainText(HelpText() + QLatin1Char('\n')
                        + PlacesText(m_settingsPath, m_executableFolder,
                                     platform::OutputBaseFor(m_executableFolder), m_cacheFolder));
    Panel20->align(Memo2, AlignPanel::Align::Client);
}

} // namespace veltrum::ui
