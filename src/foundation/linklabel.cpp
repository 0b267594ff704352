/*
 * A QLabel that underlines itself and turns to m_hoverColor while the mouse is over it.
 * setHighlighted() changes font and palette together, enter and leave events switch it, and a left
 * release inside the label emits clicked().
 */
#include "foundation/linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Until setHoverColor() is called, hovering changes only the underline.
    m_hoverColor = m_plainColor;
    setHighlighted(false);
}

void LinkLabel::setHoverColor(const QColor& color)
{
    m_hoverColor = color;
}

void LinkLabel::setPlain()
{
    setHighlighted(false);
}

void LinkLabel::setHighlighted(bool on)
{
    m_highlighted = on;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, on ? m_hoverColor : m_plainColor);
    setPalette(p);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    setHighlighted(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, after dragging off it, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
