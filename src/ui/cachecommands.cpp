// The decompile cache on the Options page: whether runs use it, the size
// it is trimmed to, its size now and a button that empties it.
#include "ui/main.h"
#include "ui/namedwidget.h"

#include "core/settings.h"
#include "pipeline/decompilecache.h"
#include "widgets/collapsiblegroupbox.h"
#include "widgets/fonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <algorithm>
#include <memory>

namespace veltrum::ui {

namespace {

// "Cache: 118.3 MB in 4,567 entries"
QString cacheSizeText(const pipeline::CacheUsage &usage)
{
    // Grouping follows the default locale. The size has one decimal in the traditional 1024-based
    // units. The word is "entry" only when the count is exactly 1, so 0 entries reads "entries".
    const QLocale locale;
    return QStringLiteral("Cache: %1 in %2 %3")
        .arg(locale.formattedDataSize(usage.bytes, 1, QLocale::DataSizeTraditionalFormat),
             locale.toString(usage.entries),
             usage.entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
}

// The result of one run of cache work. The worker thread fills it and the finished handler reads
// it only after the thread has stopped. Both hold it through a shared pointer, so it lives until
// whichever side lets go last.
struct CacheWork
{
    // Set before the thread starts. When true, the cache is emptied before it is measured, so the
    // label shows what the clearing left.
    bool clear = false;
    pipeline::CacheCleanup cleared;
    pipeline::CacheUsage usage;
};

} // namespace

void TForm1::buildCacheCommands()
{
    const QFont heading = widgets::HeadingFont();
    // Beside the general options, as tall as they are.
    JvgGroupBox2 = named<CollapsibleGroupBox>("JvgGroupBox2", QStringLiteral("Decompile cache"), TabSheet2);
    JvgGroupBox2->setFont(heading);
    CheckBox5 = named<QCheckBox>("CheckBox5", QStringLiteral("Use the decompile cache"), JvgGroupBox2);
    CheckBox5->setFont(heading);
    CheckBox5->setChecked(true);
    CheckBox5->setGeometry(4, 25, CheckBox5->sizeHint().width(), 17);
    CheckBox5->setToolTip(QStringLiteral("Keep each class's bytecode and Java, so that a class met again (the\n"
                                         "same library, the next version of an app) is not converted or\n"
                                         "decompiled again"));
    CheckBox5->setToolTipDuration(5000);

    Label14 = named<QLabel>("Label14", QStringLiteral("Size limit"), JvgGroupBox2);
    Label14->setFont(heading);
    Label14->adjustSize();
    SpinEdit1 = named<QSpinBox>("SpinEdit1", JvgGroupBox2);
    SpinEdit1->setFont(heading);
    SpinEdit1->setRange(core::Settings::MinCacheMB, core::Settings::MaxCacheMB);
    SpinEdit1->setSingleStep(256);
    SpinEdit1->setSuffix(QStringLiteral(" MB"));
    SpinEdit1->setGroupSeparatorShown(true);
    SpinEdit1->setValue(core::Settings().maxCacheMB);
    SpinEdit1->setToolTip(QStringLiteral("After each run the entries used longest ago go until the cache fits"));
    SpinEdit1->setToolTipDuration(5000);
    // Wide enough for the widest value with grouping shown, plus a 30-pixel margin.
    const int spinWidth = QFontMetrics(heading).horizontalAdvance(QStringLiteral("1,048,576 MB")) + 30;
    SpinEdit1->setGeometry(4 + Label14->width() + 6, 48, spinWidth, 22);
    // Centred on the spin box's 22-pixel height: a label 16 pixels high goes to y 51.
    Label14->move(4, 48 + (22 - Label14->height()) / 2);
    Label14->setBuddy(SpinEdit1);

    Label15 = named<QLabel>("Label15", cacheSizeText({}), JvgGroupBox2);
    Label15->setFont(heading);
    Label15->setToolTip(m_cacheFolder);
    // Sized once for a large sample usage so the text does not clip as the cache grows; the real
    // numbers arrive later from startCacheWork.
    const int textWidth = QFontMetrics(heading).horizontalAdvance(cacheSizeText({999999, 1000LL << 30})) + 4;
    Label15->setGeometry(4, 77, textWidth, 17);

    ClearCacheBtn = named<QPushButton>("ClearCacheBtn", QStringLiteral("Clear"), JvgGroupBox2);
    ClearCacheBtn->setFont(heading);
    ClearCacheBtn->setGeometry(4, 99, qMax(ClearCacheBtn->sizeHint().width(), 75), 25);
    ClearCacheBtn->setToolTip(QStringLiteral("Delete every entry of the cache; the next runs decompile every class again"));
    ClearCacheBtn->setToolTipDuration(5000);

    // The box is as wide as its widest row, with 4 pixels on the left and 8 on the right. It sits
    // 9 pixels right of the general options box, with the same top and height.
    const int width = 4 + std::max({CheckBox5->width(), SpinEdit1->geometry().right(), textWidth}) + 8;
    JvgGroupBox2->setGeometry(JvgGroupBox1->geometry().right() + 9, JvgGroupBox1->y(), width,
                              JvgGroupBox1->height());

    route(ClearCacheBtn, &QPushButton::clicked, &TForm1::ClearCacheBtnClick);
}

void TForm1::ClearCacheBtnClick()
{
    // As the other options: done at once, no question; the size shows what is left.
    startCacheWork(true);
}

// Counts the cache without clearing it; PageControl1Change calls this each time the Options page
// is shown.
void TForm1::refreshCacheSize()
{
    startCacheWork(false);
}

bool TForm1::cacheWorkRunning() const
{
    return m_cacheWork != nullptr;
}

// Runs the clear and the count on a thread of its own so the window stays responsive. m_cacheWork
// is non-null exactly while that thread exists. Any call made meanwhile, even one asking to clear,
// only marks a single count to follow, however many calls arrive.
void TForm1::startCacheWork(bool clearFirst)
{
    if (m_cacheWork) {
        // Clear is off while work runs; a count asked for meanwhile follows it.
        m_cacheCountAgain = true;
        return;
    }
    auto work = std::make_shared<CacheWork>();
    work->clear = clearFirst;
    // The thread works on this copy rather than on the form's member.
    const QString folder = m_cacheFolder;
    m_cacheWork = QThread::create([work, folder] {
        const pipeline::DecompileCache cache(folder);
        if (work->clear)
            work->cleared = cache.clear();
        work->usage = cache.usage();
    });
    ClearCacheBtn->setEnabled(false);
    if (clearFirst)
        Label15->setText(QStringLiteral("Clearing the cache..."));
    connect(m_cacheWork, &QThread::finished, this, [this, work] {
        // The finished signal comes from this thread object, so the object is deleted later rather
        // than inside its own signal.
        m_cacheWork->deleteLater();
        m_cacheWork = nullptr;
        ClearCacheBtn->setEnabled(true);
        Label15->setText(cacheSizeText(work->usage));
        // The follow-up count starts before the modal failure box below, so the label is updated
        // while the user reads it.
        if (m_cacheCountAgain) {
            m_cacheCountAgain = false;
            startCacheWork(false);
        }
        // failures counts the files the clear could not delete. The box goes through guarded, so
        // an error raised in it ends here rather than in the event loop.
        if (work->cleared.failures > 0) {
            guarded([this, work] {
                m_dialogs->message(this, QStringLiteral("%1 files of the cache could not be deleted; the first:\n%2")
                                             .arg(QLocale().toString(work->cleared.failures),
                                                  work->cleared.firstFailure));
            });
        }
    });
    m_cacheWork->start();
}

} // namespace veltrum::ui
