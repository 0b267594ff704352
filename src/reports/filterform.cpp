/*
 * Builds a modal dialog with two calendars for a period and an editable login drop-down, where
 * "Применить" accepts and "Закрыть" rejects. The caller presets it with prepare() before each
 * showing, then reads firstDay(), lastDay() and loginText() after acceptance. These getters only
 * read the widgets' current state, so they give whatever the user left there.
 */
#include "reports/filterform.h"

#include "foundation/dialogbuttons.h"
#include "foundation/listselection.h"
#include "reports/russiancalendar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FilterForm::FilterForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("Задание фильтра"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_begin = new RussianCalendar(this);
    m_begin->setObjectName(QStringLiteral("BeginDate"));
    m_end = new RussianCalendar(this);
    m_end->setObjectName(QStringLiteral("EndDate"));

    auto* period = new QGroupBox(QStringLiteral("1. Период"), this);
    period->setObjectName(QStringLiteral("PeriodBox"));
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(new QLabel(QStringLiteral("начиная с"), period), 0, 0);
    periodLayout->addWidget(new QLabel(QStringLiteral("включительно по"), period), 0, 1);
    periodLayout->addWidget(m_begin, 1, 0);
    periodLayout->addWidget(m_end, 1, 1);

    m_login = new QComboBox(this);
    m_login->setObjectName(QStringLiteral("LoginComboBox"));
    m_login->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list holds only the logins passed to
    // prepare().
    m_login->setInsertPolicy(QComboBox::NoInsert);
    // Whatever is typed is the filter: completing "adm" to a full login would narrow it.
    m_login->setCompleter(nullptr);
    // The open drop-down selects the login it marks, so the arrows start from there.
    ListSelection::keepCurrentSelected(m_login->view());

    auto* loginBox = new QGroupBox(QStringLiteral("2. Логин пользователя"), this);
    loginBox->setObjectName(QStringLiteral("LoginBox"));
    auto* loginLayout = new QVBoxLayout(loginBox);
    loginLayout->addWidget(m_login);

    auto* apply = new QPushButton(QStringLiteral("Применить"), this);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    apply->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Only "Применить" is the default, so Enter in the form accepts; the close button must not
    // take the default when it has focus.
    close->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = confirmCancelRow(this, apply, close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addWidget(loginBox);
    layout->addWidget(buttons);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FilterForm::prepare(const QDate& firstDay, const QDate& lastDay, const QStringList& logins)
{
    m_begin->setSelectedDate(firstDay);
    // Without moving the page, the calendar could show a month other than the one holding the
    // selected day.
    m_begin->setCurrentPage(firstDay.year(), firstDay.month());
    m_end->setSelectedDate(lastDay);
    m_end->setCurrentPage(lastDay.year(), lastDay.month());
    m_login->clear();
    m_login->addItems(logins);
    // Index -1 with cleared edit text leaves the login filter empty even though the logins were
    // added.
    m_login->setCurrentIndex(-1);
    m_login->clearEditText();
}

QDate FilterForm::firstDay() const
{
    return m_begin->selectedDate();
}

QDate FilterForm::lastDay() const
{
    return m_end->selectedDate();
}

QString FilterForm::loginText() const
{
    return m_login->currentText();
}

void FilterForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown, focus goes to the start calendar, after the base handling.
    m_begin->setFocus();
}
