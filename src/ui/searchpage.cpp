/*
 * Builds a search form over a results view and runs text searches from it. Search reads the form
 * into a SearchQuery, checks it, resets the SearchResultsModel to the searched folder and hands
 * the query to a TextSearchRunner. The runner's hit batches flow into the model, and its finish
 * closes the model with a summary. showRunning keeps the buttons, the status line and
 * runningChanged in step with the run. showHits fills the same model from hits found elsewhere,
 * without a run, and the view's open requests are passed on as openRequested.
 */
#include "ui/searchpage.h"
#include "ui/namedwidget.h"

#include "discovery/textsearchrunner.h"
#include "widgets/fonts.h"
#include "widgets/pathedit.h"
#include "widgets/searchresultsview.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrum::ui {

using discovery::SearchHit;
using discovery::SearchKind;
using discovery::SearchQuery;
using discovery::SearchSummary;

SearchPage::SearchPage(QWidget *parent) : QWidget(parent)
{
    // The model must exist before build(), which sets it on the view. The signals are connected
    // after build(), since the pattern field and the buttons exist only then.
    m_results = new discovery::SearchResultsModel(this);
    m_runner = new discovery::TextSearchRunner(this);
    build();
    connect(m_runner, &discovery::TextSearchRunner::hitsFound, this, &SearchPage::hitsFound);
    connect(m_runner, &discovery::TextSearchRunner::finished, this, &SearchPage::finished);
    connect(m_pattern, &QLineEdit::returnPressed, this, &SearchPage::search);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchPage::search);
    connect(m_stopButton, &QPushButton::clicked, this, &SearchPage::stop);
    connect(m_view, &widgets::SearchResultsView::openRequested, this, &SearchPage::openRequested);
    // Starts idle: the status line is hidden, Search is on and Stop is off.
    showRunning(false);
}

SearchPage::~SearchPage() = default;

void SearchPage::build()
{
    const QFont heading = widgets::HeadingFont();
    setFont(widgets::WindowFont());

    // Each caption on the form is a named label in the heading font.
    auto label = [&](const char *name, const QString &caption) {
        auto *l = named<QLabel>(name, caption, this);
        l->setFont(heading);
        return l;
    };

    m_pattern = named<QLineEdit>("SearchPattern", this);
    m_pattern->setPlaceholderText(QStringLiteral("Text or regular expression; Enter searches"));
    m_pattern->setClearButtonEnabled(true);
    m_searchButton = named<QPushButton>("SearchBtn", QStringLiteral("Search"), this);
    m_stopButton = named<QPushButton>("StopSearchBtn", QStringLiteral("Stop"), this);
    m_searchButton->setFont(heading);
    m_stopButton->setFont(heading);

    m_regex = named<QCheckBox>("SearchRegex", QStringLiteral("Regular expression"), this);
    m_matchCase = named<QCheckBox>("SearchMatchCase", QStringLiteral("Match case"), this);
    m_wholeWord = named<QCheckBox>("SearchWholeWord", QStringLiteral("Whole word"), this);
    m_java = named<QCheckBox>("SearchJava", QStringLiteral("Java"), this);
    m_smali = named<QCheckBox>("SearchSmali", QStringLiteral("smali"), this);
    m_resources = named<QCheckBox>("SearchResources", QStringLiteral("Resources"), this);
    // All three kinds start ticked, so a first search looks through every kind of file.
    for (QCheckBox *kind : {m_java, m_smali, m_resources})
        kind->setChecked(true);

    m_folder = named<widgets::PathEdit>("SearchFolder", widgets::PathEdit::Kind::Directory, this);
    m_folder->enableCompletion();
    m_folder->setToolTip(QStringLiteral("Folder to search: a result folder or any other"));
    // Enter in the folder field searches, just as Enter in the pattern field does.
    connect(m_folder->lineEdit(), &QLineEdit::returnPressed, this, &SearchPage::search);

    m_status = named<QLabel>("SearchStatus", this);
    m_view = named<widgets::SearchResultsView>("SearchResults", this);
    m_view->setModel(m_results);

    // Row 0 holds Find, the pattern and the buttons. Row 1 holds the option boxes under the
    // pattern and buttons. Row 2 holds the folder. Only column 1 stretches.
    auto *form = new QGridLayout;
    form->setContentsMargins(6, 6, 6, 2);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    form->addWidget(label("SearchPatternLabel", QStringLiteral("Find")), 0, 0);
    form->addWidget(m_pattern, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_stopButton);
    form->addLayout(buttons, 0, 2);

    auto *options = new QHBoxLayout;
    for (QCheckBox *box : {m_regex, m_matchCase, m_wholeWord})
        options->addWidget(box);
    options->addSpacing(24);
    options->addWidget(label("SearchKindsLabel", QStringLiteral("In")));
    options->addSpacing(6);
    for (QCheckBox *box : {m_java, m_smali, m_resources})
        options->addWidget(box);
    options->addStretch(1);
    form->addLayout(options, 1, 1, 1, 2);

    form->addWidget(label("SearchFolderLabel", QStringLiteral("Folder")), 2, 0);
    m_folder->setMinimumHeight(21);
    form->addWidget(m_folder, 2, 1, 1, 2);
    form->setColumnStretch(1, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);
    page->addLayout(form);
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(8, 0, 8, 0);
    statusRow->addWidget(m_status);
    page->addLayout(statusRow);
    page->addWidget(m_view, 1);
}

