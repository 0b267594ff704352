#pragma once

#include <QCalendarWidget>
#include <QStringList>

class QSpinBox;
class QToolButton;

/// A month calendar with Russian day and month names whatever the workstation's language:
/// weeks from Monday, weekends in red, a year and a month back and forth, and "Сегодня".
class RussianCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit RussianCalendar(QWidget* parent = nullptr);

    /// "Пн" … "Вс", Monday first.
    static QStringList dayNames();
    /// "янв" … "дек".
    static QStringList monthNames();

    /// The text of the day-name cell in the given column of the month grid.
    QString headerText(int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Selects today's date (the workstation's clock) and shows its month.
    void selectToday();

private:
    void updateNavigation(int year, int month);
    QSize withOwnParts(QSize calendar) const;

    QWidget* m_bar = nullptr;
    QWidget* m_today = nullptr;
    QToolButton* m_monthButton = nullptr;
    QSpinBox* m_yearEdit = nullptr;
};
