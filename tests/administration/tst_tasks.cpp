// Tasks of ordinary users: what is offered, assigning (with the repeat question), removing, and
// both windows driven like an administrator would.
#include "administration/addtaskform.h"
#include "administration/tasks.h"
#include "administration/tasksmanagerform.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Each test function runs against a fresh database with four ordinary users, two users added with
// a status argument, and five tests, one of them hidden.
class TestTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so the IDs kept in the fields are valid
    // only for the current row.
    void init();
    // Messages are released before the database, the reverse of the order init creates them in.
    void cleanup();
    void listsAndOffers();
    void repeatAssignment_data();
    void repeatAssignment();
    void pairsInUserThenTestOrder();
    void removal_data();
    void removal();
    void windows();
    void keyboardOnly();

private:
    /// Every event written so far, oldest first.
    static QStringList events()
    {
        // Ordering by rowid returns events in insertion order, which the assign tests depend on.
        Query q = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid"));
        QStringList texts;
        for (q.first(); !q.eof(); q.next())
            texts << q.text(QStringLiteral("Event"));
        return texts;
    }
    /// Every task row as "user:test:done", in the order written.
    static QStringList taskRows()
    {
        // Done is written as 0 or 1, for example "5:3:0" for an open task. ORDER BY ID puts rows
        // in insertion order, so mid(before) can cut off the ones added by setup.
        Query q = Database::instance().open(QStringLiteral("SELECT User_ID, Test_ID, Done FROM Tasks ORDER BY ID"));
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.integer(QStringLiteral("User_ID")))
                        .arg(q.integer(QStringLiteral("Test_ID")))
                        .arg(int(q.boolean(QStringLiteral("Done"))));
        return rows;
    }
    static QString added(const QString& title, const QString& user)
    {
        // Builds the exact log text expected for one assignment of a test to a user.
        return QStringLiteral("Добавление задания ") + title + QStringLiteral(" пользователю ") + user;
    }
    static QStringList texts(const QListWidget* list)
    {
        QStringList items;
        for (int row = 0; row < list->count(); ++row)
            items << list->item(row)->text();
        return items;
    }
    // A taken test has both a done task row and an Attestation row. The UPDATE marks every row of
    // the pair as done, so callers run markTaken before adding an open task for the same pair.
    void markTaken(int user, int test)
    {
        m_db->addTask(user, test);
        Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True WHERE User_ID=:U AND Test_ID=:T"),
                                     {{QStringLiteral("U"), user}, {QStringLiteral("T"), test}});
        Database::instance().execute(
            QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, QuestionsCount) VALUES (:U, :T, 3)"),
            {{QStringLiteral("U"), user}, {QStringLiteral("T"), test}});
    }
    // Clicks the centre of the single item with this exact text on the viewport, so selection goes
    // through the list's own mouse handling. Passing Ctrl as the modifier extends the selection.
    static void click(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = {})
    {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(items.first()).center());
    }

    std::unique_ptr<TestDatabase> m_db;
    // Kept as a member so the queued answers and recorded messages survive through modal-dialog
    // callbacks within a test function.
    std::unique_ptr<FakeMessages> m_messages;
    // IDs returned by addUser and addTest, used to build the expected "user:test:done" rows.
    int m_ivanov = 0, m_petrova = 0, m_alekseev = 0, m_yolkin = 0;
    int m_safety = 0, m_office = 0, m_market = 0, m_archive = 0, m_law = 0;
};

