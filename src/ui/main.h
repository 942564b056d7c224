#pragma once

#include "ui/dialogs.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QThread;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QUrl;
class QsciScintilla;
class QsciLexerJavaScript;

class QAbstractButton;

namespace veltrum::core {
struct Settings;
}
namespace veltrum::pipeline {
struct OutputLine;
struct JobProgress;
struct DecompileRequest;
}
namespace veltrum::panes {
class PaneCommands;
class FileDialogs;
enum class Pane;
}
namespace veltrum::editors {
struct PrintSource;
class PaneStatusBar;
class EditorStatus;
class TextPane;
}
namespace veltrum::widgets {
class AlignPanel;
class BusyBanner;
class CollapsibleGroupBox;
class CollapsibleSplitter;
class OutputPaneView;
class PathEdit;
class UrlLabel;
}

namespace veltrum::ui {

class JavaNavigation;
class SearchPage;
class WindowJobHost;

using widgets::AlignPanel;
using widgets::CollapsibleGroupBox;
using widgets::PathEdit;
using widgets::UrlLabel;

struct FormOptions
{
    // Ends in "/"; empty means the running executable's folder.
    QString executableFolder;
    // Empty means the executable's name with ".ini", beside it.
    QString settingsPath;
    // The decompile cache's folder; empty means Cache/ in the executable folder.
    QString cacheFolder;
    // Where the debug key is made and kept; empty means platform::KeyFolder().
    QString keyFolder;
    // Boxes and file dialogs; nullptr means the real ones. Not owned.
    Dialogs *dialogs = nullptr;
    // Where the print commands send a pane; empty means the default printer.
    std::function<void(const editors::PrintSource &)> print;
    // Hands a web page or a folder to the desktop's program for it; empty
    // means QDesktopServices::openUrl. False: nothing took it.
    std::function<bool(const QUrl &)> openUrl;
};

// The one window of the program. Controls, handlers and operations carry the
// names of the designed form; each handler reads the controls, calls the
// headless core and shows the result.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    using Options = FormOptions;

    explicit TForm1(const Options &options = Options(), QWidget *parent = nullptr);
    ~TForm1() override;

    // --- controls (designed names; objectName is the same) -----------------
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet3, *TabSheet5, *TabSheet2, *TabSheet4;

    // Menu. Each command is one action, shared by its menu item and its
    // button, and enabled in one place (updateCommands).
    QMenu *Directory1, *ScanForJava1, *Compile1, *LogFile1;
    QAction *Scan1, *OpenJavaFile1, *N1, *Close1;
    QAction *ScanProfectDirecftory1, *ScanAnyDirectory1, *N2, *StopScan1;
    QAction *Compile2, *OpenOutputFolder1;
    // Decompiles the APK finder's selected rows one after another.
    QAction *DecompileSelected1;
    // Builds a decoded folder back into a signed APK (buildcommands.cpp).
    QAction *BuildApk1 = nullptr;
    // Commands reached by their shortcuts alone (see installShortcuts).
    QAction *SaveJava1, *PrintJava1, *StopJob1;
    QAction *SaveLogFile1, *PrintLogFile1, *ClearLogFile1;
    QAction *Option1;
    // Printouts into a PDF file and on screen, beside each pane's Print
    // command (see printcommands.cpp).
    QAction *SaveLogPdf1 = nullptr, *PreviewLog1 = nullptr, *SaveJavaPdf1 = nullptr,
            *PreviewJava1 = nullptr;

    // Page "DeCompile"
    AlignPanel *Panel4, *Panel24, *Panel1, *Panel13, *Panel22, *Panel21;
    QWidget *Panel1Row;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label10, *Label11, *Label12;
    PathEdit *JvDirectoryEdit2, *JvDirectoryEdit4, *JvDirectoryEdit3;
    QToolButton *SpeedButton1, *SpeedButton2;
    // Opens the output folder; stands between the output field and SpeedButton1.
    QToolButton *SpeedButton13;
    QPushButton *DisaasmBtn, *BitBtn6, *BitBtn2, *BitBtn3;
    QLineEdit *Edit1;
    widgets::BusyBanner *Image2;
    QProgressBar *ProgressBar1;
    widgets::OutputPaneView *ListBox2, *ListBox3;
    // Under the APK finder's list: its rows chosen there, decompiled in turn.
    QPushButton *DecompileSelectedBtn;
    // Under it: Build APK..., the way back from the last result.
    QPushButton *BuildApkBtn = nullptr;
    widgets::CollapsibleSplitter *JvNetscapeSplitter2;
    QWidget *Dock971, *Toolbar971;
    QToolButton *ToolbarButton972, *ToolbarButton971;

