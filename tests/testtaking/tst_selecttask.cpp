// The ordinary user's task list: what is listed and described, and starting a task.
#include "access/currentuser.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/databaselock.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "testtaking/selecttaskform.h"
#include "testtaking/tasklist.h"
#include "testtaking/testform.h"

#include <QApplication>
#include <QImage>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

// Each test starts from the fixture that init() builds: two users, three tests and five
// assignments, with the ordinary user logged in as the current user. The task window is wired to
// its own test window, and cleanup() drops all three again.
class TestSelectTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsEachOpenTestOnceInAlphabeticalOrder();
    void description_data();
    void description();
    void descriptionLoadsNoFiles();
    void descriptionLinks_data();
    void descriptionLinks();
    void windowWithoutTasks();
    void windowStartsASelectedTask();
    void startWithoutSelectionWarns();
    void vanishedTestIsReported();
    void keyboardAndMouseOnTheList();
    void failedStartBringsTheTaskWindowBack();
    void menuActions();
    void linksReadWholeAtTheSmallestSize();

private:
    // The description browser of the task window, found by its object name.
    QTextBrowser* descriptionView() { return child<QTextBrowser>(m_form, QStringLiteral("DescriptionView")); }
    /// The task window with that description shown for "Охрана труда".
    void showDescription(const QString& description)
    {
        // The description is written straight into the row of "Охрана труда" before
        // prepareForUser, so the list and the description are filled from the changed row.
        Database::instance().execute(QStringLiteral("UPDATE Tests SET Description=:D WHERE ID=:ID"),
                                     {{QStringLiteral("D"), description}, {QStringLiteral("ID"), m_safety}});
        m_form->prepareForUser(currentUser().username);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Selection comes last, after the window is exposed, so the description view is filled for
        // the shown window.
        select(QStringLiteral("Охрана труда"));
    }
    QListWidget* list() { return child<QListWidget>(m_form, QStringLiteral("TaskListBox")); }
    QString status() { return child<QLabel>(m_form, QStringLiteral("StatusPanel"))->text(); }
    void select(const QString& title)
    {
        // Exactly one list item may carry the title. A test missing from the list fails here, and
        // so does a test listed twice, so every caller also checks that repeated assignments
        // collapse to one item.
        const auto items = list()->findItems(title, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        list()->setCurrentItem(items.first());
    }

    // Declared in the order init() builds them. cleanup() frees them form first, because the task
    // window holds a raw pointer to m_test.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SelectTaskForm> m_form;
    std::unique_ptr<TestForm> m_test;
    // Row IDs returned by addUser and addTest, kept for building assignments and for comparing
    // against selectedTestId() and testId().
    int m_user = 0, m_other = 0;
    int m_safety = 0, m_office = 0, m_service = 0;
};

void TestSelectTask::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_user = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    m_other = m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("petrova"), QStringLiteral("1"));
    // Type 1 with a 15-minute limit and 9 questions, which description_data expects as
    // "Аттестация", "15 мин." and "9". The bold tag in the text shows that description HTML passes
    // through unescaped.
    m_safety = m_db->addTest(QStringLiteral("Охрана труда"), 1, QStringLiteral("Правила <b>безопасности</b>."), 15, 9);
    // Type 3 with no description and no limit. It is described as "Опрос" with "Без ограничений по
    // времени".
    m_office = m_db->addTest(QStringLiteral("Офисные программы"), 3, {}, 0, 8);
    // Type 2, described as "Начисление баллов". Its only assignment is marked done below, so at
    // the start it is not open.
    m_service = m_db->addTest(QStringLiteral("Ёмкость рынка"), 2, {}, 0, 5);
    m_db->addTask(m_user, m_safety);
    // The same test is assigned twice. Both the list and openTitles must show it once, and
    // starting it must use up both assignments.
    m_db->addTask(m_user, m_safety); // a repeated assignment
    m_db->addTask(m_user, m_office);
    m_db->addTask(m_user, m_service);
    // Another user's assignment of the same test. It must not appear in this user's list or be
    // used up by this user's start.
    m_db->addTask(m_other, m_safety);
    // With the service test done, the ordinary user starts with two open tests: "Офисные
    // программы" and "Охрана труда".
    Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True WHERE Test_ID=:T"),
                                 {{QStringLiteral("T"), m_service}});
    // The login is given in capitals here, while addUser stored it in lower case.
    setCurrentUser({m_user, QStringLiteral("Иванов Иван"), QStringLiteral("IVANOV"), AccountStatus::User});
    m_form = std::make_unique<SelectTaskForm>();
    m_test = std::make_unique<TestForm>();
    // The task window hands the selected test to this test window when a task starts.
    m_form->setTestForm(m_test.get());
}