void TestTasks::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // Every event logged by the tests below carries this login, as checked in repeatAssignment.
    EventLog::setLogin(QStringLiteral("admin"));
    m_ivanov = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ii"), QStringLiteral("1"));
    m_petrova = m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("pm"), QStringLiteral("1"));
    m_alekseev = m_db->addUser(QStringLiteral("Алексеев Пётр"), QStringLiteral("ap"), QStringLiteral("1"));
    m_yolkin = m_db->addUser(QStringLiteral("Ёлкин Олег"), QStringLiteral("yo"), QStringLiteral("1"));
    // The two users added with a fourth argument do not appear among the ordinary users listed in
    // listsAndOffers and the windows.
    m_db->addUser(QStringLiteral("Борисов Борис"), QStringLiteral("bb"), QStringLiteral("1"), QStringLiteral("S"));
    m_db->addUser(QStringLiteral("Волков Виктор"), QStringLiteral("vv"), QStringLiteral("1"), QStringLiteral("A"));
    m_safety = m_db->addTest(QStringLiteral("Охрана труда"));
    m_office = m_db->addTest(QStringLiteral("Офисные программы"), 3);
    m_market = m_db->addTest(QStringLiteral("Ёмкость рынка"), 2);
    m_archive = m_db->addTest(QStringLiteral("Архив"));
    m_law = m_db->addTest(QStringLiteral("Делопроизводство"));
    // The archive test is hidden, so it is never offered, even to users who hold nothing.
    TestDatabase::setTest(m_archive, {{QStringLiteral("Hide"), true}});
}

void TestTasks::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestTasks::listsAndOffers()
{
    // The order follows the alphabet rather than code points: Ё (U+0401) would sort before А
    // (U+0410) by code point, yet "Ёлкин" comes second here.
    QCOMPARE(Tasks::ordinaryUsers(), (QStringList{QStringLiteral("Алексеев Пётр"), QStringLiteral("Ёлкин Олег"),
                                                  QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Мария")}));

    m_db->addTask(m_ivanov, m_safety);
    // Two open rows for the same pair must appear once in openTitles.
    m_db->addTask(m_ivanov, m_safety); // a repeated assignment is one task on screen
    m_db->addTask(m_ivanov, m_market);
    // The taken test is not an open task, so it is missing from the held list below.
    markTaken(m_ivanov, m_law);
    // Another user's open task must not leak into this user's list.
    m_db->addTask(m_petrova, m_office);
    const QStringList held = Tasks::openTitles(QStringLiteral("Иванов Иван"));
    QCOMPARE(held, (QStringList{QStringLiteral("Ёмкость рынка"), QStringLiteral("Охрана труда")}));

    // Hidden tests never, the current user's open tasks not again; a taken test may come back.
    QCOMPARE(Tasks::offeredTitles(held),
             (QStringList{QStringLiteral("Делопроизводство"), QStringLiteral("Офисные программы")}));
    // With nothing held, only the hidden test is missing. Д comes before Ё here although Ё has the
    // smaller code point.
    QCOMPARE(Tasks::offeredTitles({}),
             (QStringList{QStringLiteral("Делопроизводство"), QStringLiteral("Ёмкость рынка"),
                          QStringLiteral("Офисные программы"), QStringLiteral("Охрана труда")}));
    QCOMPARE(Tasks::countText(2), QStringLiteral("Количество заданий пользователя: 2"));
}

void TestTasks::repeatAssignment_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addRow("assigned again") << true;
    QTest::addRow("declined") << false;
}

void TestTasks::repeatAssignment()
{
    QFETCH(bool, yes);
    markTaken(m_petrova, m_safety);
    // Queues the single answer given to the repeat question.
    m_messages->answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};

    QStringList reported;
    // The callback is called once for each user/test pair actually added, which lets the test see
    // whether the declined repeat was skipped.
    Tasks::assign({QStringLiteral("Петрова Мария")}, {QStringLiteral("Охрана труда")},
                  [&](const QString& user, const QString& title) { reported << user + QStringLiteral("/") + title; });

    QCOMPARE(m_messages->shown.size(), 1);
    const FakeMessages::Shown& asked = m_messages->last();
    QCOMPARE(asked.caption, QStringLiteral("Подтверждение добавления"));
    QCOMPARE(asked.text, QStringLiteral("Пользователь Петрова Мария уже проходил тест \"Охрана труда\".\n"
                                        "При повторном добавлении задания прежние результаты тестирования "
                                        "сохранятся.\nВы действительно хотите добавить данный тест как "
                                        "повторное задание?"));
    QCOMPARE(asked.icon, MessageIcon::Question);
    QCOMPARE(asked.buttons, MessageButtons::YesNo);

    const QString taken = QStringLiteral("%1:%2:1").arg(m_petrova).arg(m_safety);
    const QString open = QStringLiteral("%1:%2:0").arg(m_petrova).arg(m_safety);
    // Yes adds a new open row after the done one and leaves the done one in place; No leaves only
    // the done row.
    QCOMPARE(taskRows(), (yes ? QStringList{taken, open} : QStringList{taken}));
    QCOMPARE(reported, yes ? QStringList{QStringLiteral("Петрова Мария/Охрана труда")} : QStringList{});
    // The earlier results stay, and the attempt is on record either way.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 1);
    QCOMPARE(events(), QStringList{added(QStringLiteral("Охрана труда"), QStringLiteral("Петрова Мария"))});
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Log")).text(QStringLiteral("Login")),
             QStringLiteral("admin"));
}

