#pragma once

#include <QFrame>
#include <QPointer>

class QPropertyAnimation;

namespace veltrum::widgets {

// The options group: a caption band that collapses the box smoothly when
// clicked, hiding its children, and expands it again on the next click; the
// child that had the focus gets it back.
class CollapsibleGroupBox : public QFrame
{
    Q_OBJECT

public:
    static constexpr int CaptionHeight = 18;
    CollapsibleGroupBox(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // The box's height when expanded (taken from its geometry when first collapsed).
    int expandedHeight() const { return m_expandedHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    bool m_collapsed = false;
    int m_expandedHeight = 0;
    QPointer<QWidget> m_focused;
    QPropertyAnimation *m_animation = nullptr;
};

} // namespace veltrum::widgets