    // Page "Edit Log"
    AlignPanel *Panel15, *Panel17, *Panel19, *Panel18;
    QLabel *Label8;
    QToolButton *SpeedButton7, *SpeedButton8, *SpeedButton9;
    QsciScintilla *SynEdit3;
    editors::PaneStatusBar *StatusBar2;

    // Page "Java Editor"
    AlignPanel *Panel2, *Panel5, *Panel3;
    QWidget *TabSheet5Row;
    QLabel *Label6;
    QToolButton *SpeedButton12, *SpeedButton10, *SpeedButton11, *SpeedButton6, *SpeedButton3,
        *SpeedButton4, *SpeedButton5;
    editors::PaneStatusBar *StatusBar1;
    widgets::OutputPaneView *ListBox1;
    widgets::CollapsibleSplitter *JvNetscapeSplitter1;
    QsciScintilla *SynEdit1;
    QsciLexerJavaScript *SynJScriptSyn1;
    QWidget *Dock972, *Toolbar972;
    QToolButton *ToolbarButton974, *ToolbarButton973;

    // The Java editor's navigation: declarations, places visited, uses, and
    // the result's tree beside the list (javanavigation.h).
    JavaNavigation *JavaNavigation1 = nullptr;

    // Page "Options"
    CollapsibleGroupBox *JvgGroupBox1;
    QCheckBox *CheckBox2, *CheckBox1, *CheckBox3, *CheckBox4;
    // Opens the list of apktool's frameworks.
    QPushButton *FrameworksBtn;
    // The decompile cache (cachecommands.cpp): whether runs use it, the size
    // it is trimmed to, its size now, and a button that empties it.
    CollapsibleGroupBox *JvgGroupBox2 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QLabel *Label14 = nullptr, *Label15 = nullptr;
    QSpinBox *SpinEdit1 = nullptr; // megabytes
    QPushButton *ClearCacheBtn = nullptr;
    void ClearCacheBtnClick();
    // Counts the cache again, off the window's thread, and shows the count.
    void refreshCacheSize();
    QString cacheFolder() const { return m_cacheFolder; }
    // True while the cache is being counted or cleared.
    bool cacheWorkRunning() const;

    // The key rebuilt APKs are signed with (buildcommands.cpp): a keystore
    // (empty: the per-user debug key), its alias, and where its password
    // comes from: asked for at each build, a file, or an environment variable.
    CollapsibleGroupBox *JvgGroupBox3 = nullptr;
    QLabel *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    PathEdit *JvFilenameEdit1 = nullptr; // the keystore
    QLineEdit *Edit2 = nullptr;          // the alias
    QComboBox *ComboBox1 = nullptr;      // the password's source, in Settings::PasswordSource's order
    PathEdit *JvFilenameEdit2 = nullptr; // the password file
    QLineEdit *Edit3 = nullptr;          // the environment variable's name
    void BuildApk1Click();
    // The folder Build APK builds without asking: the decoded <name>/ of
    // the last run's result (or of the result the fields name), when it
    // holds apktool.yml; else empty, and the folder dialog asks.
    QString buildFolderDefault() const;
    QString keyFolder() const { return m_keyFolder; }

    // --- text search (searchcommands.cpp) ------------------------------------
    // Page "Search", after "Java Editor"; its command sits in "Scan For Java".
    SearchPage *TabSheet6 = nullptr;
    QAction *N3 = nullptr, *SearchText1 = nullptr;
    // F3 and Shift+F3: the next and the previous hit, opened in the Java editor.
    QAction *NextHit1 = nullptr, *PreviousHit1 = nullptr;
    void SearchText1Click();
    void NextHit1Click();
    void PreviousHit1Click();
    // Opens a hit row's file in the Java editor at its match, asking first
    // about an edited file that it would replace.
    void openSearchHit(const QModelIndex &hit);
    // The folder the search offers: the last run's result folder, else the
    // folder the Java finder last scanned.
    QString searchFolderDefault() const;