void TestSelectTask::cleanup()
{
    // The task window goes first because it points at m_test, and the database goes last because
    // both windows may still touch it while they are destroyed.
    m_form.reset();
    m_test.reset();
    m_db.reset();
}

void TestSelectTask::listsEachOpenTestOnceInAlphabeticalOrder()
{
    // Only open assignments count, and "Охрана труда" is assigned twice but listed once. "Офисные"
    // sorts before "Охрана" because ф comes before х.
    QCOMPARE(TaskList::openTitles(QStringLiteral("Иванов Иван")),
             (QStringList{QStringLiteral("Офисные программы"), QStringLiteral("Охрана труда")}));
    m_db->addTask(m_user, m_service); // assigned again: open once more
    // Once the service test is assigned again it is open again and heads the list. The name is
    // given in lower case here and still matches the stored "Иванов Иван".
    QCOMPARE(TaskList::openTitles(QStringLiteral("иванов иван")),
             (QStringList{QStringLiteral("Ёмкость рынка"), QStringLiteral("Офисные программы"),
                          QStringLiteral("Охрана труда")}));
    // An unknown user name gives an empty list, not an error.
    QCOMPARE(TaskList::openTitles(QStringLiteral("Никто")), QStringList{});
}

void TestSelectTask::description_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("html");
    // The expected HTML is type, description and counts, joined by "<br><br>". An empty
    // description leaves out its own block, and a zero limit prints "Без ограничений по времени"
    // instead of the minutes.
    QTest::addRow("attestation with description and limit")
        << "Охрана труда"
        << "<b>Вид теста:</b> Аттестация<br><br>Правила <b>безопасности</b>.<br><br>"
           "<b>Количество вопросов:</b> 9<br><b>Ограничение по времени:</b> 15 мин.";
    QTest::addRow("survey without description or limit")
        << "Офисные программы"
        << "<b>Вид теста:</b> Опрос<br><br><b>Количество вопросов:</b> 8<br><b>Без ограничений по времени</b>";
    QTest::addRow("scored") << "Ёмкость рынка"
                            << "<b>Вид теста:</b> Начисление баллов<br><br><b>Количество вопросов:</b> 5<br>"
                               "<b>Без ограничений по времени</b>";
}

void TestSelectTask::description()
{
    QFETCH(QString, title);
    QFETCH(QString, html);
    // describe() looks the test up by its title, the same key the list shows.
    const TaskList::Description d = TaskList::describe(title);
    QVERIFY(d.found);
    QCOMPARE(d.html, html);
    // Two lookups of one title must land on the same test ID.
    QCOMPARE(d.testId, TaskList::describe(title).testId);
    // An unknown title reports found == false rather than an empty description.
    QVERIFY(!TaskList::describe(QStringLiteral("Нет такого")).found);
}

void TestSelectTask::descriptionLoadsNoFiles()
{
    // A real 400×300 picture in a folder of its own. If the browser loaded either reference, the
    // document would be at least 300 pixels high.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // The same file is given three ways: as a file URL in an image, as a bare path in an image,
    // and as a stylesheet link. Every form has to be refused.
    showDescription(QStringLiteral("Схема <img src=\"%1\"> и <img src=\"%2\">, стиль <link rel=\"stylesheet\" href=\"%1\">.")
                        .arg(QUrl::fromLocalFile(picture).toString(), picture));
    QVERIFY(descriptionView()->toPlainText().contains(QStringLiteral("Схема")));
    // The pictures take no room: neither file was read.
    QVERIFY(descriptionView()->document()->size().height() < 300);
}

