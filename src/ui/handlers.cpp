// TForm1's handlers: each reads its controls, calls the headless core and
// shows the result. Layout is in main.cpp.
#include "ui/main.h"
#include "ui/frameworksdialog.h"
#include "ui/javanavigation.h"

#include "widgets/alignpanel.h"
#include "widgets/pathedit.h"
#include "ui/windowjobhost.h"
#include "ui/windowplacement.h"

#include "core/payloadinstaller.h"
#include "core/settings.h"
#include "discovery/searchfiles.h"
#include "editors/editorsetup.h"
#include "editors/editorstatus.h"
#include "editors/textpane.h"
#include "panes/panecommands.h"
#include "pipeline/decompilejob.h"
#include "pipeline/decompilequeue.h"
#include "pipeline/locations.h"
#include "pipeline/outputpanemodel.h"
#include "platform/folderpath.h"
#include "platform/pathshortening.h"
#include "platform/usererror.h"
#include "widgets/busybanner.h"
#include "widgets/collapsiblesplitter.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"
#include "widgets/urllabel.h"

#include "veltrum/version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <exception>

namespace veltrum::ui {

namespace {

QString selectedText(const widgets::OutputPaneView *list)
{
    const QModelIndex index = list->currentIndex();
    if (!index.isValid() || !list->selectionModel()->isSelected(index))
        return QString();
    return index.data(pipeline::OutputPaneModel::FullTextRole).toString();
}

bool hasSelection(const widgets::OutputPaneView *list)
{
    const QModelIndex index = list->currentIndex();
    return index.isValid() && list->selectionModel()->isSelected(index);
}

// App stores' split packages decompile too; they get a filter of their own
// between the two designed ones.
const char kApkFilter[] = "APK files (*.apk)|*.apk|Split packages (*.xapk;*.apks;*.apkm)|*.xapk;*.apks;*.apkm|"
                          "All files (*.*)|*.*";

// A button that stands for a menu command: a click triggers the command, and
// the button is enabled exactly when the command is. The button keeps its own
// picture and hint, which the menu item does not show.
void bindButton(QAbstractButton *button, QAction *command)
{
    QObject::connect(button, &QAbstractButton::clicked, command, &QAction::trigger);
    button->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

} // namespace

// One scan from its start to its end, on every way out, an error included:
// the scan commands are off meanwhile, the stop flag starts cleared and the
// list's extent is fitted at the end. A scan that refills its list clears it
// first and runs the banner; one that appends to it does neither.
class TForm1::ScanSession
{
public:
    enum class Rows { Refill, Append };

    ScanSession(TForm1 &form, widgets::OutputPaneView *list, Rows rows)
        : m_form(form), m_list(list), m_refill(rows == Rows::Refill)
    {
        m_form.m_stopScan = false;
        ++m_form.m_scanRunning;
        m_form.updateCommands();
        if (m_refill) {
            m_list->paneModel()->clear();
            m_form.startBanner();
        }
    }

    ~ScanSession()
    {
        if (m_refill)
            m_form.stopBanner();
        widgets::FitListBoxExtent(*m_list);
        --m_form.m_scanRunning;
        m_form.updateCommands();
    }