    // Page "Help"
    UrlLabel *ProUrlLabel1;
    AlignPanel *Panel20, *Panel23;
    QLabel *Image1, *Label13, *Label9;
    QPlainTextEdit *Memo2;

    // --- handlers ------------------------------------------------------------
    // A button that shares a menu item's command has no handler of its own:
    // it triggers the menu item's action.
    void FormCreate();
    void FormActivate();
    // False keeps the window open (the settings could not be written).
    bool FormCloseQuery();
    void FormResize();
    void PageControl1Change();

    void DisaasmBtnClick();
    void Compile2Click();
    void DecompileSelected1Click();
    void BitBtn6Click();
    void JvDirectoryEdit2Change();
    void JvDirectoryEdit4Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void OpenOutputFolder1Click();
    void ProUrlLabel1OpenFailed(const QUrl &target);

    void BitBtn2Click();
    void BitBtn3Click();
    void Scan1Click();
    void ListBox2Click();
    void ListBox2DblClick();
    void JvDirectoryEdit3Change();

    void SpeedButton10Click();
    void SpeedButton12Click();
    void SpeedButton11Click();
    void ListBox1Click();

    void Option1Click();
    void FrameworksBtnClick();
    void Close1Click();
    void ToolbarButton972Click();
    void ToolbarButton971Click();
    void ToolbarButton974Click();
    void ToolbarButton973Click();

    void SaveLogFile1Click();
    void ClearLogFile1Click();
    void PrintLogFile1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SaveLogPdf1Click();
    void PreviewLog1Click();
    void SaveJavaPdf1Click();
    void PreviewJava1Click();
    void SynEdit1StatusChange();
    void SynEdit3StatusChange();

    // --- operations ----------------------------------------------------------
    QString DeriveOutputFolder() const;
    // The last run's output folder while the fields still name it, else the
    // folder the fields give now.
    QString outputFolderToOpen() const;
    QString executableFolder() const { return m_executableFolder; }
    QString settingsPath() const { return m_settingsPath; }

    // Runs a handler and shows any error that leaves it in the standard error
    // box; every signal of the window reaches its handler through here.
    void guarded(const std::function<void()> &handler);
    // The standard error box's text rule: a full stop is added when the last
    // character sorts after ".".
    static QString ErrorBoxText(const QString &text);

    bool jobRunning() const { return m_jobRunning; }
    bool scanRunning() const { return m_scanRunning > 0; }

    // What the decompile job needs of the window (see WindowJobHost).
    void appendOutputRow(const pipeline::OutputLine &row);
    void clearOutputRows();
    void fitOutputExtent();
    void startBanner();
    void stopBanner();
    void setDecompileEnabled(bool enabled);
    void showJobProgress(const pipeline::JobProgress &progress);
    void setLogLines(const QStringList &lines);
    // Keeps the window alive inside long loops: processes pending events at
    // most once per ~10 ms.
    void pump();

    Dialogs &dialogs() const { return *m_dialogs; }

    // Sizes the window so that its outer size, frame included, is w x h.
    void setOuterSize(int w, int h);