void TestSelectTask::descriptionLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("opened");
    // Only http, https and mailto links are handed to the opener. Local files, scheme-less paths
    // and any other scheme are clicked but not opened.
    QTest::addRow("web") << "https://veskora.ru/rules" << true;
    QTest::addRow("plain web") << "http://veskora.ru/rules" << true;
    QTest::addRow("mail") << "mailto:kadry@veskora.ru" << true;
    QTest::addRow("local file") << "file:///etc/passwd" << false;
    QTest::addRow("path without a scheme") << "/etc/passwd" << false;
    QTest::addRow("another scheme") << "smb://server/share/a.exe" << false;
}

void TestSelectTask::descriptionLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, opened);
    // Collects the URLs the task window asks to open, so nothing is really launched.
    FakeOpener opener;
    showDescription(QStringLiteral("Подробнее: <a href=\"%1\">правила</a>.").arg(href));
    QTextBrowser* view = descriptionView();
    // The spy proves the click reached the anchor, so an empty opener list means the link was
    // refused, not missed.
    QSignalSpy clicked(view, &QTextBrowser::anchorClicked);
    QTextCursor cursor = view->document()->find(QStringLiteral("правила"));
    QVERIFY(!cursor.isNull());
    // Three characters into the word puts the click well inside the anchor rather than on its
    // edge.
    cursor.setPosition(cursor.selectionStart() + 3);
    // cursorRect is in viewport coordinates, so the click goes to the viewport, not to the browser
    // widget.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
    QCOMPARE(clicked.size(), 1); // the click did reach the link
    QCOMPARE(opener.opened, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
    QVERIFY(view->toPlainText().contains(QStringLiteral("Подробнее"))); // the view went nowhere
}

void TestSelectTask::windowWithoutTasks()
{
    // A user ID that matches no row and a name with no assignments. This is the empty case of the
    // window.
    setCurrentUser({m_other + 100, QStringLiteral("Новичок"), QStringLiteral("new"), AccountStatus::User});
    m_form->prepareForUser(QStringLiteral("Новичок"));
    m_form->show();
    // The title is the program name, a dash and the user name passed to prepareForUser.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Вескора - Новичок"));
    QCOMPARE(child<QLabel>(m_form, QStringLiteral("TaskLabel"))->text(), QStringLiteral("Заданий нет."));
    QCOMPARE(list()->count(), 0);
    QCOMPARE(status(), QStringLiteral("Всего заданий: 0"));
}

void TestSelectTask::windowStartsASelectedTask()
{
    FakeMessages messages;
    m_form->prepareForUser(currentUser().username);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(child<QLabel>(m_form, QStringLiteral("TaskLabel"))->text(), QStringLiteral("Ваши задания:"));
    // The fixture's two open tests make two items, although the user holds three open assignments.
    QCOMPARE(list()->count(), 2); // two assignments of one test make one item
    QCOMPARE(status(), QStringLiteral("Всего заданий: 2"));

    select(QStringLiteral("Охрана труда"));
    QVERIFY(child<QTextBrowser>(m_form, QStringLiteral("DescriptionView"))
                ->toPlainText()
                .contains(QStringLiteral("Ограничение по времени: 15 мин.")));
    // The selected item's test, resolved from its title.
    QCOMPARE(m_form->selectedTestId(), m_safety);

    // Starting hides the task window and shows the test window in its place, which is why the
    // geometries are compared below.
    QTest::mouseClick(child<QWidget>(m_form, QStringLiteral("StartLink")), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_test->isVisible());
    QCOMPARE(m_test->testId(), m_safety);
    QCOMPARE(m_test->windowTitle(), QStringLiteral("Вескора - Иванов Иван - Тестирование - Охрана труда"));
    QCOMPARE(m_test->geometry(), m_form->geometry());
    // The test window's set-up starts the session, which uses up both assignments.
    QTRY_COMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Done=False").arg(m_user)), 1);
    // Exactly one start event is logged, named after the test's title.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Начало тестирования по тесту Охрана труда'")), 1);

    // The test window hands the screen back; the started test is gone from the list.
    m_test->finish();
    // finish() brings the task window back and refreshes its list from the database.
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_test->isVisible());
    // Only "Офисные программы" is still open, because both assignments of "Охрана труда" were used
    // up by the start.
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Офисные программы"));
    QCOMPARE(status(), QStringLiteral("Всего заданий: 1"));
}

