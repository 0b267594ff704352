#pragma once

#include <QColor>
#include <QWidget>

/// A panel painted with a vertical gradient, the background of the program's side menus and
/// waiting screens.
class GradientPanel : public QWidget
{
public:
    explicit GradientPanel(QWidget* parent = nullptr, QColor top = QColor(255, 255, 255),
                           QColor bottom = QColor(190, 210, 236));

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top;
    QColor m_bottom;
};
