#pragma once

#include <QLabel>

/// The program's logo; a click on it asks for the About window.
class LogoWidget : public QLabel
{
    Q_OBJECT
public:
    explicit LogoWidget(int size, QWidget* parent = nullptr);

    /// The logo drawn at the given size, also used as the window icon.
    static QPixmap pixmap(int size);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
