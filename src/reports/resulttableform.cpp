/*
 * Dialog that gathers the choices for the summary results table and hands them to SummaryTable.
 * Its three tabs hold a checked list of tests of the chosen type, a checked list of users, and an
 * optional period set with two calendars. One context menu checks or unchecks every item of
 * whichever list it was opened on. Each show the application asks for, and each click on a type
 * button, reloads both lists with every item checked and resets the period. The report button
 * validates the request and shows the table, or warns and keeps the dialog open.
 */
#include "reports/resulttableform.h"

#include "foundation/dialogbuttons.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "reports/russiancalendar.h"
#include "reports/summarytable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fixed height of each list row; with uniform item sizes the list need not measure every item.
constexpr int kItemHeight = 21;

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

ResultTableForm::ResultTableForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResultTableForm"));
    setWindowTitle(QStringLiteral("Формирование сводной таблицы результатов"));
    setModal(true);
    setSizeGripEnabled(true);
    // Drops the context help button and adds the system menu and the maximize button.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    setMinimumSize(603, 398);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));

    // "Тесты ": the type and the tests of that type.
    auto* testsPage = new QWidget(pages);
    testsPage->setObjectName(QStringLiteral("TestsSheet"));
    m_attestation = new QRadioButton(QStringLiteral("Аттестация"), testsPage);
    m_attestation->setObjectName(QStringLiteral("TestType1"));
    // Attestation is the type when the dialog opens; chosenType() reads only m_scored.
    m_attestation->setChecked(true);
    m_scored = new QRadioButton(QStringLiteral("Начисление баллов"), testsPage);
    m_scored->setObjectName(QStringLiteral("TestType2"));
    auto* typeBox = new QGroupBox(QStringLiteral("Вид"), testsPage);
    typeBox->setObjectName(QStringLiteral("TypeBox"));
    auto* typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(m_attestation);
    typeLayout->addWidget(m_scored);
    typeLayout->addStretch();
    // A click on either button lists the tests of the type again, the one already chosen too.
    connect(m_attestation, &QRadioButton::clicked, this, &ResultTableForm::fillChoices);
    connect(m_scored, &QRadioButton::clicked, this, &ResultTableForm::fillChoices);
    m_tests = makeCheckList(QStringLiteral("TestCheckList"), testsPage);
    auto* testsLayout = new QVBoxLayout(testsPage);
    testsLayout->addWidget(
        wrappedLabel(QStringLiteral("Отмеченные тесты будут включены в сводную таблицу."), testsPage));
    testsLayout->addWidget(typeBox);
    testsLayout->addWidget(m_tests, 1);
    pages->addTab(testsPage, QStringLiteral("Тесты "));

    // "Пользователи ".
    auto* usersPage = new QWidget(pages);
    usersPage->setObjectName(QStringLiteral("UsersSheet"));
    m_users = makeCheckList(QStringLiteral("UserCheckList"), usersPage);
    auto* usersLayout = new QVBoxLayout(usersPage);
    usersLayout->addWidget(wrappedLabel(
        QStringLiteral("Результаты тестирований отмеченных пользователей будут включены в сводную таблицу."),
        usersPage));
    usersLayout->addWidget(m_users, 1);
    pages->addTab(usersPage, QStringLiteral("Пользователи "));

    // "Прочее ": the period, its calendars hidden until it is to be used.
    auto* otherPage = new QWidget(pages);
    otherPage->setObjectName(QStringLiteral("OtherSheet"));
    m_periodUse = new QCheckBox(QStringLiteral("Учитывать временной период тестирования"), otherPage);
    m_periodUse->setObjectName(QStringLiteral("PeriodUse"));
    m_periodPanel = new QWidget(otherPage);
    m_periodPanel->setObjectName(QStringLiteral("PeriodPanel"));
    m_begin = new RussianCalendar(m_periodPanel);
    m_begin->setObjectName(QStringLiteral("BeginDate"));
    m_end = new RussianCalendar(m_periodPanel);
    m_end->setObjectName(QStringLiteral("EndDate"));
    auto* periodLayout = new QGridLayout(m_periodPanel);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->addWidget(new QLabel(QStringLiteral("начиная с"), m_periodPanel), 0, 0);
    periodLayout->addWidget(new QLabel(QStringLiteral("включительно по"), m_periodPanel), 0, 1);
    periodLayout->addWidget(m_begin, 1, 0);
    periodLayout->addWidget(m_end, 1, 1);
    // Hidden until PeriodUse is checked; toggled then shows and hides it. getTableClicked reads
    // the dates only while the box is checked.
    m_periodPanel->setVisible(false);
    connect(m_periodUse, &QCheckBox::toggled, m_periodPanel, &QWidget::setVisible);
    auto* otherLayout = new QVBoxLayout(otherPage);
    otherLayout->addWidget(wrappedLabel(QStringLiteral("Если в сводную таблицу следует включить результаты "
                                                       "определенного тестирования, необходимо указать его "
                                                       "временной период."),
                                        otherPage));
    otherLayout->addWidget(m_periodUse);
    otherLayout->addWidget(m_periodPanel);
    otherLayout->addStretch();
    pages->addTab(otherPage, QStringLiteral("Прочее "));

    // One menu for both lists; it acts on the list it was opened on.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("CheckListMenu"));
    QAction* checkAll = m_listMenu->addAction(QStringLiteral("Отметить все"));
    checkAll->setObjectName(QStringLiteral("CheckAllItem"));
    QAction* uncheckAll = m_listMenu->addAction(QStringLiteral("Снять отметки"));
    uncheckAll->setObjectName(QStringLiteral("UncheckAllItem"));
    // m_menuList was set by the list's context-menu request just before the menu popped up.
    connect(checkAll, &QAction::triggered, this, [this] { setAllChecked(m_menuList, true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { setAllChecked(m_menuList, false); });

    m_getTable = new QPushButton(QStringLiteral("Получить отчет"), this);
    m_getTable->setObjectName(QStringLiteral("GetTableBtn"));
    // Enter goes to the report button, and Close does not take over the default when it has focus.
    m_getTable->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(m_getTable, &QPushButton::clicked, this, &ResultTableForm::getTableClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(confirmCancelRow(this, m_getTable, cancel));
}

QListWidget* ResultTableForm::makeCheckList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFont(QFont(QStringLiteral("Arial")));
    list->setUniformItemSizes(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in viewport coordinates, hence the mapping from the viewport rather than
    // from the list.
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
        m_menuList = list;
        m_listMenu->popup(list->viewport()->mapToGlobal(position));
    });
    return list;
}

