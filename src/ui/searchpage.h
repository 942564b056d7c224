#pragma once

#include "discovery/searchresultsmodel.h"

#include <QElapsedTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrum::discovery {
class TextSearchRunner;
}
namespace veltrum::widgets {
class PathEdit;
class SearchResultsView;
}

namespace veltrum::ui {

// The page "Search": a text search over a result folder (Java, smali,
// resources) with its hits as a tree below the form. The search runs on a
// worker thread; its hits come in while it runs. Which hit to open, and how,
// is the window's business (openRequested).
class SearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit SearchPage(QWidget *parent = nullptr);
    ~SearchPage() override;

    QLineEdit *patternEdit() const { return m_pattern; }
    QCheckBox *regexBox() const { return m_regex; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wholeWordBox() const { return m_wholeWord; }
    QCheckBox *javaBox() const { return m_java; }
    QCheckBox *smaliBox() const { return m_smali; }
    QCheckBox *resourcesBox() const { return m_resources; }
    widgets::PathEdit *folderEdit() const { return m_folder; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QLabel *statusLabel() const { return m_status; }
    widgets::SearchResultsView *resultsView() const { return m_view; }
    discovery::SearchResultsModel *results() const { return m_results; }

    bool isRunning() const;

    // Reads the form and starts the search; a form that cannot run (no
    // pattern, no kind ticked, no such folder, a bad pattern) puts its reason
    // into the results instead, and nothing starts. Refused while one runs.
    void search();
    void stop();

    // The folder the field shows until the user types one of their own: it
    // takes this one when it is empty or still holds the one offered last.
    void offerFolder(const QString &folder);

    // The query the form stands for now.
    discovery::SearchQuery query() const;

    // Hits found elsewhere (a type's uses) shown as a search's results below
    // root, so F3 steps through them; refused while a search runs.
    void showHits(const QString &root, const QList<discovery::SearchHit> &hits);

    // Hits kept per search; the rest are only counted.
    void setMaxHits(int maxHits) { m_maxHits = maxHits; }

signals:
    void openRequested(const QModelIndex &hit);
    void runningChanged(bool running);

private:
    void build();
    void hitsFound(const QList<discovery::SearchHit> &batch);
    void finished(const discovery::SearchSummary &summary);
    void showRunning(bool running);
    void showProgress();

    QLineEdit *m_pattern;
    QCheckBox *m_regex, *m_matchCase, *m_wholeWord;
    QCheckBox *m_java, *m_smali, *m_resources;
    widgets::PathEdit *m_folder;
    QPushButton *m_searchButton, *m_stopButton;
    QLabel *m_status;
    widgets::SearchResultsView *m_view;
    discovery::SearchResultsModel *m_results;
    discovery::TextSearchRunner *m_runner;

    QString m_offeredFolder;
    int m_maxHits = discovery::SearchQuery().maxHits;
    QElapsedTimer m_progressClock;
};

} // namespace veltrum::ui