bool SearchPage::isRunning() const
{
    return m_runner->isRunning();
}

// Each ticked box adds its flag to kinds, so no ticks leave kinds empty, which search() rejects. A
// typed folder is made absolute and cleaned, e.g. "C:/work/out/../res" becomes "C:/work/res". An
// empty field adds no folder.
SearchQuery SearchPage::query() const
{
    SearchQuery query;
    query.pattern = m_pattern->text();
    query.regex = m_regex->isChecked();
    query.matchCase = m_matchCase->isChecked();
    query.wholeWord = m_wholeWord->isChecked();
    query.kinds = {};
    if (m_java->isChecked())
        query.kinds |= SearchKind::Java;
    if (m_smali->isChecked())
        query.kinds |= SearchKind::Smali;
    if (m_resources->isChecked())
        query.kinds |= SearchKind::Resources;
    const QString folder = m_folder->path();
    if (!folder.isEmpty())
        query.folders << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    query.maxHits = m_maxHits;
    return query;
}

// Does nothing while a run is going. The checks run in order, and only the first problem found is
// shown, as a message in the results model instead of hits.
void SearchPage::search()
{
    if (isRunning())
        return;
    m_folder->closeCompletion();
    const SearchQuery q = query();
    QString problem;
    if (q.pattern.isEmpty())
        problem = QStringLiteral("Type the text to search for");
    else if (!q.kinds)
        problem = QStringLiteral("Tick at least one kind of file to search: Java, smali or Resources");
    else if (q.folders.isEmpty())
        problem = QStringLiteral("Choose the folder to search in");
    else if (!QFileInfo(q.folders.constFirst()).isDir())
        problem = QStringLiteral("The folder %1 does not exist").arg(QDir::toNativeSeparators(q.folders.constFirst()));
    else if (const QString bad = discovery::TextSearch::check(q); !bad.isEmpty())
        problem = QStringLiteral("Bad pattern: ") + bad;
    if (!problem.isEmpty()) {
        m_results->showMessage(problem);
        return;
    }
    m_results->start(q.folders.constFirst());
    // The progress clock and the running state start only when the runner accepts the query.
    if (m_runner->start(q)) {
        m_progressClock.start();
        showRunning(true);
        showProgress();
    }
}

void SearchPage::stop()
{
    m_runner->stop();
}

void SearchPage::offerFolder(const QString &folder)
{
    const QString shown = m_folder->text();
    // A folder the user typed is kept. The field is replaced only when it is empty or still shows
    // the last offer. After C:\out is offered and the user types D:\x, later offers are ignored
    // until the field is cleared or set back to the offer.
    if (!shown.isEmpty() && shown != m_offeredFolder)
        return;
    m_offeredFolder = QDir::toNativeSeparators(folder);
    m_folder->setText(m_offeredFolder);
}

void SearchPage::showHits(const QString &root, const QList<SearchHit> &hits)
{
    // Ignored during a run, so outside hits never mix into the running search's results.
    if (isRunning())
        return;
    m_results->start(root);
    m_results->addHits(hits);
    SearchSummary summary;
    // Hits and kept hits are both the list's size, and files counts distinct paths. Three hits in
    // two files give 3, 3 and 2.
    summary.hits = summary.keptHits = hits.size();
    QSet<QString> files;
    for (const SearchHit &hit : hits)
        files.insert(hit.path);
    summary.filesWithHits = files.size();
    m_results->finish(summary);
}

void SearchPage::hitsFound(const QList<SearchHit> &batch)
{
    // Every batch goes into the model at once.
    m_results->addHits(batch);
    // The line under the form need not change at every batch.
    if (m_progressClock.elapsed() >= 200) {
        showProgress();
        m_progressClock.start();
    }
}

void SearchPage::finished(const SearchSummary &summary)
{
    m_results->finish(summary);
    showRunning(false);
}

void SearchPage::showProgress()
{
    m_status->setText(QStringLiteral("Searching... %1 matches in %2 files so far")
                          .arg(m_results->hitCount())
                          .arg(m_results->fileCount()));
}

void SearchPage::showRunning(bool running)
{
    // The line under the form is there only while a search runs.
    m_status->setVisible(running);
    // Search and Stop are never enabled together.
    m_searchButton->setEnabled(!running);
    m_stopButton->setEnabled(running);
    emit runningChanged(running);
}

} // namespace veltrum::ui