    ScanSession(const ScanSession &) = delete;
    ScanSession &operator=(const ScanSession &) = delete;

private:
    TForm1 &m_form;
    widgets::OutputPaneView *m_list;
    bool m_refill;
};

// --- the error box ------------------------------------------------------------

QString TForm1::ErrorBoxText(const QString &text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void TForm1::guarded(const std::function<void()> &handler)
{
    // An error leaving a handler ends that handler only; it must never cross
    // Qt's event loop, so it stops here and is shown.
    QString text;
    try {
        handler();
        return;
    } catch (const platform::UserError &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    m_dialogs->error(this, QApplication::applicationName(), ErrorBoxText(text));
}

template<typename Sender, typename Signal>
void TForm1::route(Sender *sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::wireHandlers()
{
    // Menu commands, and the buttons that stand for them
    route(Scan1, &QAction::triggered, &TForm1::Scan1Click);
    route(OpenJavaFile1, &QAction::triggered, &TForm1::SpeedButton6Click);
    route(Close1, &QAction::triggered, &TForm1::Close1Click);
    route(ScanProfectDirecftory1, &QAction::triggered, &TForm1::SpeedButton10Click);
    route(ScanAnyDirectory1, &QAction::triggered, &TForm1::SpeedButton12Click);
    route(StopScan1, &QAction::triggered, &TForm1::SpeedButton11Click);
    route(Compile2, &QAction::triggered, &TForm1::Compile2Click);
    route(DecompileSelected1, &QAction::triggered, &TForm1::DecompileSelected1Click);
    route(BuildApk1, &QAction::triggered, &TForm1::BuildApk1Click);
    route(SaveLogFile1, &QAction::triggered, &TForm1::SaveLogFile1Click);
    route(PrintLogFile1, &QAction::triggered, &TForm1::PrintLogFile1Click);
    route(ClearLogFile1, &QAction::triggered, &TForm1::ClearLogFile1Click);
    route(Option1, &QAction::triggered, &TForm1::Option1Click);
    route(OpenOutputFolder1, &QAction::triggered, &TForm1::OpenOutputFolder1Click);
    bindButton(BitBtn2, Scan1);
    bindButton(SpeedButton6, OpenJavaFile1);
    bindButton(SpeedButton10, ScanProfectDirecftory1);
    bindButton(SpeedButton12, ScanAnyDirectory1);
    bindButton(SpeedButton11, StopScan1);
    bindButton(DisaasmBtn, Compile2);
    bindButton(DecompileSelectedBtn, DecompileSelected1);
    bindButton(BuildApkBtn, BuildApk1);
    bindButton(SpeedButton7, SaveLogFile1);
    bindButton(SpeedButton9, PrintLogFile1);
    bindButton(SpeedButton8, ClearLogFile1);
    bindButton(SpeedButton13, OpenOutputFolder1);
    // The folder may have come or gone behind the window's back.
    connect(Compile1, &QMenu::aboutToShow, this, [this] { updateCommands(); });
    connect(ProUrlLabel1, &UrlLabel::openFailed, this,
            [this](const QUrl &target) { guarded([this, &target] { ProUrlLabel1OpenFailed(target); }); });
    installShortcuts();

    route(PageControl1, &QTabWidget::currentChanged, &TForm1::PageControl1Change);

    // Page "DeCompile"
    route(JvDirectoryEdit2, &PathEdit::textChanged, &TForm1::JvDirectoryEdit2Change);
    route(JvDirectoryEdit4, &PathEdit::textChanged, &TForm1::JvDirectoryEdit4Change);
    route(JvDirectoryEdit3, &PathEdit::textChanged, &TForm1::JvDirectoryEdit3Change);
    connect(JvDirectoryEdit2, &PathEdit::browseRequested, this, [this] {
        guarded([this] {
            const QString chosen = m_dialogs->openFileName(this, JvDirectoryEdit2->path(),
                                                           panes::qtNameFilters(QLatin1String(kApkFilter)));
            if (!chosen.isEmpty())
                JvDirectoryEdit2->setText(chosen);
        });
    });
    for (PathEdit *field : {JvDirectoryEdit4, JvDirectoryEdit3}) {
        connect(field, &PathEdit::browseRequested, this, [this, field] {
            guarded([this, field] {
                const QString chosen = m_dialogs->existingDirectory(this, field->path());
                if (!chosen.isEmpty())
                    field->setText(chosen);
            });
        });
    }
    route(SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
    route(SpeedButton2, &QToolButton::clicked, &TForm1::SpeedButton2Click);
    route(BitBtn6, &QPushButton::clicked, &TForm1::BitBtn6Click);
    route(FrameworksBtn, &QPushButton::clicked, &TForm1::FrameworksBtnClick);
    route(BitBtn3, &QPushButton::clicked, &TForm1::BitBtn3Click);
    route(ListBox2, &QAbstractItemView::doubleClicked, &TForm1::ListBox2DblClick);
    // A click and a move of the selection by keyboard both show the row.
    route(ListBox2->selectionModel(), &QItemSelectionModel::currentChanged, &TForm1::ListBox2Click);
    route(ListBox2, &QAbstractItemView::clicked, &TForm1::ListBox2Click);
    // Decompile Selected follows the finder's selection; a refilled list
    // drops it without a selection signal.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCommands(); });
    connect(ListBox2->model(), &QAbstractItemModel::modelReset, this, [this] { updateCommands(); });
    connect(ListBox2->model(), &QAbstractItemModel::rowsRemoved, this, [this] { updateCommands(); });
    route(ToolbarButton972, &QToolButton::clicked, &TForm1::ToolbarButton972Click);
    route(ToolbarButton971, &QToolButton::clicked, &TForm1::ToolbarButton971Click);

    // Page "Java Editor"
    route(SpeedButton3, &QToolButton::clicked, &TForm1::SpeedButton3Click);
    route(SpeedButton4, &QToolButton::clicked, &TForm1::SpeedButton4Click);
    route(SpeedButton5, &QToolButton::clicked, &TForm1::SpeedButton5Click);
    // As for ListBox2: a mouse press makes the row current before it selects
    // it, so the click itself must load the file, also on the current row.
    // A click that a refused question has turned back to the earlier row is
    // not a click on that row.
    route(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, &TForm1::ListBox1Click);
    connect(ListBox1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index == ListBox1->currentIndex())
            guarded([this] { ListBox1Click(); });
    });
    route(ToolbarButton974, &QToolButton::clicked, &TForm1::ToolbarButton974Click);
    route(ToolbarButton973, &QToolButton::clicked, &TForm1::ToolbarButton973Click);

    // Java navigation: the tree shows the latest of the last run's result, a
    // project scan's folder, and (when the page shows after the fields have
    // changed) the result the fields name. Connected after the routes above,
    // so these run once the run or the scan is over.
    connect(Compile2, &QAction::triggered, this, [this] {
        guarded([this] { m_javaTreeFromFields = showJavaResultTree(outputFolderToOpen()); });
    });
    connect(ScanProfectDirecftory1, &QAction::triggered, this, [this] {
        guarded([this] { showJavaResultTree(m_projectScanFolder); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() != TabSheet5)
            return;
        guarded([this] {
            const QString named = javaResultFolder(outputFolderToOpen());
            if (!named.isEmpty() && named != m_javaTreeFromFields)
                m_javaTreeFromFields = showJavaResultTree(outputFolderToOpen());
        });
    });
}

QString TForm1::javaResultFolder(const QString &outputFolder) const
{
    if (outputFolder.isEmpty())
        return {};
    const QString result = outputFolder + QLatin1Char('/') + pipeline::ResultFolderName(JvDirectoryEdit2->path());
    if (QFileInfo(result).isDir())
        return result;
    return QFileInfo(outputFolder).isDir() ? outputFolder : QString();
}

QString TForm1::showJavaResultTree(const QString &outputFolder)
{
    const QString folder = javaResultFolder(outputFolder);
    if (!folder.isEmpty())
        JavaNavigation1->showResultFolder(folder);
    return folder;
}

// --- start-up and shutdown ------------------------------------------------------

void TForm1::FormCreate()
{
    m_stopScan = false;
    m_stopDecompile = false;
    Image2->stop();
    loadSettings();
    // Label12 is a bottom band of its own height; its text never sizes it.
    Label12->setText(JvDirectoryEdit3->text());
    const QString stored = JvDirectoryEdit3->text();
    if (!stored.isEmpty() && !QFileInfo(JvDirectoryEdit3->path()).isDir()) {
        // A folder from another machine, or one since removed: scan home instead.
        JvDirectoryEdit3->setText(QDir::homePath());
        Label12->setText(QStringLiteral("%1 was not found; scanning your home folder %2")
                             .arg(stored, QDir::homePath()));
    }
    // The preview shows where a run would write from the start, also when
    // the fields are empty.
    JvDirectoryEdit2Change();
    setWindowTitle(windowTitle() + QStringLiteral("    Ver ") + QLatin1String(VELTRUM_VERSION));
    core::InstallToolPayload(m_executableFolder, [this](const QString &text) {
        m_dialogs->message(this, text);
    });
}

void TForm1::FormActivate()
{
    editors::showLineNumbers(SynEdit1);
    editors::showLineNumbers(SynEdit3);
    SynEdit1StatusChange();
    SynEdit3StatusChange();
}

bool TForm1::FormCloseQuery()
{
    if (!m_paneCommands->mayClose())
        return false;
    try {
        saveSettings();
    } catch (const platform::UserError &e) {
        // Refusing the close stays the answer by default, but a settings
        // file that can never be written must not keep the window open for good.
        return m_dialogs->errorOfferingClose(this, QApplication::applicationName(), ErrorBoxText(e.text()));
    }
    return true;
}

void TForm1::loadSettings()
{
    const core::Settings settings = core::Settings::load(m_settingsPath);
    // Through the fields' own change handlers, as any change of their text.
    JvDirectoryEdit4->setText(settings.outputFolder);
    JvDirectoryEdit2->setText(settings.apkFile);
    JvDirectoryEdit3->setText(settings.lastScan);
    CheckBox2->setChecked(settings.subDirScan);
    CheckBox1->setChecked(settings.overwriteDir);
    CheckBox3->setChecked(settings.decompileLibraries);
    CheckBox4->setChecked(settings.nameResourceIds);
    m_maxExpandedGB = settings.maxExpandedGB;
    CheckBox5->setChecked(settings.useCache);
    SpinEdit1->setValue(settings.maxCacheMB);
    loadSigningSettings(settings);
    if (settings.window) {
        m_savedPlace = settings.window->place;
        m_savedMaximized = settings.window->maximized;
    }
}

void TForm1::saveSettings()
{
    core::Settings settings;
    settings.outputFolder = JvDirectoryEdit4->text();
    settings.apkFile = JvDirectoryEdit2->text();
    settings.lastScan = JvDirectoryEdit3->text();
    settings.subDirScan = CheckBox2->isChecked();
    settings.overwriteDir = CheckBox1->isChecked();
    settings.decompileLibraries = CheckBox3->isChecked();
    settings.nameResourceIds = CheckBox4->isChecked();
    settings.useCache = CheckBox5->isChecked();
    settings.maxCacheMB = SpinEdit1->value();
    saveSigningSettings(settings);
    settings.window = core::WindowPlace{normalPlace(), isMaximized()};
    const platform::IniWriteResult result = settings.save(m_settingsPath);
    if (!result.ok) {
        const QString text = result.message.isEmpty()
                                 ? QStringLiteral("Unable to write to %1").arg(m_settingsPath)
                                 : result.message;
        throw platform::UserError(text);
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    guarded([this, &canClose] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // A job or scan still running inside this close should end soon.
    m_stopDecompile = true;
    m_stopScan = true;
    event->accept();
}

// Local files only: a link to a web page is no APK to decompile.
static QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    guarded([this, &files] { takeApkFiles(files); });
}

static constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        guarded([this] { FormActivate(); });
        // Back from the file manager: the output folder may exist now.
        updateCommands();
    }
    if (event->type() == QEvent::WindowStateChange && m_placeWhenNormal && !(windowState() & kNotNormal)) {
        // Opened maximised, the frame was not known when the normal place
        // was set; now it is, and the saved outer size holds again.
        m_placeWhenNormal = false;
        placeWindow();
    }
}

void TForm1::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabSheet2)
        refreshCacheSize();
    if (PageControl1->currentWidget() != TabSheet4)
        return;
    Label13->setText(QStringLiteral("File Ver ") + QLatin1String(VELTRUM_VERSION));
    Label13->adjustSize();
}

// --- layout -------------------------------------------------------------------------

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    noteFrameMargins();
    guarded([this] { FormResize(); });
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    noteFrameMargins();
}

void TForm1::noteFrameMargins()
{
    if (!isVisible() || (windowState() & kNotNormal))
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (margins == m_frameMargins)
        return;
    m_frameMargins = margins;
    // A window manager's frame arrives after the first showing: only now is
    // the outer size known that has to fit the screen.
    // At once, before anyone else moves the window: the margins of the same
    // frame will not change again, so this does not come back.
    if (m_placeWhenFramed) {
        m_placeWhenFramed = false;
        placeWindow();
    }
}

QRect TForm1::normalPlace() const
{
    const QRect normal = normalGeometry();
    const QRect inner = (windowState() & kNotNormal) && normal.isValid() ? normal : geometry();
    return QRect(inner.topLeft() - QPoint(m_frameMargins.left(), m_frameMargins.top()), inner.size());
}

void TForm1::placeWindow()
{
    // A saved place holds the inside's size; the designed one is an outer size.
    const QRect wanted = m_savedPlace ? QRect(m_savedPlace->topLeft(), m_savedPlace->size().grownBy(m_frameMargins))
                                      : QRect(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    // The screen the window opens on: the one under its middle, else the
    // primary one (a saved place on a screen since unplugged).
    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect place = screen ? FitToArea(wanted, screen->availableGeometry(), FitMinimum) : wanted;
    resize(place.size().shrunkBy(m_frameMargins));
    move(place.topLeft());
    // Before the first showing, so the window opens maximised with this as
    // its normal place.
    if (m_savedMaximized && !m_shownOnce)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::setOuterSize(int w, int h)
{
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(w - frame.width(), h - frame.height());
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        // The size is meant for the outer frame, known only once shown.
        m_shownOnce = true;
        // Some platforms frame the window as it is shown; under a window
        // manager the frame comes later, and the window is placed again then.
        noteFrameMargins();
        m_placeWhenFramed = m_frameMargins.isNull();
        if (!(windowState() & kNotNormal))
            placeWindow();
        else
            m_placeWhenNormal = true;
    }
}

void TForm1::FormResize()
{
    const int w = frameGeometry().width();
    const int p = Panel24->width();
    const int fieldWidth = w - p - 50;
    // Qt keeps a widget at zero width when the rule gives less; the buttons
    // still go where the rule puts them.
    JvDirectoryEdit2->resize(qMax(0, fieldWidth), JvDirectoryEdit2->height());
    // The output field gives one button's width (and its gap) to the button
    // that opens the output folder; SpeedButton1 stays where the rule puts it.
    const int openFolderLeft = fieldWidth + 5 - (SpeedButton13->width() + 2);
    JvDirectoryEdit4->resize(qMax(0, openFolderLeft - 5), JvDirectoryEdit4->height());
    SpeedButton13->move(openFolderLeft, SpeedButton13->y());
    SpeedButton1->move(fieldWidth + 5, SpeedButton1->y());
    SpeedButton2->move(fieldWidth + 5, SpeedButton2->y());
    JvDirectoryEdit3->resize(qMax(0, w - JvDirectoryEdit3->x() - 25), JvDirectoryEdit3->height());
}

void TForm1::Option1Click()
{
    PageControl1->setCurrentWidget(TabSheet2);
}

void TForm1::FrameworksBtnClick()
{
    // Window-modal, not a nested loop: the window's own tests can reach it.
    auto *dialog = new FrameworksDialog(m_executableFolder + QStringLiteral("Data"), dialogs(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::ToolbarButton972Click() { JvNetscapeSplitter2->moveToLeftMost(); }
void TForm1::ToolbarButton971Click() { JvNetscapeSplitter2->moveToRightMost(); }
void TForm1::ToolbarButton974Click() { JvNetscapeSplitter1->moveToLeftMost(); }
void TForm1::ToolbarButton973Click() { JvNetscapeSplitter1->moveToRightMost(); }

// --- input and output locations ----------------------------------------------------

QString TForm1::DeriveOutputFolder() const
{
    return pipeline::DeriveOutputFolder(JvDirectoryEdit4->path(), JvDirectoryEdit2->path(),
                                        m_executableFolder);
}

void TForm1::JvDirectoryEdit2Change()
{
    const QString text = JvDirectoryEdit2->text();
    const QString bare = pipeline::StripQuotes(text);
    if (bare != text)
        JvDirectoryEdit2->setText(bare); // runs this handler once more, which finds no quotes
    const QString preview = DeriveOutputFolder();
    const QFontMetrics metrics(Label4->font());
    Label4->setText(platform::MinimizePath(preview, frameGeometry().width(),
                                           [&metrics](const QString &s) { return metrics.horizontalAdvance(s); }));
    Label4->adjustSize();
    m_lastRunFolder.clear();
    m_lastResultFolder.clear();
    updateCommands();
}

void TForm1::JvDirectoryEdit4Change()
{
    JvDirectoryEdit2Change();
}

void TForm1::SpeedButton1Click()
{
    JvDirectoryEdit4->setText(QString());
}

void TForm1::SpeedButton2Click()
{
    JvDirectoryEdit4->setText(pipeline::ApkFolderForOutputField(JvDirectoryEdit2->path()));
}

QString TForm1::outputFolderToOpen() const
{
    return QFileInfo(m_lastRunFolder.isEmpty() ? DeriveOutputFolder() : m_lastRunFolder).absoluteFilePath();
}

void TForm1::OpenOutputFolder1Click()
{
    // A click queued while a run was starting is refused, as DeCompile's is.
    if (m_jobRunning)
        return;
    const QString folder = outputFolderToOpen();
    if (!QFileInfo(folder).isDir()) {
        updateCommands();
        m_dialogs->warning(this, QStringLiteral("The output folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // A URL made from the path, never from text: "#" or "?" in a folder
    // name stays part of the name.
    if (!m_openUrl(QUrl::fromLocalFile(folder))) {
        m_dialogs->message(this, QStringLiteral("No program opened the output folder. You can find it at\n%1")
                                     .arg(QDir::toNativeSeparators(folder)));
    }
}

void TForm1::ProUrlLabel1OpenFailed(const QUrl &target)
{
    m_dialogs->message(this, QStringLiteral("No web browser opened the page. Its address is\n%1")
                                 .arg(target.toString()));
}

// --- decompile job -------------------------------------------------------------------

void TForm1::Compile2Click()
{
    PageControl1->setCurrentWidget(TabSheet1);
    DisaasmBtnClick();
}

void TForm1::DisaasmBtnClick()
{
    runJob([this](WindowJobHost &host) {
        pipeline::DecompileJob job(host, m_stopDecompile);
        pipeline::DecompileRequest request = decompileRequest();
        request.apkPath = JvDirectoryEdit2->path();
        m_lastRunFolder = job.run(request).outputFolder;
        m_lastResultFolder = m_lastRunFolder.isEmpty()
            ? QString()
            : m_lastRunFolder + QLatin1Char('/') + pipeline::ResultFolderName(request.apkPath);
    });
}

void TForm1::runJob(const std::function<void(WindowJobHost &)> &work)
{
    // One job at a time: the commands are off while it runs, and a click
    // that still reaches here (queued meanwhile) is refused.
    if (m_jobRunning)
        return;
    // The job ends by putting its rows into the log, over any edit there.
    if (!m_paneCommands->mayReplaceLog())
        return;
    JvDirectoryEdit2->closeCompletion();
    JvDirectoryEdit4->closeCompletion();
    m_jobRunning = true;
    setDecompileEnabled(false);
    const auto done = qScopeGuard([this] {
        m_jobRunning = false;
        setDecompileEnabled(true);
    });
    try {
        WindowJobHost host(*this);
        work(host);
    } catch (...) {
        showJobProgress({});
        stopBanner();
        throw;
    }
}

pipeline::DecompileRequest TForm1::decompileRequest() const
{
    pipeline::DecompileRequest request;
    request.outputField = JvDirectoryEdit4->path();
    request.executableFolder = m_executableFolder;
    request.overwriteDirectory = CheckBox1->isChecked();
    request.decompileLibraries = CheckBox3->isChecked();
    request.nameResourceIds = CheckBox4->isChecked();
    request.archiveLimits.maxTotalBytes = m_maxExpandedGB * pipeline::ArchiveLimits::GB;
    if (CheckBox5->isChecked()) {
        request.cacheFolder = m_cacheFolder;
        request.cacheLimitBytes = qint64(SpinEdit1->value()) * pipeline::ArchiveLimits::MB;
    }
    return request;
}

QStringList TForm1::selectedApks() const
{
    QModelIndexList rows = ListBox2->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList apks;
    for (const QModelIndex &row : rows) {
        const pipeline::OutputLine &line = ListBox2->paneModel()->line(row.row());
        apks << (line.fullText.isEmpty() ? line.text : line.fullText);
    }
    return apks;
}

void TForm1::DecompileSelected1Click()
{
    if (m_jobRunning)
        return;
    const QStringList apks = selectedApks();
    if (apks.isEmpty()) {
        updateCommands();
        return;
    }
    if (apks.size() == 1) {
        // One row is an ordinary run from the APK field.
        JvDirectoryEdit2->setText(apks.constFirst());
        Compile2->trigger();
        return;
    }
    decompileQueue(apks);
}

void TForm1::decompileQueue(const QStringList &apks)
{
    if (m_jobRunning)
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    runJob([this, &apks](WindowJobHost &host) {
        pipeline::DecompileQueue queue(host, m_stopDecompile);
        const std::vector<pipeline::QueueResult> results = queue.run(decompileRequest(), apks);
        // Open Output Folder opens the last package's, as after a single run.
        for (auto it = results.rbegin(); it != results.rend(); ++it) {
            if (!it->outputFolder.isEmpty()) {
                m_lastRunFolder = it->outputFolder;
                m_lastResultFolder = it->outputFolder + QLatin1Char('/') + pipeline::ResultFolderName(it->apk);
                break;
            }
        }
    });
}

void TForm1::BitBtn6Click()
{
    m_stopDecompile = true;
}

void TForm1::appendOutputRow(const pipeline::OutputLine &row)
{
    ListBox3->paneModel()->append(row);
}

void TForm1::takeApkFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    if (paths.size() == 1) {
        JvDirectoryEdit2->setText(paths.constFirst());
        return;
    }
    if (m_jobRunning) {
        appendOutputRow({QStringLiteral("A run is at work: %1 were not taken").arg(paths.join(QStringLiteral(", "))),
                         pipeline::colours::Red, {}});
        return;
    }
    // The drop returns to whoever dragged first; the queue runs from the
    // event loop.
    QTimer::singleShot(0, this, [this, paths] { guarded([this, &paths] { decompileQueue(paths); }); });
}

void TForm1::clearOutputRows()
{
    ListBox3->paneModel()->clear();
}

void TForm1::fitOutputExtent()
{
    widgets::FitListBoxExtent(*ListBox3);
}

void TForm1::startBanner()
{
    Image2->start();
}

void TForm1::stopBanner()
{
    Image2->stop();
}

void TForm1::showJobProgress(const pipeline::JobProgress &progress)
{
    if (!progress.isShown()) {
        ProgressBar1->hide();
        return;
    }
    if (m_progressBySteps) {
        ProgressBar1->setRange(0, progress.stepCount);
        ProgressBar1->setValue(qBound(0, progress.step - 1, progress.stepCount));
        ProgressBar1->setFormat(progress.text());
        ProgressBar1->show();
        return;
    }
    // An unknown amount shows as a bar that is at work but not how far.
    ProgressBar1->setRange(0, progress.total > 0 ? int(qMin<qint64>(progress.total, INT_MAX)) : 0);
    ProgressBar1->setValue(int(qMin<qint64>(progress.done, INT_MAX)));
    ProgressBar1->setFormat(progress.text());
    ProgressBar1->show();
}

void TForm1::setDecompileEnabled(bool enabled)
{
    m_decompileEnabled = enabled;
    updateCommands();
}

void TForm1::setLogLines(const QStringList &lines)
{
    m_logPane->setLines(lines);
}

void TForm1::pump()
{
    // A clock check per call; the event loop at most every ~10 ms, so a
    // search over a million entries is not a million event-loop passes.
    if (m_pumpClock.isValid() && m_pumpClock.elapsed() < 10)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_pumpClock.start();
}

// --- keyboard ----------------------------------------------------------------------


// A command whose shortcut works while the focus is on one page: Save and
// Print mean the log on the DeCompile and Edit Log pages and the Java file
// on the Java Editor page, so each page holds its own.
static void pageShortcut(QAction *command, const QKeySequence &keys, std::initializer_list<QWidget *> pages)
{
    command->setShortcut(keys);
    command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QWidget *page : pages)
        page->addAction(command);
}


void TForm1::installShortcuts()
{
    OpenJavaFile1->setShortcut(QKeySequence::Open);
    // Some platforms' key schemes have no Quit key (Windows'); Ctrl+Q then.
    Close1->setShortcut(QKeySequence::keyBindings(QKeySequence::Quit).value(0, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    Compile2->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_D)});
    pageShortcut(SaveLogFile1, QKeySequence::Save, {TabSheet1, TabSheet3});
    pageShortcut(PrintLogFile1, QKeySequence::Print, {TabSheet1, TabSheet3});

    SaveJava1 = new QAction(QStringLiteral("Save Java File"), this);
    SaveJava1->setObjectName(QStringLiteral("SaveJava1"));
    pageShortcut(SaveJava1, QKeySequence::Save, {TabSheet5});
    route(SaveJava1, &QAction::triggered, &TForm1::SpeedButton3Click);
    PrintJava1 = new QAction(QStringLiteral("Print Java File"), this);
    PrintJava1->setObjectName(QStringLiteral("PrintJava1"));
    pageShortcut(PrintJava1, QKeySequence::Print, {TabSheet5});
    route(PrintJava1, &QAction::triggered, &TForm1::SpeedButton5Click);

    // Esc stops a running job; while none runs it is left to whatever has
    // the focus (a dialog, an editor's selection).
    StopJob1 = new QAction(QStringLiteral("Stop"), this);
    StopJob1->setObjectName(QStringLiteral("StopJob1"));
    StopJob1->setShortcut(Qt::Key_Escape);
    StopJob1->setEnabled(false);
    addAction(StopJob1);
    route(StopJob1, &QAction::triggered, &TForm1::BitBtn6Click);

    // Enter in the APK field starts the run, as the DeCompile key does.
    connect(JvDirectoryEdit2->lineEdit(), &QLineEdit::returnPressed, Compile2, &QAction::trigger);
}


// --- file searches ----------------------------------------------------------------

void TForm1::updateCommands()
{
    // While a job runs no second one can start; while a search runs no other
    // search can. The stop commands stay live throughout.
    Compile2->setEnabled(m_decompileEnabled && !m_jobRunning);
    DecompileSelected1->setEnabled(m_decompileEnabled && !m_jobRunning && ListBox2->selectionModel()->hasSelection());
    BuildApk1->setEnabled(m_decompileEnabled && !m_jobRunning);
    StopJob1->setEnabled(m_jobRunning);
    const bool idle = m_scanRunning == 0;
    for (QAction *command : {Scan1, ScanProfectDirecftory1, ScanAnyDirectory1})
        command->setEnabled(idle);
    OpenOutputFolder1->setEnabled(!m_jobRunning && QFileInfo(outputFolderToOpen()).isDir());
    updatePrintCommands();
}

void TForm1::runSearch(const QString &folder, const QString &mask, widgets::OutputPaneView *list,
                       RowText rowText)
{
    pipeline::OutputPaneModel *model = list->paneModel();
    if (list == ListBox1)
        m_javaFinderFolder = folder;
    // Rows begin with the folder as given, delimiter added.
    const QString prefix = platform::WithTrailingSlash(folder);
    discovery::SearchFiles(
        folder, mask, CheckBox2->isChecked(),
        [model, &prefix, rowText](const QString &path) {
            if (rowText == RowText::BelowFolder && path.startsWith(prefix) && path.size() > prefix.size())
                model->append(pipeline::OutputLine{path.mid(prefix.size()), pipeline::colours::None, path});
            else
                model->append(pipeline::OutputLine{path, pipeline::colours::None, {}});
        },
        [this] { pump(); }, m_stopScan);
}

void TForm1::BitBtn2Click()
{
    if (scanRunning())
        return;
    const ScanSession scan(*this, ListBox2, ScanSession::Rows::Refill);
    if (JvDirectoryEdit3->text().isEmpty())
        m_dialogs->warning(this, QStringLiteral("No project directory"));
    else
        runSearch(JvDirectoryEdit3->path(), Edit1->text(), ListBox2);
}

void TForm1::BitBtn3Click()
{
    m_stopScan = true;
}

void TForm1::Scan1Click()
{
    PageControl1->setCurrentWidget(TabSheet1);
    BitBtn2Click();
}

void TForm1::ListBox2Click()
{
    if (!hasSelection(ListBox2))
        return;
    const QFontMetrics metrics(Label12->font());
    Label12->setText(platform::MinimizePath(selectedText(ListBox2), frameGeometry().width(),
                                            [&metrics](const QString &s) { return metrics.horizontalAdvance(s); }));
}

void TForm1::ListBox2DblClick()
{
    if (!hasSelection(ListBox2))
        return;
    JvDirectoryEdit2->setText(selectedText(ListBox2));
}

void TForm1::JvDirectoryEdit3Change()
{
    Label12->setText(JvDirectoryEdit3->text());
}

void TForm1::SpeedButton10Click()
{
    PageControl1->setCurrentWidget(TabSheet5);
    if (scanRunning())
        return;
    const ScanSession scan(*this, ListBox1, ScanSession::Rows::Refill);
    const QString projectFolder = DeriveOutputFolder();
    const QString folder = QFileInfo(projectFolder).isDir() ? projectFolder : m_dialogs->selectDirectory(this);
    m_projectScanFolder = folder;
    if (!folder.isEmpty())
        runSearch(folder, QStringLiteral("*.java"), ListBox1, RowText::BelowFolder);
}

void TForm1::SpeedButton12Click()
{
    if (scanRunning())
        return;
    const ScanSession scan(*this, ListBox1, ScanSession::Rows::Append);
    const QString chosen = m_dialogs->selectDirectory(this);
    if (!chosen.isEmpty())
        runSearch(chosen, QStringLiteral("*.java"), ListBox1, RowText::BelowFolder);
}

void TForm1::SpeedButton11Click()
{
    m_stopScan = true;
}

void TForm1::ListBox1Click()
{
    if (!hasSelection(ListBox1))
        return;
    if (!m_paneCommands->mayReplaceJava()) {
        // The editor keeps its text, so the list goes back to the row it came from.
        const QSignalBlocker quiet(ListBox1->selectionModel());
        ListBox1->selectionModel()->setCurrentIndex(m_javaListRow, QItemSelectionModel::ClearAndSelect);
        ListBox1->viewport()->update();
        return;
    }
    m_javaPane->openFromList(selectedText(ListBox1));
    m_javaListRow = ListBox1->currentIndex();
}

// --- text panes and printing -----------------------------------------------------

void TForm1::SynEdit1StatusChange()
{
    m_javaStatus->statusChange(editors::StatusChange::All);
}

void TForm1::SynEdit3StatusChange()
{
    m_logStatus->statusChange(editors::StatusChange::All);
}

void TForm1::SaveLogFile1Click() { m_paneCommands->saveLog(); }
void TForm1::ClearLogFile1Click() { m_paneCommands->clearLog(); }
void TForm1::PrintLogFile1Click() { m_paneCommands->printLog(); }
void TForm1::SpeedButton3Click() { m_paneCommands->saveJava(); }
void TForm1::SpeedButton4Click() { m_paneCommands->clearJava(); }
void TForm1::SpeedButton5Click() { m_paneCommands->printJava(); }
void TForm1::SpeedButton6Click()
{
    const QString sources = outputFolderToOpen() + QLatin1Char('/')
        + pipeline::ResultFolderName(JvDirectoryEdit2->path()) + QStringLiteral("/src");
    m_paneCommands->openJava(QFileInfo(sources).isDir() ? sources : QString());
}

} // namespace veltrum::ui