void TestTasks::pairsInUserThenTestOrder()
{
    // This taken pair triggers exactly one repeat question, answered No by the queue below.
    markTaken(m_ivanov, m_office); // asked in its place, and declined
    // An open task for the same pair raises no question and does not stop a second row from being
    // written.
    m_db->addTask(m_petrova, m_safety); // an open task is not looked for: a second row follows
    // Counted after setup so that taskRows().mid(before) keeps only the rows written by assign.
    const int before = TestDatabase::count(QStringLiteral("SELECT * FROM Tasks"));
    m_messages->answers = {MessageAnswer::No};

    const QString ivanov = QStringLiteral("Иванов Иван"), petrova = QStringLiteral("Петрова Мария"),
                  alekseev = QStringLiteral("Алексеев Пётр");
    const QString office = QStringLiteral("Офисные программы"), safety = QStringLiteral("Охрана труда");
    // Users are passed out of alphabetical order. Events and rows follow this argument order, one
    // user at a time and each test in turn.
    Tasks::assign({petrova, ivanov, alekseev}, {safety, office});

    // Six events are logged although only five rows are written: the declined pair is logged as
    // well.
    QCOMPARE(events(), (QStringList{added(safety, petrova), added(office, petrova), added(safety, ivanov),
                                    added(office, ivanov), added(safety, alekseev), added(office, alekseev)}));
    // The declined pair is the only one missing from the new rows.
    QCOMPARE(taskRows().mid(before),
             (QStringList{QStringLiteral("%1:%2:0").arg(m_petrova).arg(m_safety),
                          QStringLiteral("%1:%2:0").arg(m_petrova).arg(m_office),
                          QStringLiteral("%1:%2:0").arg(m_ivanov).arg(m_safety),
                          QStringLiteral("%1:%2:0").arg(m_alekseev).arg(m_safety),
                          QStringLiteral("%1:%2:0").arg(m_alekseev).arg(m_office)}));
    QCOMPARE(m_messages->texts(), QStringList{Tasks::repeatQuestion(ivanov, office)});
}

void TestTasks::removal_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addRow("confirmed") << true;
    QTest::addRow("declined") << false;
}

void TestTasks::removal()
{
    QFETCH(bool, yes);
    // markTaken runs before the open row for the same pair is added; in the other order its UPDATE
    // would mark that open row as done too.
    markTaken(m_ivanov, m_safety);
    m_db->addTask(m_ivanov, m_safety);
    m_db->addTask(m_ivanov, m_office);
    m_db->addTask(m_petrova, m_safety);
    // A snapshot used to prove that declining changes nothing.
    const QStringList rows = taskRows();
    m_messages->answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};

    // The return value says whether anything was removed, which here follows the answer.
    QCOMPARE(Tasks::remove(QStringLiteral("Иванов Иван"), QStringLiteral("Охрана труда")), yes);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Подтверждение удаления"));
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить задание?"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Question);
    QCOMPARE(m_messages->last().buttons, MessageButtons::YesNo);
    if (!yes) {
        QCOMPARE(taskRows(), rows);
        QCOMPARE(events(), QStringList{});
        return;
    }
    // The taken row goes with the open one; other tests and other users keep theirs.
    QCOMPARE(taskRows(), (QStringList{QStringLiteral("%1:%2:0").arg(m_ivanov).arg(m_office),
                                      QStringLiteral("%1:%2:0").arg(m_petrova).arg(m_safety)}));
    QCOMPARE(events(), QStringList{QStringLiteral("Удаление задания Охрана труда пользователю Иванов Иван")});

    // Nothing is left to say the test was taken: assigning it again asks nothing.
    Tasks::assign({QStringLiteral("Иванов Иван")}, {QStringLiteral("Охрана труда")});
    // The count stays at 1, the removal confirmation, so assigning again asked no repeat question.
    QCOMPARE(m_messages->shown.size(), 1);
    // The new assignment wrote exactly one open row for the pair.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Test_ID=%2 AND Done=False")
                                     .arg(m_ivanov)
                                     .arg(m_safety)),
             1);
}