void TestSelectTask::startWithoutSelectionWarns()
{
    FakeMessages messages;
    m_form->show();
    // With nothing selected, starting must warn and must not touch the database.
    list()->clearSelection();
    m_form->startTest();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Указание"));
    QCOMPARE(messages.last().text, QStringLiteral("Выберите задание, перед тем как начать тестирование."));
    QCOMPARE(messages.last().icon, MessageIcon::Warning);
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_test->isVisible());
    // An empty Log shows that no session was started or logged.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestSelectTask::vanishedTestIsReported()
{
    FakeMessages messages;
    m_form->show();
    // The test row disappears after the list was filled, as if removed from another workstation.
    // Selecting its stale item must report it and refresh the list.
    Database::instance().execute(QStringLiteral("DELETE FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), m_safety}});
    select(QStringLiteral("Охрана труда"));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Указание"));
    QVERIFY(messages.last().text.contains(QStringLiteral("Охрана труда")));
    // One item is left after the refresh, since only "Офисные программы" still has a test row.
    QCOMPARE(list()->count(), 1); // refreshed without it
    QVERIFY(!m_test->isVisible());
}

void TestSelectTask::keyboardAndMouseOnTheList()
{
    FakeMessages messages;
    // A zero waiting pause keeps the test window from delaying the start, so Enter can show it at
    // once.
    m_test->setWaitingPause(0);
    m_form->prepareForUser(currentUser().username);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The first task is selected and described at once: Enter acts on what is seen.
    QCOMPARE(list()->selectedItems().size(), 1);
    // Current and selected items must agree, or Enter would start a different task from the one
    // described.
    QCOMPARE(list()->currentItem(), list()->selectedItems().first());
    // The first item in alphabetical order is selected when the window opens.
    QCOMPARE(list()->currentItem()->text(), QStringLiteral("Офисные программы"));
    QCOMPARE(m_form->selectedTestId(), m_office);
    QVERIFY(child<QTextBrowser>(m_form, QStringLiteral("DescriptionView"))
                ->toPlainText()
                .contains(QStringLiteral("Вид теста: Опрос")));

    // Keys move the selection with the current item.
    QTest::keyClick(list(), Qt::Key_End);
    // End moves both the current item and the selection to the last item, and the selected test
    // follows.
    QCOMPARE(list()->selectedItems().value(0)->text(), QStringLiteral("Охрана труда"));
    QCOMPARE(m_form->selectedTestId(), m_safety);

    // A double-click reads the description; it starts nothing.
    QListWidgetItem* office = list()->item(0);
    // The double-click goes to the centre of the first item, in viewport coordinates.
    const QPoint centre = list()->visualItemRect(office).center();
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(list()->selectedItems().value(0)->text(), QStringLiteral("Офисные программы"));
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_test->isVisible());
    // Only the service assignment the fixture marked done is done, so the double-click used up no
    // assignment.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE Done=True")), 1); // the fixture's own
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);

    // Enter stands for "Начать тестирование".
    QTest::keyClick(list(), Qt::Key_Return);
    // Return on the list starts the selected task, just as the start link does.
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_test->isVisible());
    QCOMPARE(m_test->testId(), m_office);
    QVERIFY(messages.shown.isEmpty());
}

