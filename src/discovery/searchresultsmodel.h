#pragma once

#include "discovery/textsearch.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>

#include <vector>

namespace veltrum::discovery {

// The text search's results as a tree: one row per file ("path (N)") with a
// row per hit under it ("line: text"), and after them one closing row that
// sums the run up, or a single message row when nothing could run. Hits may
// arrive in any number of batches while the search goes on.
class SearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class RowKind { File, Hit, Closing, Message };

    enum Role {
        RowKindRole = Qt::UserRole + 1, // RowKind as int
        PathRole,                       // the file's absolute path (file and hit rows)
        LineRole,                       // hit rows: 1-based line
        ColumnRole,                     // hit rows: 1-based byte column of the match
        MatchTextRole,                  // hit rows: the matched text itself
        // Hit rows: where the match lies within the DisplayRole text.
        MatchStartRole,
        MatchLengthRole,
    };

    // Past this many characters before the match, a hit row's text starts
    // shortly before the match, so the match is in sight in a narrow view.
    static constexpr int LeadBeforeMatch = 100;
    // A hit row's text ends this far after the match at most.
    static constexpr int TailAfterMatch = 300;

    explicit SearchResultsModel(QObject *parent = nullptr);

    // Empties the model for a run below root; file rows show their paths
    // relative to it.
    void start(const QString &root);
    void addHits(const QList<SearchHit> &batch);
    // Adds the closing row (or, for a summary with an error, shows the error
    // as the one message row).
    void finish(const SearchSummary &summary);
    // Empties the model but for one row saying why nothing was searched.
    void showMessage(const QString &text);
    void clear();

    QString root() const { return m_root; }
    int fileCount() const { return int(m_files.size()); }
    qint64 hitCount() const { return m_hitCount; }
    QString closingText() const { return m_closing; }

    // The hit a hit row stands for; nullptr for other rows.
    const SearchHit *hitAt(const QModelIndex &index) const;
    bool isHit(const QModelIndex &index) const { return hitAt(index) != nullptr; }

    // The hit after (or before) the one at from, in the order shown, going
    // round at the ends. From a file row: its first hit going forwards, the
    // previous file's last going backwards; from nowhere (or the closing
    // row): the first hit, or the last. Invalid when there are no hits.
    enum class Direction { Forward, Backward };
    QModelIndex stepHit(const QModelIndex &from, Direction direction) const;

    // "N matches in M files (T s)", "Stopped: N matches in M files so far",
    // each followed by how many were found and not kept, if any. T has a
    // second decimal below a tenth of a second, which would read "0.0".
    static QString closingTextFor(const SearchSummary &summary);

    // The hit row's text: "line: text" with the line's indentation dropped
    // and a long line cut around its match; start and length receive where
    // the match lies within it.
    static QString hitRowText(const SearchHit &hit, int *start, int *length);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct FileGroup
    {
        QString path;
        QString shownPath;
        QList<SearchHit> hits;
    };

    // File rows keep their internal id 0; a hit row's id is its file's row + 1.
    static constexpr quintptr FileRowId = 0;
    QString shownPathFor(const QString &path) const;
    int closingRow() const { return int(m_files.size()); }
    bool hasClosingRow() const { return !m_closing.isEmpty(); }

    QString m_root;
    std::vector<FileGroup> m_files;
    QHash<QString, int> m_fileRows;
    qint64 m_hitCount = 0;
    QString m_closing;
    RowKind m_closingKind = RowKind::Closing;
};

} // namespace veltrum::discovery
