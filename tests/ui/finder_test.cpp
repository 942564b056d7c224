// The file finders in the window: the Java finder over a real decompile of
// the sample APK, keyboard moves through its list, and stop and refused scan
// commands heard from inside a running search's pump.
#include "fakedialogs.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include "ui/main.h"
#include "widgets/pathedit.h"

#include "discovery/searchfiles.h"
#include "editors/editorsetup.h"
#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"
#include "widgets/busybanner.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using veltrum::ui::TForm1;

namespace {

// The paths a list stands for (a Java list row may show only the part below
// the scanned folder).
QStringList rowsOf(const veltrum::widgets::OutputPaneView *list)
{
    QStringList paths;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        paths << model->index(row, 0).data(veltrum::pipeline::OutputPaneModel::FullTextRole).toString();
    return paths;
}

// The sample APK decompiled once per test program by the window itself, with
// the real tools it unpacks into its own executable folder.
class JavaFinderAfterDecompile : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_exeFolder = new QTemporaryDir;
        s_outFolder = new QTemporaryDir;
        s_cwd = QDir::currentPath();
        ASSERT_TRUE(s_exeFolder->isValid() && s_outFolder->isValid());
        s_apk = veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk");
        ASSERT_TRUE(QFileInfo(s_apk).isFile()) << s_apk.toStdString();

        veltrum::test::FakeDialogs dialogs;
        TForm1 form(options(dialogs));
        form.JvDirectoryEdit2->setText(s_apk);
        form.JvDirectoryEdit4->setText(s_outFolder->path());
        form.DisaasmBtn->click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(dialogs.warnings.isEmpty()) << dialogs.warnings.join(QLatin1Char('|')).toStdString();
    }

    static void TearDownTestSuite()
    {
        // The job leaves the tool folder current; it goes with the temporary folder.
        QDir::setCurrent(s_cwd);
        delete s_exeFolder;
        delete s_outFolder;
    }

    static TForm1::Options options(veltrum::test::FakeDialogs &dialogs)
    {
        TForm1::Options o;
        o.executableFolder = s_exeFolder->path() + QLatin1Char('/');
        o.dialogs = &dialogs;
        return o;
    }

    void SetUp() override
    {
        form = std::make_unique<TForm1>(options(dialogs));
        form->JvDirectoryEdit2->setText(s_apk);
        form->JvDirectoryEdit4->setText(s_outFolder->path());
        form->show();
    }

    static QString projectFolder() { return s_outFolder->path() + QStringLiteral("/OutPut_HelloVeltrum"); }

    // What the project scan should find, independent of the search routine.
    static QStringList javaFilesUnder(const QString &folder)
    {
        QStringList found;
        QDirIterator it(folder, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }

    // The Java editor holds exactly the file's bytes.
    void expectEditorHolds(const QString &path)
    {
        EXPECT_EQ(veltrum::editors::documentBytes(form->SynEdit1), veltrum::test::readBytes(path))
            << path.toStdString();
        EXPECT_EQ(form->Label6->text(), path);
    }

    inline static QTemporaryDir *s_exeFolder = nullptr;
    inline static QTemporaryDir *s_outFolder = nullptr;
    inline static QString s_apk;
    inline static QString s_cwd;

    veltrum::test::FakeDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(JavaFinderAfterDecompile, ProjectScanListsTheSourcesAndAClickOpensOne)
{
    const QStringList expected = javaFilesUnder(projectFolder());
    ASSERT_GE(expected.size(), 2);
    form->PageControl1->setCurrentWidget(form->TabSheet1);

    form->SpeedButton10->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);
    QStringList rows = rowsOf(form->ListBox1);
    rows.sort();
    EXPECT_EQ(rows, expected);
    EXPECT_GT(form->ListBox1->horizontalExtent(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Rows show the part below the scanned folder; the whole path is the tooltip.
    const QStringList listed = rowsOf(form->ListBox1);
    const QAbstractItemModel *model = form->ListBox1->model();
    for (int row = 0; row < listed.size(); ++row) {
        const QModelIndex index = model->index(row, 0);
        EXPECT_EQ(projectFolder() + QLatin1Char('/') + index.data().toString(), listed[row]);
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), listed[row]);
    }

    // An unsaved edit is never replaced unasked: Cancel keeps it and turns
    // the list back to the row it came from; Discard lets the picked file in.
    form->ListBox1->setCurrentIndex(model->index(0, 0));
    expectEditorHolds(listed[0]);
    form->SynEdit1->setText(QStringLiteral("edited, not saved"));
    ASSERT_TRUE(form->SynEdit1->isModified());
    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Cancel;
    form->ListBox1->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(dialogs.saveQuestions, QStringList{listed[0]});
    EXPECT_EQ(form->SynEdit1->text(), QStringLiteral("edited, not saved"));
    EXPECT_EQ(form->Label6->text(), listed[0]);
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 0);
    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    form->ListBox1->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
    expectEditorHolds(listed[1]);
    EXPECT_FALSE(form->SynEdit1->isModified());

    // A row whose file has gone since: the error, an empty editor, and the
    // title keeps the last file that loaded.
    QTemporaryDir other;
    veltrum::test::writeBytes(other.filePath(QStringLiteral("Gone.java")), "class Gone {}\n");
    dialogs.selectAnswer = other.path();
    form->SpeedButton12->click();
    ASSERT_EQ(rowsOf(form->ListBox1).size(), listed.size() + 1);
    const QString gone = rowsOf(form->ListBox1).back();
    EXPECT_EQ(model->index(listed.size(), 0).data().toString(), QStringLiteral("Gone.java"));
    ASSERT_TRUE(QFile::remove(gone));
    form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(listed.size(), 0));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file %1.").arg(gone)});
    EXPECT_TRUE(form->SynEdit1->text().isEmpty());
    EXPECT_EQ(form->Label6->text(), listed[1]);

    // Without subfolders only files lying in the project folder itself count:
    // the decompiler's sources are all further down.
    form->CheckBox2->setChecked(false);
    form->ScanProfectDirecftory1->trigger();
    EXPECT_TRUE(rowsOf(form->ListBox1).isEmpty());
}

