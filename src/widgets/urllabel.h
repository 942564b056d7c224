#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

namespace veltrum::widgets {

// A link label: blue, red while pressed, opens its target on release over it
// and shows navy from then on. It opens through QDesktopServices unless given
// an opener of its own; openFailed says when nothing took the link.
class UrlLabel : public QLabel
{
    Q_OBJECT

public:
    UrlLabel(const QString &caption, const QUrl &target, QWidget *parent = nullptr);

    QUrl target() const { return m_target; }
    bool visited() const { return m_visited; }
    // Returns false when nothing opened the target.
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

signals:
    void opened(const QUrl &target);
    void openFailed(const QUrl &target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColour(const QColor &colour);

    QUrl m_target;
    std::function<bool(const QUrl &)> m_opener;
    bool m_visited = false;
};

} // namespace veltrum::widgets
