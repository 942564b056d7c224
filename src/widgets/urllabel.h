#pragma once

#include <QLabel>
#include <QUrl>

namespace veltrum::widgets {

// A link label: blue, red while pressed, opens its target on release over it
// and shows navy from then on.
class UrlLabel : public QLabel
{
    Q_OBJECT

public:
    UrlLabel(const QString &caption, const QUrl &target, QWidget *parent = nullptr);

    QUrl target() const { return m_target; }
    bool visited() const { return m_visited; }

signals:
    void opened(const QUrl &target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColour(const QColor &colour);

    QUrl m_target;
    bool m_visited = false;
};

} // namespace veltrum::widgets
