/*
 * The main window of a test participant: a gradient side menu of links, the list of the user's
 * open tasks and an HTML description of the selected one. Every show refills the list from
 * TaskList for the current user. Selecting an item describes it and remembers its test ID, and
 * starting re-checks the task before handing it to the attached TestForm and hiding. A task found
 * missing brings a warning and a refill; logout, exit and password change are passed on as
 * signals, with the exit logged once per user.
 */
#include "testtaking/selecttaskform.h"
#include "access/currentuser.h"
#include "foundation/descriptionbrowser.h"
#include "foundation/eventlog.h"
#include "foundation/gradientpanel.h"
#include "foundation/linklabel.h"
#include "foundation/logowidget.h"
#include "platform/system/messages.h"
#include "platform/system/opener.h"
#include "testtaking/tasklist.h"
#include "testtaking/testform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace {

/// The gradient side panel; moving the mouse over it resets every link's look.
class SidePanel : public GradientPanel
{
public:
    explicit SidePanel(QWidget* parent) : GradientPanel(parent, QColor(234, 241, 251)) {}
    std::function<void()> onMouseMove;

protected:
    // The base handler still runs after the callback, so the event keeps its usual handling.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (onMouseMove)
            onMouseMove();
        QWidget::mouseMoveEvent(e);
    }
};

/// The description scrolls by 50 pixels a wheel notch.
class DescriptionView : public DescriptionBrowser
{
public:
    using DescriptionBrowser::DescriptionBrowser;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        // One notch is 120 units of angle delta: a delta of 240 gives 2 notches and scrolls up 100
        // pixels, and deltas under 120 give 0 and do not scroll.
        const int notches = e->angleDelta().y() / 120;
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * 50);
        // Accepting keeps the event from the base wheel handling.
        e->accept();
    }
};

} // namespace

SelectTaskForm::SelectTaskForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SelectTaskForm"));
    setWindowTitle(QStringLiteral("Вескора"));
    setWindowIcon(LogoWidget::pixmap(64));

    m_listLabel = new QLabel(QStringLiteral("Ваши задания:"), this);
    m_listLabel->setObjectName(QStringLiteral("TaskLabel"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TaskListBox"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each change of selection loads the description, so keyboard moves describe just as clicks
    // do.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SelectTaskForm::describeSelected);
    // A click or a double-click only selects and describes: a test starts from "Начать
    // тестирование" alone, which Enter in the list stands for.
    m_list->installEventFilter(this);

    auto* descriptionLabel = new QLabel(QStringLiteral("Описание:"), this);
    m_description = new DescriptionView(this);
    m_description->setObjectName(QStringLiteral("DescriptionView"));
    m_description->setMinimumWidth(289);

    auto* content = new QVBoxLayout;
    content->addWidget(m_listLabel);
    content->addWidget(m_list, 3);
    content->addSpacing(6);
    content->addWidget(descriptionLabel);
    content->addWidget(m_description, 2);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 8, 0);
    content->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(buildSideMenu());
    layout->addSpacing(8);
    layout->addLayout(content, 1);
    setCentralWidget(central);

    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    statusBar()->addWidget(m_statusPanel, 1);
    statusBar()->setSizeGripEnabled(true);

    resize(640, 480);
}

QWidget* SelectTaskForm::buildSideMenu()
{
    auto* panel = new SidePanel(this);
    panel->setObjectName(QStringLiteral("MenuPanel"));
    panel->setMouseTracking(true);
    panel->setMinimumWidth(210);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // With mouse tracking on, moves over the panel with no button pressed also reach this
    // callback.
    panel->onMouseMove = [this] { resetLinks(); };

    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("Меню пользователя"), panel);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 2);
    heading->setFont(hf);
    layout->addWidget(heading);
    layout->addSpacing(10);

    struct Item
    {
        const char* name;
        const char* caption;
        const char* hint;
        // The slot is a member-function pointer, so the table below wires each link to its handler
        // in one loop.
        void (SelectTaskForm::*slot)();
    };
    const Item items[] = {
        {"UserHelpLink", "Инструкция по использованию", "Наглядное руководство для участника тестирования",
         &SelectTaskForm::openUserHelp},
        {"StartLink", "Начать тестирование", "Приступить к выполнению выбранного задания", &SelectTaskForm::startTest},
        {"RulesLink", "Основные правила", "На заметку участнику тестирования", &SelectTaskForm::openUserRules},
        {"RefreshLink", "Обновить задания",
         "Обновить список заданий на предмет обнаружения новых заданий, добавленных администратором",
         &SelectTaskForm::fillList},
        {"ChangePassLink", "Сменить пароль", "Изменить свой пароль", &SelectTaskForm::changePassword},
        {"LogoutLink", "Выйти из профиля", "Завершить свой сеанс работы", &SelectTaskForm::leaveProfile},
        {"ExitLink", "Завершить работу", "Закрыть программу", &SelectTaskForm::endWork},
    };
    // m_links collects every link so that resetLinks can restore their plain look.
    for (const Item& item : items) {
        auto* link = new LinkLabel(QString::fromUtf8(item.caption), panel);
        link->setObjectName(QLatin1String(item.name));
        link->setToolTip(QString::fromUtf8(item.hint));
        link->setHoverColor(QColor(0xA9, 0x12, 0x12));
        connect(link, &LinkLabel::clicked, this, item.slot);
        layout->addWidget(link);
        m_links << link;
    }
    layout->addStretch();
    auto* logo = new LogoWidget(72, panel);
    logo->setObjectName(QStringLiteral("LogoImage"));
    connect(logo, &LogoWidget::clicked, this, &SelectTaskForm::aboutRequested);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    // Never narrower than its longest link, however small the window is made.
    panel->setMinimumWidth(qMax(panel->minimumWidth(), layout->sizeHint().width()));
    return panel;
}

