/*
 * Backs a two-level Qt tree of search hits: top rows are files, each with its hits as children,
 * and a closing row can follow for the summary or a message. Hits arrive in batches through
 * addHits, which groups runs of one path and announces new files and added hits with
 * begin/endInsertRows, so attached views update in place. Top-row indexes carry FileRowId, and hit
 * indexes carry their file row plus one; parent, hitAt and data use this to tell the levels apart.
 * start and clear empty the model, finish adds or updates the closing row, and stepHit walks
 * through the hits in order, wrapping at both ends.
 */
#include "discovery/searchresultsmodel.h"

#include <QDir>

namespace veltrum::discovery {

namespace {

QString counted(qint64 n, const char *one, const char *many)
{
    // Only exactly one takes the singular: 1 match, but 0 matches and 2 matches.
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

SearchResultsModel::SearchResultsModel(QObject *parent) : QAbstractItemModel(parent) {}

void SearchResultsModel::start(const QString &root)
{
    clear();
    // cleanPath leaves '/' separators without doubles or a trailing slash, so shownPathFor can
    // compare by plain prefix; a hit path matches only when it is written with '/'.
    m_root = QDir::cleanPath(QDir::fromNativeSeparators(root));
}

void SearchResultsModel::clear()
{
    beginResetModel();
    m_root.clear();
    m_files.clear();
    m_fileRows.clear();
    m_hitCount = 0;
    m_closing.clear();
    m_closingKind = RowKind::Closing;
    endResetModel();
}

void SearchResultsModel::showMessage(const QString &text)
{
    clear();
    // The message is inserted as row 0 of a model that was just emptied, with kind Message instead
    // of Closing.
    beginInsertRows(QModelIndex(), 0, 0);
    m_closing = text;
    m_closingKind = RowKind::Message;
    endInsertRows();
}

QString SearchResultsModel::shownPathFor(const QString &path) const
{
    if (!m_root.isEmpty()) {
        // Covers a root such as '/' that cleanPath leaves ending in a slash.
        const QString prefix = m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/');
        // The size check keeps the root itself from showing as an empty name. For example, root
        // /out and /out/a/b.smali shows a/b.smali, with native separators.
        if (path.startsWith(prefix) && path.size() > prefix.size())
            return QDir::toNativeSeparators(path.mid(prefix.size()));
    }
    return QDir::toNativeSeparators(path);
}

void SearchResultsModel::addHits(const QList<SearchHit> &batch)
{
    // New files go in as one insertion per batch; hits for a file already
    // shown (a batch that carries on the last file) go in below it.
    std::vector<FileGroup> fresh;
    // Maps each path waiting in fresh to its slot there, so a path that comes back later in the
    // same batch joins its pending group instead of making a second row.
    QHash<QString, int> freshRows;
    // Appends all pending groups as one block of top rows after the existing files and records
    // each row in m_fileRows. It runs before a known file's hits go in and once at the end.
    const auto insertFresh = [&] {
        if (fresh.empty())
            return;
        const int first = int(m_files.size());
        beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
        for (FileGroup &group : fresh) {
            m_fileRows.insert(group.path, int(m_files.size()));
            m_files.push_back(std::move(group));
        }
        endInsertRows();
        fresh.clear();
        freshRows.clear();
    };

    for (qsizetype i = 0; i < batch.size();) {
        const QString &path = batch.at(i).path;
        qsizetype end = i + 1;
        // A run is the longest stretch of consecutive hits with one path. For example, paths A A B
        // A give runs A(2), B(1), A(1), and the last joins A's pending group.
        while (end < batch.size() && batch.at(end).path == path)
            ++end;
        const auto run = batch.mid(i, end - i);
        m_hitCount += run.size();
        if (const auto known = m_fileRows.constFind(path); known != m_fileRows.cend()) {
            insertFresh();
            const int row = known.value();
            FileGroup &group = m_files[size_t(row)];
            const QModelIndex fileIndex = index(row, 0);
            // New hits go in as children after the file's existing ones; the file row is then
            // refreshed because its text shows the hit count.
            beginInsertRows(fileIndex, int(group.hits.size()), int(group.hits.size() + run.size()) - 1);
            group.hits.append(run);
            endInsertRows();
            emit dataChanged(fileIndex, fileIndex, {Qt::DisplayRole});
        } else if (const auto pending = freshRows.constFind(path); pending != freshRows.cend()) {
            fresh[size_t(pending.value())].hits.append(run);
        } else {
            freshRows.insert(path, int(fresh.size()));
            fresh.push_back(FileGroup{path, shownPathFor(path), run});
        }
        i = end;
    }
    insertFresh();
}

void SearchResultsModel::finish(const SearchSummary &summary)
{
    if (!summary.error.isEmpty()) {
        // An error replaces the whole result, including hits already shown, with one message row.
        showMessage(summary.error);
        return;
    }
    const QString text = closingTextFor(summary);
    // A closing row already present is rewritten in place; otherwise it is inserted at
    // closingRow().
    if (hasClosingRow()) {
        m_closing = text;
        const QModelIndex row = index(closingRow(), 0);
        emit dataChanged(row, row);
        return;
    }
    beginInsertRows(QModelIndex(), closingRow(), closingRow());
    m_closing = text;
    m_closingKind = RowKind::Closing;
    endInsertRows();
}

QString SearchResultsModel::closingTextFor(const SearchSummary &summary)
{
    // For example, 3 hits in 1 file after 1234 ms give 3 matches in 1 file (1.2 s); below 100 ms,
    // say 87, two decimals give 0.09 s.
    const QString counts = counted(summary.hits, "match", "matches") + QStringLiteral(" in ")
        + counted(summary.filesWithHits, "file", "files");
    QString text = summary.stopped
        ? QStringLiteral("Stopped: %1 so far").arg(counts)
        : QStringLiteral("%1 (%2 s)").arg(counts, QString::number(double(summary.milliseconds) / 1000.0, 'f',
                                                                   summary.milliseconds < 100 ? 2 : 1));
    // Hits found but not kept are counted here; hits 5000 with keptHits 1000 add 4000 more found
    // and not shown.
    const qint64 unshown = summary.hits - summary.keptHits;
    if (unshown > 0)
        text += QStringLiteral("; %1 more found and not shown").arg(unshown);
    return text;
}

QString SearchResultsModel::hitRowText(const SearchHit &hit, int *start, int *length)
{
    // Builds 'line: ' plus a window of the line around the match and reports where the match lies
    // in that text, so a delegate can highlight it. Offsets are clamped first: a start past the
    // end becomes the end, and an overlong length stops there.
    const QString &line = hit.text;
    const int matchStart = qBound(0, hit.matchStart, int(line.size()));
    const int matchLength = qBound(0, hit.matchLength, int(line.size()) - matchStart);

    // Indentation says nothing in a list of hits.
    int from = 0;
    while (from < matchStart && line.at(from).isSpace())
        ++from;
    bool cutFront = false;
    // After indentation is skipped, a front longer than LeadBeforeMatch is cut so that many
    // characters stay, one more if the cut would split a surrogate pair, and an ellipsis marks the
    // cut.
    if (matchStart - from > LeadBeforeMatch) {
        from = matchStart - LeadBeforeMatch;
        // Not between the halves of a surrogate pair.
        if (from > 0 && line.at(from).isLowSurrogate())
            --from;
        cutFront = true;
    }
    // The tail keeps TailAfterMatch characters after the match. If that would end on a high
    // surrogate, the window pulls back one so the pair is dropped whole.
    int to = qMin(int(line.size()), matchStart + matchLength + TailAfterMatch);
    if (to < line.size() && to > 0 && line.at(to - 1).isHighSurrogate())
        --to;
    const bool cutBack = to < line.size();

    const QString prefix = QStringLiteral("%1: ").arg(hit.line) + (cutFront ? QStringLiteral("\u2026") : QString());
    QString shown = line.mid(from, to - from);
    // A tab would be drawn as a box or a gap of unknown width; one blank
    // keeps the match where the offsets say.
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (cutBack)
        shown += QStringLiteral("\u2026");
    if (start)
        *start = int(prefix.size()) + (matchStart - from);
    if (length)
        *length = matchLength;
    return prefix + shown;
}

const SearchHit *SearchResultsModel::hitAt(const QModelIndex &index) const
{
    // The bounds checks below give null for an index whose file or hit row no longer exists.
    if (!index.isValid() || index.model() != this || index.internalId() == FileRowId)
        return nullptr;
    const size_t fileRow = size_t(index.internalId() - 1);
    if (fileRow >= m_files.size())
        return nullptr;
    const QList<SearchHit> &hits = m_files[fileRow].hits;
    return index.row() < hits.size() ? &hits.at(index.row()) : nullptr;
}

QModelIndex SearchResultsModel::stepHit(const QModelIndex &from, Direction direction) const
{
    if (m_files.empty())
        return QModelIndex();
    const bool forward = direction == Direction::Forward;
    const int files = int(m_files.size());
    // firstOf and lastOf give the first or last hit of a file, or an invalid index for a file
    // without hits.
    const auto firstOf = [this](int file) { return index(0, 0, index(file, 0)); };
    const auto lastOf = [this](int file) {
        return index(int(m_files[size_t(file)].hits.size()) - 1, 0, index(file, 0));
    };

    int file = -1;
    int hit = -1;
    if (isHit(from)) {
        file = int(from.internalId() - 1);
        hit = from.row();
    } else if (from.isValid() && from.model() == this && from.internalId() == FileRowId && from.row() < files) {
        // A file row stands just before its first hit.
        file = from.row();
        hit = -1;
    } else {
        // Any other index, whether invalid, the closing row or another model's, starts at the very
        // first or very last hit.
        return forward ? firstOf(0) : lastOf(files - 1);
    }

    const int count = int(m_files[size_t(file)].hits.size());
    if (forward) {
        if (hit + 1 < count)
            return index(hit + 1, 0, index(file, 0));
        // Past a file's last hit, the next file is next; with 3 files, (2 + 1) % 3 = 0 wraps from
        // file 2 to file 0.
        return firstOf((file + 1) % files);
    }
    // From a file row, hit is -1, so going back lands on the previous file's last hit; from file
    // 0, (0 + 3 - 1) % 3 = 2 wraps to the last file.
    if (hit > 0)
        return index(hit - 1, 0, index(file, 0));
    return lastOf((file + files - 1) % files);
}

QModelIndex SearchResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid()) {
        const int rows = int(m_files.size()) + (hasClosingRow() ? 1 : 0);
        // File rows and the closing row both carry FileRowId; data tells them apart by row.
        return row < rows ? createIndex(row, 0, FileRowId) : QModelIndex();
    }
    if (parent.internalId() != FileRowId || parent.row() >= int(m_files.size()))
        return QModelIndex();
    if (row >= m_files[size_t(parent.row())].hits.size())
        return QModelIndex();
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex SearchResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == FileRowId)
        return QModelIndex();
    // The parent is rebuilt from the internal id, the file row plus one that index stored.
    return createIndex(int(child.internalId() - 1), 0, FileRowId);
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_files.size()) + (hasClosingRow() ? 1 : 0);
    // Hit rows and the closing row have no children.
    if (parent.column() != 0 || parent.internalId() != FileRowId || parent.row() >= int(m_files.size()))
        return 0;
    return int(m_files[size_t(parent.row())].hits.size());
}

int SearchResultsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};

    if (const SearchHit *hit = hitAt(index)) {
        switch (role) {
        case Qt::DisplayRole:
            return hitRowText(*hit, nullptr, nullptr);
        case Qt::ToolTipRole:
            return QStringLiteral("%1:%2").arg(QDir::toNativeSeparators(hit->path)).arg(hit->line);
        case RowKindRole:
            return int(RowKind::Hit);
        case PathRole:
            return hit->path;
        case LineRole:
            return hit->line;
        case ColumnRole:
            return hit->column;
        case MatchTextRole:
            // Taken from the raw offsets, unlike MatchStartRole, which is a position in the shown
            // row text.
            return hit->text.mid(hit->matchStart, hit->matchLength);
        case MatchStartRole: {
            // Start and length are found by building the row text again, so each query repeats
            // hitRowText.
            int start = 0;
            hitRowText(*hit, &start, nullptr);
            return start;
        }
        case MatchLengthRole: {
            int length = 0;
            hitRowText(*hit, nullptr, &length);
            return length;
        }
        default:
            return {};
        }
    }

    if (index.internalId() != FileRowId)
        return {};
    if (index.row() < int(m_files.size())) {
        const FileGroup &group = m_files[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1 (%2)").arg(group.shownPath).arg(group.hits.size());
        case Qt::ToolTipRole:
            return QDir::toNativeSeparators(group.path);
        case RowKindRole:
            return int(RowKind::File);
        case PathRole:
            return group.path;
        default:
            return {};
        }
    }
    // The closing row shows its text for both display and tooltip, and its kind tells a summary
    // from a message.
    if (index.row() == closingRow() && hasClosingRow()) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return m_closing;
        case RowKindRole:
            return int(m_closingKind);
        default:
            return {};
        }
    }
    return {};
}

} // namespace veltrum::discovery
