#pragma once

#include <QBoxLayout>
#include <QStatusBar>
#include <QStyle>
#include <QWidget>

/// Lays out a window as its content above a status bar that runs along the bottom edge, and
/// returns the content's layout: it keeps the style's margins and spacing, which a layout nested
/// in the edge-to-edge one would otherwise inherit as none (buttons touching each other).
inline QVBoxLayout* contentAboveStatusBar(QWidget* window, QStatusBar* statusBar)
{
    QStyle* style = window->style();
    auto* content = new QVBoxLayout;
    const int margin = style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    content->setContentsMargins(margin, margin, margin, margin);
    int spacing = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    if (spacing < 0) // the style spaces by the kind of control: as between two buttons
        spacing = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    if (spacing < 0)
        spacing = 6; // what layouts take when a style names none
    content->setSpacing(spacing);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(content, 1);
    layout->addWidget(statusBar);
    return content;
}