void SelectTaskForm::resetLinks()
{
    for (LinkLabel* link : std::as_const(m_links))
        link->setPlain();
}

// The test form gets a pointer back to this window; a null form leaves startTest doing nothing
// after its checks.
void SelectTaskForm::setTestForm(TestForm* form)
{
    m_testForm = form;
    if (form)
        form->setTaskWindow(this);
}

void SelectTaskForm::prepareForUser(const QString& username)
{
    setWindowTitle(QStringLiteral("Вескора - ") + username);
    // The selection is cleared so a new user does not inherit the previous one.
    m_list->clearSelection();
    // Cleared per user so that the next exit is logged once again.
    m_endLogged = false;
}

void SelectTaskForm::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        // Centred on the screen the first time; afterwards it keeps where the user put it.
        m_placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(event);
    // Each show reloads the tasks, so the list and its count follow TaskList for the current user.
    fillList();
}

void SelectTaskForm::fillList()
{
    // Clearing the list leaves describeSelected nothing to show, so the old description is cleared
    // here.
    m_description->clear();
    m_list->clear();
    const QStringList titles = TaskList::openTitles(currentUser().username);
    m_listLabel->setText(titles.isEmpty() ? QStringLiteral("Заданий нет.") : QStringLiteral("Ваши задания:"));
    m_list->addItems(titles);
    // The item the keyboard stands on is the selected one, so that Enter acts on what is seen.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_statusPanel->setText(QStringLiteral("Всего заданий: ") + QString::number(m_list->count()));
    m_list->setFocus();
}

void SelectTaskForm::describeSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString title = selected.first()->text();
    const TaskList::Description d = TaskList::describe(title);
    // A title that TaskList no longer finds means the task is gone; the warning and refill take
    // the place of a description.
    if (!d.found) {
        reportVanished(title);
        return;
    }
    m_description->setHtml(d.html);
    // The remembered test ID follows the last described task.
    m_testId = d.testId;
    // Each new description starts at its top.
    m_description->verticalScrollBar()->setValue(0);
}

void SelectTaskForm::reportVanished(const QString& title)
{
    // Deleted by an administrator while the list was on screen.
    Messages::show(QStringLiteral("Указание"), TaskList::vanishedMessage(title), MessageIcon::Warning);
    fillList();
}

void SelectTaskForm::startTest()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        Messages::show(QStringLiteral("Указание"), TaskList::noSelectionMessage(), MessageIcon::Warning);
        return;
    }
    QListWidgetItem* item = selected.first();
    const QString title = item->text();
    // The task is described again because it may have been deleted since it was selected.
    const TaskList::Description d = TaskList::describe(title);
    if (!d.found) {
        reportVanished(title);
        return;
    }
    m_testId = d.testId;

    // Without an attached test form the task is checked but nothing starts.
    if (!m_testForm)
        return;
    m_testForm->setWindowTitle(windowTitle() + QStringLiteral(" - Тестирование - ") + title);
    // The test window takes this window's place only when this one is neither maximised, minimised
    // nor full screen.
    if (windowState() == Qt::WindowNoState)
        m_testForm->setGeometry(geometry());
    m_testForm->startTest(m_testId, title);
    // The test window starts the session; should that fail, this window comes back with
    // the task still open.
    delete item;
    hide();
}

void SelectTaskForm::openUserHelp()
{
    Opener::openBesideExecutable(QStringLiteral("help/user_help/index.htm"));
}

void SelectTaskForm::openUserRules()
{
    Opener::openBesideExecutable(QStringLiteral("help/user_rules/index.htm"));
}

void SelectTaskForm::changePassword()
{
    Q_EMIT changePasswordRequested();
    // Coming back from the dialog counts as a new activation: the list is brought up to date.
    if (isVisible())
        fillList();
}

void SelectTaskForm::leaveProfile()
{
    // Hidden before logging and signalling, so the window is gone while the logout is handled.
    hide();
    saveToLog(QStringLiteral("Выход из профиля"));
    Q_EMIT loggedOut();
}

void SelectTaskForm::endWork()
{
    // The flag keeps a second call, such as one from closeEvent, from logging the exit again.
    if (!m_endLogged) {
        m_endLogged = true;
        saveToLog(QStringLiteral("Выход из профиля"));
    }
    hide();
    Q_EMIT quitRequested();
}

bool SelectTaskForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter start the test; the event is consumed so
        // the list does not handle it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            startTest();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void SelectTaskForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Only a visible window runs endWork: once endWork has hidden it, a later close does not emit
    // quitRequested again.
    if (isVisible())
        endWork();
}