void TestTasks::windows()
{
    // This user ends up with one taken test and one open task, and a second user holds a different
    // open task.
    markTaken(m_ivanov, m_law);
    m_db->addTask(m_ivanov, m_safety);
    m_db->addTask(m_petrova, m_market);

    TasksManagerForm form;
    auto* users = child<QListWidget>(form, QStringLiteral("UserListBox"));
    auto* tasks = child<QListWidget>(form, QStringLiteral("TaskListBox"));
    auto* status = child<QLabel>(form, QStringLiteral("StatusPanel"));
    auto* splitter = child<QSplitter>(form, QStringLiteral("Splitter"));
    QVERIFY(users && tasks && status && splitter);
    // Both lists must sit inside the splitter so the user can resize them against each other.
    QVERIFY(splitter->isAncestorOf(users) && splitter->isAncestorOf(tasks));
    QCOMPARE(child<QPushButton>(form, "AddBtn")->text(), QStringLiteral("Добавить"));
    QCOMPARE(child<QPushButton>(form, "DeleteBtn")->text(), QStringLiteral("Удалить"));
    QCOMPARE(child<QPushButton>(form, "CloseBtn")->text(), QStringLiteral("Закрыть"));

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Управление заданиями"));
    QCOMPARE(texts(users), Tasks::ordinaryUsers());
    QVERIFY(users->selectedItems().isEmpty());
    QCOMPARE(tasks->count(), 0);
    QCOMPARE(status->text(), QString());
    // On first showing nothing is selected, the task list and status are empty, and the user list
    // has keyboard focus.
    QCOMPARE(QApplication::focusWidget(), users);

    // Without a clicked user "Добавить" opens nothing.
    bool opened = false;
    // This watcher records whether the add dialog opens and rejects it if it does.
    QTimer* guard = whenModal(this, QStringLiteral("AddTaskForm"), [&opened](QDialog* d) {
        opened = true;
        d->reject();
    });
    QTest::mouseClick(child<QPushButton>(form, "AddBtn"), Qt::LeftButton);
    QVERIFY(!opened);
    // The guard is deleted before the next watcher is set up for the dialog that is expected to
    // open.
    delete guard;

    // A click lists the user's open tasks; the keys move on like clicks.
    click(users, QStringLiteral("Иванов Иван"));
    QCOMPARE(form.currentUser(), QStringLiteral("Иванов Иван"));
    // The taken test is not listed, so the task list holds one title and the status counts 1.
    QCOMPARE(texts(tasks), QStringList{QStringLiteral("Охрана труда")});
    QCOMPARE(status->text(), QStringLiteral("Количество заданий пользователя: 1"));
    // The arrow key moves the current user to the next one in the list, and the task list follows
    // as it would after a click.
    QTest::keyClick(users, Qt::Key_Down);
    QCOMPARE(form.currentUser(), QStringLiteral("Петрова Мария"));
    QCOMPARE(texts(tasks), QStringList{QStringLiteral("Ёмкость рынка")});

    // "Выделить всех" from the context menu, also by Ctrl+A.
    auto* selectAll = child<QAction>(users, QStringLiteral("SelectAllItem"));
    QVERIFY(selectAll && users->actions().contains(selectAll));
    QCOMPARE(selectAll->text(), QStringLiteral("Выделить всех"));
    QCOMPARE(selectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(users->contextMenuPolicy(), Qt::ActionsContextMenu);
    QTest::keyClick(users, Qt::Key_A, Qt::ControlModifier);
    // All four ordinary users get selected, both by the shortcut and by triggering the action.
    QCOMPARE(users->selectedItems().size(), 4);
    users->clearSelection();
    selectAll->trigger();
    QCOMPARE(users->selectedItems().size(), 4);
    users->clearSelection();

    // Иванов is clicked last and so is current; the users still go out in the list's order.
    click(users, QStringLiteral("Петрова Мария"));
    click(users, QStringLiteral("Иванов Иван"), Qt::ControlModifier);
    // The current user is the one Ctrl-clicked last, but selectedUsers keeps list order, and the
    // task list shows only the current user's tasks.
    QCOMPARE(form.selectedUsers(), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Мария")}));
    QCOMPARE(texts(tasks), QStringList{QStringLiteral("Охрана труда")});

    // One No answer for the repeat question the current user's taken test will raise.
    m_messages->answers = {MessageAnswer::No};
    QStringList offered;
    bool stayedOpen = false;
    bool addIsDefault = false;
    whenModal(this, QStringLiteral("AddTaskForm"), [&](QDialog* dialog) {
        auto* tests = child<QListWidget>(dialog, QStringLiteral("TestListBox"));
        auto* add = child<QPushButton>(dialog, QStringLiteral("AddBtn"));
        if (tests && add) {
            // Five tests, minus the hidden one and the current user's open one, leave three. The
            // taken one is offered, and so is the second user's open test, because only the
            // current user's holdings are excluded.
            offered = texts(tests);
            addIsDefault = add->isDefault();
            QTest::mouseClick(add, Qt::LeftButton); // nothing selected: nothing happens
            stayedOpen = dialog->isVisible();
            // The tests are clicked in the opposite order to how they are listed.
            click(tests, QStringLiteral("Офисные программы"));
            click(tests, QStringLiteral("Делопроизводство"), Qt::ControlModifier);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        // Rejects the dialog if it is still open, so the modal call below returns even when a step
        // failed.
        if (dialog->isVisible())
            dialog->reject(); // a failed step must not leave the test waiting
    });
    QTest::mouseClick(child<QPushButton>(form, "AddBtn"), Qt::LeftButton);
    // A successful add closes the dialog, while the manager form keeps the same dialog object for
    // inspection.
    QVERIFY(!form.addTaskForm()->isVisible());
    QCOMPARE(form.addTaskForm()->windowTitle(), QStringLiteral("Добавление заданий"));

    QCOMPARE(offered, (QStringList{QStringLiteral("Делопроизводство"), QStringLiteral("Ёмкость рынка"),
                                   QStringLiteral("Офисные программы")}));
    QVERIFY(stayedOpen);
    QVERIFY(addIsDefault);
    // Only the current user had taken the test, so only one question is asked.
    QCOMPARE(m_messages->texts(),
             QStringList{Tasks::repeatQuestion(QStringLiteral("Иванов Иван"), QStringLiteral("Делопроизводство"))});
    // Tests go in list order, not click order, within each user, and the declined repeat is still
    // logged.
    QCOMPARE(events(), (QStringList{added(QStringLiteral("Делопроизводство"), QStringLiteral("Иванов Иван")),
                                    added(QStringLiteral("Офисные программы"), QStringLiteral("Иванов Иван")),
                                    added(QStringLiteral("Делопроизводство"), QStringLiteral("Петрова Мария")),
                                    added(QStringLiteral("Офисные программы"), QStringLiteral("Петрова Мария"))}));
    // The window is not reloaded: the selection stays, the new titles join the list in order;
    // the repeat declined for the current user shows nothing although Петрова got that test.
    QCOMPARE(form.selectedUsers(), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Мария")}));
    // The declined test is not listed, and the added one is placed in sorted position among the
    // current tasks, making the count 2.
    QCOMPARE(texts(tasks), (QStringList{QStringLiteral("Офисные программы"), QStringLiteral("Охрана труда")}));
    QCOMPARE(status->text(), QStringLiteral("Количество заданий пользователя: 2"));
    // The second user received both tests without being asked.
    QCOMPARE(Tasks::openTitles(QStringLiteral("Петрова Мария")),
             (QStringList{QStringLiteral("Делопроизводство"), QStringLiteral("Ёмкость рынка"),
                          QStringLiteral("Офисные программы")}));

    // "Удалить" needs a selected task, then asks.
    QTest::mouseClick(child<QPushButton>(form, "DeleteBtn"), Qt::LeftButton);
    // With no task selected, Delete asks nothing, so the message count stays at 1.
    QCOMPARE(m_messages->shown.size(), 1);
    click(tasks, QStringLiteral("Офисные программы"));
    QTest::mouseClick(child<QPushButton>(form, "DeleteBtn"), Qt::LeftButton);
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить задание?"));
    // The removed title disappears from the list, and the status count drops to 1.
    QCOMPARE(texts(tasks), QStringList{QStringLiteral("Охрана труда")});
    QCOMPARE(status->text(), QStringLiteral("Количество заданий пользователя: 1"));
    QCOMPARE(events().last(), QStringLiteral("Удаление задания Офисные программы пользователю Иванов Иван"));
    QCOMPARE(Tasks::openTitles(QStringLiteral("Иванов Иван")), QStringList{QStringLiteral("Охрана труда")});

    // "Закрыть", and the next showing starts afresh.
    QTest::mouseClick(child<QPushButton>(form, "CloseBtn"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A second showing clears the selection, the task list, the status and the current user.
    QVERIFY(users->selectedItems().isEmpty());
    QCOMPARE(tasks->count(), 0);
    QCOMPARE(status->text(), QString());
    QCOMPARE(form.currentUser(), QString());
}

// Both windows without the mouse: each list selects what the keys reach.
void TestTasks::keyboardOnly()
{
    // The first user in the list holds two open tasks.
    m_db->addTask(m_alekseev, m_safety);
    m_db->addTask(m_alekseev, m_office);
    TasksManagerForm form;
    auto* users = child<QListWidget>(form, QStringLiteral("UserListBox"));
    auto* tasks = child<QListWidget>(form, QStringLiteral("TaskListBox"));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), users);
    QVERIFY(users->selectedItems().isEmpty());

    // Home on the unselected list selects its first user, whose tasks come up.
    QTest::keyClick(users, Qt::Key_Home);
    QCOMPARE(form.selectedUsers(), QStringList{QStringLiteral("Алексеев Пётр")});
    QCOMPARE(form.currentUser(), QStringLiteral("Алексеев Пётр"));
    QCOMPARE(texts(tasks),
             (QStringList{QStringLiteral("Офисные программы"), QStringLiteral("Охрана труда")}));

    // Tab takes the focus to the tasks with the first one selected; a deleted task's place
    // goes to the next one, selected too.
    QTest::keyClick(users, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tasks);
    // Moving focus to the task list selects its first item, so Delete below has a task to act on.
    QCOMPARE(tasks->selectedItems(), QList<QListWidgetItem*>{tasks->item(0)});
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("DeleteBtn")), Qt::LeftButton);
    QCOMPARE(Tasks::openTitles(QStringLiteral("Алексеев Пётр")), QStringList{QStringLiteral("Охрана труда")});
    // After the first task is deleted, the remaining one moves to row 0 and is selected.
    QCOMPARE(tasks->selectedItems(), QList<QListWidgetItem*>{tasks->item(0)});

    // The add dialog opens with nothing selected; Down selects the first test and Enter adds it.
    QStringList selectedOnOpening = {QStringLiteral("(not opened)")};
    whenModal(this, QStringLiteral("AddTaskForm"), [&](QDialog* dialog) {
        auto* tests = child<QListWidget>(dialog, QStringLiteral("TestListBox"));
        selectedOnOpening.clear();
        for (QListWidgetItem* item : tests->selectedItems())
            selectedOnOpening << item->text();
        QTest::keyClick(tests, Qt::Key_Down);
        // Down selects the first offered test and Return adds it through the dialog's default Add
        // button.
        QTest::keyClick(tests, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("AddBtn")), Qt::LeftButton);
    QCOMPARE(selectedOnOpening, QStringList());
    // The user holds only the remaining open test, so the first offered title is the one
    // alphabetically first among the other three unhidden tests, and that is the one added.
    QCOMPARE(Tasks::openTitles(QStringLiteral("Алексеев Пётр")),
             (QStringList{QStringLiteral("Делопроизводство"), QStringLiteral("Охрана труда")}));
}

// QTEST_MAIN provides the QApplication that the windows and modal dialogs need.
QTEST_MAIN(TestTasks)
#include "tst_tasks.moc"