void TestSelectTask::failedStartBringsTheTaskWindowBack()
{
    // Another workstation holds the database past our wait: the start writes nothing, the test
    // window goes away and the task is still there to start again.
    FakeMessages messages;
    // A zero pause means only the lock, not the waiting pause, keeps the start from going through.
    m_test->setWaitingPause(0);
    m_form->prepareForUser(currentUser().username);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    select(QStringLiteral("Охрана труда"));
    {
        // The lock lasts until the end of the block. The test window appears, the start fails on
        // the lock, and the task window comes back, which QTRY waits for.
        DatabaseLock lock(m_db->path());
        m_form->startTest();
        QVERIFY(m_test->isVisible());
        QTRY_VERIFY(m_form->isVisible());
        QVERIFY(!m_test->isVisible());
    }
    // The failure is reported once, as an error whose text names the lock.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY(messages.last().text.contains(QStringLiteral("locked")));
    // The session is not running and the test window is not left on its waiting state.
    QVERIFY(!m_test->session()->isRunning());
    QVERIFY(!m_test->isWaiting());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
    // Three assignments stay open: both of "Охрана труда" and the one of "Офисные программы".
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Done=False").arg(m_user)), 3);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
    QVERIFY(!list()->findItems(QStringLiteral("Охрана труда"), Qt::MatchExactly).isEmpty());

    // The test window can be closed (it is not stuck on its waiting panel), and the task starts
    // once the lock is gone.
    QCloseEvent close;
    // The close event must be accepted. A window stuck on its waiting panel would refuse it.
    QApplication::sendEvent(m_test.get(), &close);
    QVERIFY(close.isAccepted());
    select(QStringLiteral("Охрана труда"));
    m_form->startTest();
    // With the lock gone, the retry writes its session row. Open assignments drop from three to
    // one, since both assignments of "Охрана труда" are used up together.
    QTRY_COMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Done=False").arg(m_user)), 1);
}

void TestSelectTask::menuActions()
{
    FakeMessages messages;
    FakeOpener opener;
    m_form->show();
    // The task window asks for logout, quitting and password change through these signals, and the
    // spies count each one.
    QSignalSpy loggedOut(m_form.get(), &SelectTaskForm::loggedOut);
    QSignalSpy quit(m_form.get(), &SelectTaskForm::quitRequested);
    QSignalSpy password(m_form.get(), &SelectTaskForm::changePasswordRequested);

    // The links are found by object name and clicked as a user would click them.
    auto click = [&](const char* name) { QTest::mouseClick(child<QWidget>(m_form, name), Qt::LeftButton); };
    click("UserHelpLink");
    click("RulesLink");
    QCOMPARE(opener.opened.size(), 2);
    // Help pages are opened as local files under the help folder, one page for each link.
    QVERIFY(opener.opened[0].toLocalFile().endsWith(QStringLiteral("/help/user_help/index.htm")));
    QVERIFY(opener.opened[1].toLocalFile().endsWith(QStringLiteral("/help/user_rules/index.htm")));
    click("ChangePassLink");
    QCOMPARE(password.size(), 1);

    // New assignments appear on "Обновить задания".
    m_db->addTask(m_user, m_service);
    // Refreshing reloads from the database, so the new assignment of the service test makes three
    // items.
    click("RefreshLink");
    QCOMPARE(list()->count(), 3);

    // Logging out hides the window and signals a logout, but not a quit.
    click("LogoutLink");
    QVERIFY(!m_form->isVisible());
    QCOMPARE(loggedOut.size(), 1);
    QCOMPARE(quit.size(), 0);

    m_form->show();
    m_form->close(); // the close button ends the program, logged once
    QCOMPARE(quit.size(), 1);
    // Two "Выход из профиля" events are expected: one written by the logout and one by the close.
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log"));
    QCOMPARE(log.recordCount(), 2);
    for (; !log.eof(); log.next())
        QCOMPARE(log.text(QStringLiteral("Event")), QStringLiteral("Выход из профиля"));
}

void TestSelectTask::linksReadWholeAtTheSmallestSize()
{
    m_form->show();
    // A 1×1 request is clamped to the minimum size. QTRY allows for the window system applying the
    // resize later.
    m_form->resize(1, 1);
    QTRY_COMPARE(m_form->size(), m_form->minimumSize());
    for (const char* name : {"UserHelpLink", "StartLink", "RulesLink", "RefreshLink", "ChangePassLink", "LogoutLink",
                             "ExitLink"}) {
        auto* link = child<QLabel>(m_form, name);
        // A label narrower than its size hint would clip its text. The name is the failure
        // message, so a failure names the link.
        QVERIFY2(link->width() >= link->sizeHint().width(), name);
        // Underlined under the mouse, it still fits.
        QTest::mouseMove(link);
        // Hovering must not make any link wider than its space.
        QVERIFY2(link->width() >= link->sizeHint().width(), name);
    }
}

// QTEST_MAIN creates a full QApplication, which the widgets of these tests need.
QTEST_MAIN(TestSelectTask)
#include "tst_selecttask.moc"