    static constexpr int DesignWidth = 897;
    static constexpr int DesignHeight = 595;
    static constexpr int DesignLeft = 383;
    static constexpr int DesignTop = 171;
    // Below this a saved size is taken for garbled; the DeCompile fields and
    // the finder strip still have room at it.
    static constexpr QSize FitMinimum{600, 400};
    // The APK finder's buttons show only where the list is this wide.
    static constexpr int MinFinderButtonWidth = 48;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildDecompilePage();
    void buildLogPage();
    void buildJavaPage();
    void buildOptionsPage();
    void buildHelpPage();
    void wireHandlers();
    // Enables every command that starts a job or a scan from the running state,
    // and the PDF and preview commands from whether their pane has text.
    void updateCommands();
    void installShortcuts();
    // The PDF and preview commands: their menu items, routes and enabling.
    void buildPrintCommands();
    void updatePrintCommands();
    void savePanePdf(panes::Pane pane, const QString &pdfPath);
    void previewPane(panes::Pane pane);
    // The search page, its command, its shortcuts and their enabling.
    void buildSearchCommands();
    void updateSearchCommands();
    void stepSearchHit(bool forward);
    // The Options page's cache group and its handlers.
    void buildCacheCommands();
    // The Options page's signing group, Build APK's menu item and button.
    void buildBuildCommands();
    // Shows the password row that fits the chosen source; the key's rows
    // are off while the debug key signs.
    void updateSigningControls();
    void loadSigningSettings(const core::Settings &settings);
    void saveSigningSettings(core::Settings &settings) const;
    // Counts the cache in a worker thread, having emptied it first when
    // asked to, and shows the count; the Clear button is off meanwhile.
    void startCacheWork(bool clearFirst);
public:
    // APK files given on the command line or dropped on the window: one
    // fills the APK field; several are decompiled one after another, once
    // the drop is over.
    void takeApkFiles(const QStringList &paths);
    // Decompiles the APKs one after another, each into the output folder a
    // run from the APK field would give it, as one job of the window.
    void decompileQueue(const QStringList &apks);
    // Runs a decompile job or a queue of them: one at a time, with the
    // commands off and the log's edits asked about first.
    void runJob(const std::function<void(WindowJobHost &)> &work);
private:
    // What a run reads from the fields and tick boxes, less the APK.
    pipeline::DecompileRequest decompileRequest() const;
    // The APK finder's selected rows, top to bottom.
    QStringList selectedApks() const;
    // Runs one search into a list; the caller holds a ScanSession. Rows are
    // whole paths, or paths below the searched folder (the whole path then
    // in the row's tooltip).
    enum class RowText { WholePath, BelowFolder };
    void runSearch(const QString &folder, const QString &mask, widgets::OutputPaneView *list,
                   RowText rowText = RowText::WholePath);
    void loadSettings();
    void saveSettings();
    // The saved place, or the designed one, kept on the screen it opens on.
    void placeWindow();
    // The place to save: the normal state's frame top-left and inner size,
    // also while maximised.
    QRect normalPlace() const;
    void noteFrameMargins();

    template<typename Sender, typename Signal>
    void route(Sender *sender, Signal signal, void (TForm1::*handler)());

    class ScanSession;

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    QString m_executableFolder;
    QString m_settingsPath;
    QString m_cacheFolder;
    QThread *m_cacheWork = nullptr;
    // Set when a count is asked for while another one runs.
    bool m_cacheCountAgain = false;

    editors::TextPane *m_logPane = nullptr;
    editors::TextPane *m_javaPane = nullptr;
    editors::EditorStatus *m_javaStatus = nullptr;
    editors::EditorStatus *m_logStatus = nullptr;
    std::unique_ptr<panes::FileDialogs> m_fileDialogs;
    std::unique_ptr<panes::PaneCommands> m_paneCommands;

    std::atomic_bool m_stopDecompile{false};
    std::atomic_bool m_stopScan{false};
    bool m_jobRunning = false;
    // The build's tools report no amount of their own: the bar shows the
    // steps behind it.
    bool m_progressBySteps = false;
    // What the job last asked for; a running job keeps DeCompile off regardless.
    bool m_decompileEnabled = true;
    int m_scanRunning = 0;
    QElapsedTimer m_pumpClock;
    // The Java list's row whose file the editor shows.
    QPersistentModelIndex m_javaListRow;
    bool m_shownOnce = false;

    // Java navigation: the result below an output folder (or the folder
    // itself, as a project scan may give any folder); empty when neither is there.
    QString javaResultFolder(const QString &outputFolder) const;
    // Shows that in the tree and returns it; a missing one changes nothing.
    QString showJavaResultTree(const QString &outputFolder);
    // The folder the last project scan searched.
    QString m_projectScanFolder;
    // The result the fields named when the tree last showed it.
    QString m_javaTreeFromFields;

    std::function<bool(const QUrl &)> m_openUrl;
    // Set when a run ends; the fields' next change forgets it.
    QString m_lastRunFolder;
    // The decoded <name>/ of that run's result (of a queue's last package).
    QString m_lastResultFolder;
    QString m_keyFolder;
    // Settings/DebugKeyPassword, read at start.
    QString m_debugKeyPassword;
    // The folder the Java finder last scanned (the search's second choice).
    QString m_javaFinderFolder;
    qint64 m_maxExpandedGB = 8; // from the settings file only; no control shows it
    std::optional<QRect> m_savedPlace;
    bool m_savedMaximized = false;
    bool m_placeWhenNormal = false;
    // Shown before its window manager's frame came: placed again once it does.
    bool m_placeWhenFramed = false;
    // The frame around the client area, as last seen in the normal state.
    QMargins m_frameMargins;
};

} // namespace veltrum::ui