void ResultTableForm::fillCheckList(QListWidget* list, const QStringList& items)
{
    // Updates are suspended while the list is refilled, then resumed.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Every item starts checked, so by default the table takes all the tests and users listed.
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    list->setUpdatesEnabled(true);
}

void ResultTableForm::setAllChecked(QListWidget* list, bool checked)
{
    // Nothing to act on when no list has opened the menu yet.
    if (!list)
        return;
    list->setUpdatesEnabled(false);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    list->setUpdatesEnabled(true);
}

QStringList ResultTableForm::checkedItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        // Only fully checked items count.
        if (list->item(i)->checkState() == Qt::Checked)
            items.append(list->item(i)->text());
    }
    return items;
}

TestType ResultTableForm::chosenType() const
{
    return m_scored->isChecked() ? TestType::Scored : TestType::Attestation;
}

void ResultTableForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as restoring a minimized window, keeps the current
    // marks; only shows the application requests reload the lists.
    if (event->spontaneous())
        return;
    fillChoices();
    m_getTable->setFocus();
}

void ResultTableForm::fillChoices()
{
    fillCheckList(m_users, SummaryTable::users());
    fillCheckList(m_tests, SummaryTable::tests(chosenType()));
    // Both calendars get the period's ends and turn to those months, so the selected days are
    // visible.
    const SummaryTable::Period days = SummaryTable::sessionDays(Clock::currentDate());
    m_begin->setSelectedDate(days.first);
    m_begin->setCurrentPage(days.first.year(), days.first.month());
    m_end->setSelectedDate(days.last);
    m_end->setCurrentPage(days.last.year(), days.last.month());
}

void ResultTableForm::getTableClicked()
{
    SummaryTable::Request request;
    request.type = chosenType();
    request.users = checkedItems(m_users);
    request.tests = checkedItems(m_tests);
    // Without the box checked, the request keeps its default period.
    if (m_periodUse->isChecked())
        request.period = SummaryTable::Period{m_begin->selectedDate(), m_end->selectedDate()};
    // Validation sees only the two counts and the period. Any message stops here with a warning,
    // and the dialog stays open for another try.
    const QString message =
        SummaryTable::validationMessage(int(request.users.size()), int(request.tests.size()), request.period);
    if (!message.isEmpty()) {
        Messages::show(QStringLiteral("Ошибка"), message, MessageIcon::Warning);
        return;
    }
    // The moment of the report is taken only after validation has passed.
    request.now = QDateTime(Clock::currentDate(), Clock::currentTime());
    SummaryTable::show(request);
}