TEST_F(JavaFinderAfterDecompile, ArrowKeysLoadEachFileInTurn)
{
    form->SpeedButton10->click();
    const QStringList rows = rowsOf(form->ListBox1);
    ASSERT_GE(rows.size(), 2);
    form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(0, 0));
    expectEditorHolds(rows[0]);
    for (int i = 1; i < rows.size(); ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(form->ListBox1, &press);
        QApplication::sendEvent(form->ListBox1, &release);
        ASSERT_EQ(form->ListBox1->currentIndex().row(), i);
        expectEditorHolds(rows[i]);
    }
    // Past the last row the selection stays, and so does the file.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form->ListBox1, &press);
    expectEditorHolds(rows.back());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// --- a search interrupted from inside its own pump ---------------------------------

struct StopCase
{
    const char *name;
    // Starts the scan through its button or menu item; runs until it ends.
    std::function<void(TForm1 &)> scan;
    // The list that scan fills.
    std::function<veltrum::widgets::OutputPaneView *(TForm1 &)> list;
    const char *mask;
    bool fitsExtent;
    std::function<void(TForm1 &)> stop;
};

const StopCase kStopCases[] = {
    {"ApkScanStoppedByJavaFinderStop", [](TForm1 &f) { f.BitBtn2->click(); },
     [](TForm1 &f) { return f.ListBox2; }, "*.apk", true, [](TForm1 &f) { f.SpeedButton11->click(); }},
    {"ProjectScanStoppedByApkFinderStop", [](TForm1 &f) { f.SpeedButton10->click(); },
     [](TForm1 &f) { return f.ListBox1; }, "*.java", true, [](TForm1 &f) { f.BitBtn3->click(); }},
    {"FreeScanStoppedFromTheMenu", [](TForm1 &f) { f.ScanAnyDirectory1->trigger(); },
     [](TForm1 &f) { return f.ListBox1; }, "*.java", false, [](TForm1 &f) { f.StopScan1->trigger(); }},
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScanStopFromWindow : public ::testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(exeFolder.isValid() && work.isValid());
        QDir(exeFolder.path()).mkdir(QStringLiteral("Data")); // no payload needed here
        // The project folder of work/tree.apk, which every finder scans here:
        // 4,000 files in 200 folders, 4 of each kind in every folder.
        tree = work.filePath(QStringLiteral("OutPut_tree"));
        for (int folder = 0; folder < 100; ++folder) {
            const QString pkg = tree + QStringLiteral("/pkg%1").arg(folder);
            ASSERT_TRUE(QDir().mkpath(pkg + QStringLiteral("/sub")));
            for (const QString &at : {pkg, pkg + QStringLiteral("/sub")}) {
                for (int file = 0; file < 20; ++file) {
                    const char *suffix = file % 5 == 0 ? ".java" : file % 5 == 1 ? ".apk" : ".dat";
                    QFile f(at + QStringLiteral("/C%1%2").arg(file).arg(QLatin1String(suffix)));
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                }
            }
        }
        TForm1::Options options;
        options.executableFolder = exeFolder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        form = std::make_unique<TForm1>(options);
        form->JvDirectoryEdit2->setText(work.filePath(QStringLiteral("tree.apk")));
        form->JvDirectoryEdit4->setText(work.path());
        form->JvDirectoryEdit3->setText(tree);
        dialogs.selectAnswer = tree;
        form->show();
        // The first paint is not the scan's to pay for.
        QCoreApplication::processEvents();
    }

    QTemporaryDir exeFolder, work;
    QString tree;
    veltrum::test::FakeDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_P(ScanStopFromWindow, OtherScansRefusedStopHeardRowsKept)
{
    const StopCase &c = GetParam();
    veltrum::widgets::OutputPaneView *list = c.list(*form);
    veltrum::widgets::OutputPaneView *otherList = list == form->ListBox1 ? form->ListBox2 : form->ListBox1;

    // The complete scan, in the order the search routine gives.
    QStringList complete;
    std::atomic_bool noStop{false};
    veltrum::discovery::SearchFiles(tree, QLatin1String(c.mask), true,
                                    [&](const QString &row) { complete << row; }, [] {}, noStop);
    ASSERT_EQ(complete.size(), 800);

    // Like a slow disk, once: the scan is held at this row until its pump is
    // due for the event loop again, so the stop below comes mid-scan however
    // fast the machine lists folders.
    constexpr int kHoldAtRow = 100;
    bool held = false;
    QObject::connect(list->paneModel(), &QAbstractItemModel::rowsInserted, form.get(), [&] {
        if (!held && list->paneModel()->count() == kHoldAtRow) {
            held = true;
            QThread::msleep(15);
        }
    });

    // Runs on every pass of the event loop that the scan's pump makes.
    int rowsAtStop = -1;
    QList<bool> startCommandsOn, stopCommandsOn;
    QTimer pass;
    pass.setInterval(1);
    QObject::connect(&pass, &QTimer::timeout, form.get(), [&] {
        if (!form->scanRunning())
            return;
        startCommandsOn << form->Scan1->isEnabled() << form->ScanProfectDirecftory1->isEnabled()
                        << form->ScanAnyDirectory1->isEnabled() << form->BitBtn2->isEnabled()
                        << form->SpeedButton10->isEnabled() << form->SpeedButton12->isEnabled();
        stopCommandsOn << form->BitBtn3->isEnabled() << form->SpeedButton11->isEnabled()
                       << form->StopScan1->isEnabled();
        // A second scan asked for by any way at all is refused: neither list
        // is cleared or added to by it.
        const int before = list->paneModel()->count();
        form->BitBtn2Click();
        form->Scan1Click();
        form->SpeedButton10Click();
        form->SpeedButton12Click();
        EXPECT_EQ(list->paneModel()->count(), before);
        EXPECT_EQ(otherList->paneModel()->count(), 0);
        // Not before the hold: on a loaded machine the first pass comes sooner.
        if (before >= kHoldAtRow && rowsAtStop < 0) {
            rowsAtStop = before;
            c.stop(*form);
        }
    });
    pass.start();
    c.scan(*form);
    pass.stop();

    ASSERT_GE(rowsAtStop, kHoldAtRow) << "the scan ended before the stop was pressed";
    EXPECT_FALSE(startCommandsOn.contains(true));
    EXPECT_FALSE(stopCommandsOn.contains(false));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    // The rows found before the stop stay, in order, and the scan ended well
    // short of the whole tree: the file pass running at the stop completes and
    // each open level takes at most one more folder entry, which here adds at
    // most two more file passes; 4 matches each.
    const QStringList rows = rowsOf(list);
    EXPECT_GE(rows.size(), rowsAtStop);
    EXPECT_LT(rows.size(), complete.size());
    EXPECT_EQ(rows, complete.mid(0, rows.size()));
    EXPECT_LE(rows.size(), rowsAtStop + 3 * 4);

    // Back to idle: every scan command on again, the banner gone.
    for (QAction *a : {form->Scan1, form->ScanProfectDirecftory1, form->ScanAnyDirectory1})
        EXPECT_TRUE(a->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{form->BitBtn2, form->SpeedButton10, form->SpeedButton12})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(form->Image2->isHidden());
    if (c.fitsExtent)
        EXPECT_GT(list->horizontalExtent(), 0);

    // The stop does not carry over: the next scan runs to its end.
    c.scan(*form);
    EXPECT_EQ(rowsOf(list).size(), c.fitsExtent ? complete.size() : rows.size() + complete.size());
}

INSTANTIATE_TEST_SUITE_P(Finders, ScanStopFromWindow, ::testing::ValuesIn(kStopCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
