/*
 * Serves the output pane's rows as a flat list model. append reports each single row or batch with
 * one insert notification, and clear resets the whole model. data maps each row's text, COLORREF
 * and optional full text onto the display, edit, colour, full-text and tooltip roles.
 */
#include "pipeline/outputpanemodel.h"

namespace veltrum::pipeline {

OutputPaneModel::OutputPaneModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int OutputPaneModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children. A valid parent is itself a row, and rows have none.
    return parent.isValid() ? 0 : count();
}

QVariant OutputPaneModel::data(const QModelIndex &index, int role) const
{
    // Guards against indexes from a view that has not caught up with a reset.
    if (!index.isValid() || index.row() >= count())
        return {};
    const OutputLine &row = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.text;
    case ColourRole:
        return QVariant::fromValue<quint32>(row.colour);
    case FullTextRole:
        // A row shown in full leaves fullText empty, so its text stands in. Rows that carry a full
        // text also get it as their tooltip.
        return row.fullText.isEmpty() ? row.text : row.fullText;
    case Qt::ToolTipRole:
        return row.fullText.isEmpty() ? QVariant() : QVariant(row.fullText);
    default:
        return {};
    }
}

void OutputPaneModel::append(const OutputLine &line)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

void OutputPaneModel::append(const QList<OutputLine> &lines)
{
    if (lines.isEmpty())
        return;
    const int first = count();
    // The batch is announced as rows first through first + size - 1. The empty check above keeps
    // the last index from falling before the first.
    beginInsertRows(QModelIndex(), first, first + int(lines.size()) - 1);
    m_lines.append(lines);
    endInsertRows();
}

void OutputPaneModel::clear()
{
    // An empty model sends no reset notification.
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QStringList OutputPaneModel::texts() const
{
    QStringList result;
    result.reserve(m_lines.size());
    for (const OutputLine &row : m_lines)
        result.append(row.text);
    return result;
}

} // namespace veltrum::pipeline
