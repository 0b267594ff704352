/*
 * Shows the SVG logo from the resources at a fixed square size with a hand cursor, and emits
 * clicked() on a left-button release.
 */
#include "foundation/logowidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

LogoWidget::LogoWidget(int size, QWidget* parent) : QLabel(parent)
{
    setPixmap(pixmap(size));
    setFixedSize(size, size);
    setToolTip(QStringLiteral("О программе"));
    setCursor(Qt::PointingHandCursor);
}

QPixmap LogoWidget::pixmap(int size)
{
    QPixmap pm(size, size);
    // Transparent first, so whatever the SVG leaves unpainted stays see-through.
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/logo.svg"));
    QPainter painter(&pm);
    renderer.render(&painter);
    return pm;
}

void LogoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
