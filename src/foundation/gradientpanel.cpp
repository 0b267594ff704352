/*
 * Paints the whole panel with a linear gradient, from m_top at the top edge to m_bottom at the
 * bottom.
 */
#include "foundation/gradientpanel.h"

#include <QPainter>

GradientPanel::GradientPanel(QWidget* parent, QColor top, QColor bottom)
    : QWidget(parent), m_top(top), m_bottom(bottom)
{
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, m_bottom);
    p.fillRect(rect(), g);
}
