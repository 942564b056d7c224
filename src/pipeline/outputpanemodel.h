#pragma once

#include "pipeline/outputline.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace veltrum::pipeline {

// The rows of the decompile output pane. Rows are only appended or all
// cleared, so the model keeps them in one flat list and announces each batch
// with a single insert.
class OutputPaneModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // data(ColourRole) gives the row's COLORREF as a quint32 (0 = no colour);
    // data(FullTextRole) the row's whole text, also its tooltip when it shows
    // a shortened form.
    enum Role { ColourRole = Qt::UserRole + 1, FullTextRole };

    explicit OutputPaneModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void append(const OutputLine &line);
    void append(const QList<OutputLine> &lines);
    void clear();

    int count() const { return int(m_lines.size()); }
    // Precondition: 0 <= row < count().
    const OutputLine &line(int row) const { return m_lines.at(row); }
    const QList<OutputLine> &lines() const { return m_lines; }
    // The row texts in order, as the log pane takes them at the end of a run.
    QStringList texts() const;

private:
    QList<OutputLine> m_lines;
};

} // namespace veltrum::pipeline
