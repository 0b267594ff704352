#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QComboBox;
class RussianCalendar;

/// "Задание фильтра": a period of days and a part of the login for the action monitoring window.
/// Takes the starting days and the logins, and gives back what the user chose; "Применить"
/// accepts the dialog.
class FilterForm : public QDialog
{
    Q_OBJECT
public:
    explicit FilterForm(QWidget* parent = nullptr);

    /// Presets the calendars and the drop-down for the next showing; the login text starts empty.
    void prepare(const QDate& firstDay, const QDate& lastDay, const QStringList& logins);

    QDate firstDay() const;
    QDate lastDay() const;
    QString loginText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RussianCalendar* m_begin;
    RussianCalendar* m_end;
    QComboBox* m_login;
};
