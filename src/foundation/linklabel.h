#pragma once

#include <QColor>
#include <QLabel>

/// A label that acts as a link: it turns to the hover colour and is underlined while the mouse
/// is over it, and emits clicked() on a left click.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    void setHoverColor(const QColor& color);
    /// Back to the plain look (black, not underlined).
    void setPlain();
    bool isHighlighted() const { return m_highlighted; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHighlighted(bool on);

    QColor m_hoverColor;
    QColor m_plainColor = Qt::black;
    bool m_highlighted = false;
};
