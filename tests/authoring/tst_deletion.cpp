// Hiding, restoring and deleting tests, in the logic and through the window.
#include "authoring/deletetestform.h"
#include "authoring/editor.h"
#include "authoring/testdeletion.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Each slot runs with the TestDatabase and FakeMessages that init creates before it and cleanup
// destroys after it, so queued answers and recorded messages do not carry over from one slot to
// the next.
class TestDeletionCase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hiddenTestsAreGreyAndNotOffered();
    void hidingTwiceLogsTwice();
    void decliningDeletesNothing();
    void fullDeletionRemovesEverythingOfTheTestOnly();
    void buttonFollowsTheCheckBoxAndKeepsItsState();
    void keysSelectInTheList();
    void enterAsksOnce_data();
    void enterAsksOnce();

private:
    /// A test with a question, an option, a session with its protocol, statistics, a task and a scale.
    int addRecordedTest(const QString& title);
    // Counts the rows of table that match where. Both are pasted into the query text, so where is
    // written as SQL, for example Hide=True or Test_ID=5.
    int rows(const QString& table, const QString& where)
    {
        return TestDatabase::count(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where));
    }
    QListWidget* list(DeleteTestForm& f) { return child<QListWidget>(f, QStringLiteral("TestList")); }

    std::unique_ptr<TestDatabase> m_db;
    // Holds the answers queued for confirmation questions and records the messages shown, read
    // back through answers, shown, last and texts.
    std::unique_ptr<FakeMessages> m_messages;
    // Owner of the Attestation and Tasks rows added by addRecordedTest; set in init.
    int m_user = 0;
};

void TestDeletionCase::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // One user per slot, whose ID ties the recorded sessions and tasks to it.
    m_user = m_db->addUser(QStringLiteral("Иванов"), QStringLiteral("ivanov"), QStringLiteral("1"));
}

void TestDeletionCase::cleanup()
{
    // Destroyed in the reverse order of their creation in init.
    m_messages.reset();
    m_db.reset();
}

int TestDeletionCase::addRecordedTest(const QString& title)
{
    // fullDeletionRemovesEverythingOfTheTestOnly expects this to leave one Questions row and two
    // Answers rows for the test, one for each entry of the list.
    const int test = m_db->addTestWithQuestions(title, 2, 1, {{QStringLiteral("а"), false, 2}, {QStringLiteral("б")}});
    auto& db = Database::instance();
    const Params t = {{QStringLiteral("T"), test}, {QStringLiteral("U"), m_user}};
    db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID) VALUES (:U, :T)"), t);
    // The new session's ID is read back as the largest Attestation ID, which holds while IDs grow
    // with each insert. The Protocol row below hangs on this session, not on the test.
    const int session = db.open(QStringLiteral("SELECT max(ID) as ID FROM Attestation")).integer(QStringLiteral("ID"));
    db.execute(QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Answer) VALUES (:A, 1, 'а')"),
               {{QStringLiteral("A"), session}});
    // Statistic, Tasks and ScaleList rows name the test by Test_ID, the column the full deletion
    // check filters on.
    db.execute(QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num) VALUES (:T, 1, '1')"), t);
    db.execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:U, :T)"), t);
    db.execute(QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:T, 'Шкала', '1')"), t);
    // Scale, like Protocol, reaches the test only through a parent row, here the ScaleList just
    // added.
    const int scale = db.open(QStringLiteral("SELECT max(ID) as ID FROM ScaleList")).integer(QStringLiteral("ID"));
    db.execute(QStringLiteral("INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES (:S, 0, 2, 'x')"),
               {{QStringLiteral("S"), scale}});
    return test;
}

void TestDeletionCase::hiddenTestsAreGreyAndNotOffered()
{
    m_db->addTest(QStringLiteral("Видимый"));
    m_db->addTest(QStringLiteral("Архив"));
    // Hidden by title. The form below must still list it, while the editor's openable titles must
    // leave it out.
    TestDeletion::hide(QStringLiteral("Архив"));
    DeleteTestForm form;
    form.show();
    QCOMPARE(list(form)->count(), 2);
    // Row 0 is the hidden test, although it was added second.
    QCOMPARE(list(form)->item(0)->text(), QStringLiteral("Архив"));
    // Hidden rows are painted grey, 0xC0 in each channel, and the visible row must not be.
    QCOMPARE(list(form)->item(0)->foreground().color(), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(list(form)->item(1)->foreground().color() != QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(Editor::openableTitles(), QStringList{QStringLiteral("Видимый")});

    list(form)->setCurrentRow(0);
    // Restore acts on the current row, here the hidden test.
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("RestoreBtn")), Qt::LeftButton);
    QCOMPARE(Editor::openableTitles(), (QStringList{QStringLiteral("Архив"), QStringLiteral("Видимый")}));
    // Restoring leaves nothing selected in the list.
    QVERIFY(list(form)->selectedItems().isEmpty());
    // Each restore writes one Log row whose Event text names the test.
    QCOMPARE(rows(QStringLiteral("Log"), QStringLiteral("Event='Восстановление теста Архив'")), 1);
}

void TestDeletionCase::hidingTwiceLogsTwice()
{
    m_db->addTest(QStringLiteral("Дважды"));
    TestDeletion::hide(QStringLiteral("Дважды"));
    TestDeletion::hide(QStringLiteral("Дважды"));
    // Hiding a test that is already hidden keeps a single Hide=True row but logs again: two calls
    // give two Log rows.
    QCOMPARE(rows(QStringLiteral("Tests"), QStringLiteral("Hide=True")), 1);
    QCOMPARE(rows(QStringLiteral("Log"), QStringLiteral("Event='Скрытие теста Дважды'")), 2);
    QVERIFY(m_messages->shown.isEmpty()); // hiding asks nothing
}

void TestDeletionCase::decliningDeletesNothing()
{
    addRecordedTest(QStringLiteral("Оставить"));
    // One No answer is queued for the confirmation that remove asks.
    m_messages->answers << MessageAnswer::No;
    QVERIFY(!TestDeletion::remove(QStringLiteral("Оставить")));
    QCOMPARE(m_messages->last().caption, QStringLiteral("Подтверждение удаления"));
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить тест?"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Question);
    // These are whole-table counts: the declined removal leaves the one test and writes no Log row
    // at all.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestDeletionCase::fullDeletionRemovesEverythingOfTheTestOnly()
{
    const int gone = addRecordedTest(QStringLiteral("Удаляемый"));
    const int kept = addRecordedTest(QStringLiteral("Остающийся"));
    // Two recorded tests exist, so the checks below can tell deleting the right rows from deleting
    // every row.
    QVERIFY(TestDeletion::remove(QStringLiteral("Удаляемый")));
    const QString ofGone = QStringLiteral("Test_ID=%1").arg(gone);
    const QString ofKept = QStringLiteral("Test_ID=%1").arg(kept);
    for (const char* table : {"Questions", "Answers", "Attestation", "Statistic", "Tasks", "ScaleList"}) {
        QCOMPARE(rows(QLatin1String(table), ofGone), 0);
        // The kept test keeps its own rows: one per table, except Answers, where the comparison
        // adds 1 and gives 2.
        QCOMPARE(rows(QLatin1String(table), ofKept), 1 + (QLatin1String(table) == QLatin1String("Answers")));
    }
    QCOMPARE(rows(QStringLiteral("Tests"), QStringLiteral("ID=%1").arg(gone)), 0);
    // Protocol and Scale rows have no Test_ID. Two of each were added, one per recorded test, so
    // exactly one left shows that the deleted test's rows went with their parents and the kept
    // test's rows stayed.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Scale")), 1);
    QCOMPARE(rows(QStringLiteral("Log"), QStringLiteral("Event='Удаление теста Удаляемый'")), 1);
}

void TestDeletionCase::buttonFollowsTheCheckBoxAndKeepsItsState()
{
    m_db->addTest(QStringLiteral("Первый"));
    m_db->addTest(QStringLiteral("Второй"));
    DeleteTestForm form;
    form.show();
    auto* check = child<QCheckBox>(form, QStringLiteral("FullDeletionCheck"));
    auto* button = child<QPushButton>(form, QStringLiteral("HideBtn"));
    // HideBtn starts as the default button, captioned "Скрыть" while full deletion is off.
    QVERIFY(button->isDefault());
    QCOMPARE(button->text(), QStringLiteral("Скрыть"));
    // Checking full deletion recaptions the same button "Удалить".
    check->setChecked(true);
    QCOMPARE(button->text(), QStringLiteral("Удалить"));
    form.hide();
    form.show(); // the state survives the next opening
    QVERIFY(check->isChecked());
    QCOMPARE(button->text(), QStringLiteral("Удалить"));

    list(form)->setCurrentRow(1); // "Первый"
    // With full deletion on, Return deletes the current test. No answer is queued here, so the
    // expected deletion rests on what FakeMessages answers when its queue is empty.
    QTest::keyClick(list(form), Qt::Key_Return);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests")), 1);
    // The deleted test leaves the list at once.
    QCOMPARE(list(form)->count(), 1);
    check->setChecked(false);
    QCOMPARE(button->text(), QStringLiteral("Скрыть"));
    // Row 0 is now "Второй", the only test left.
    list(form)->setCurrentRow(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(rows(QStringLiteral("Tests"), QStringLiteral("Hide=True")), 1);
    QVERIFY(form.isVisible()); // the window stays open
}

void TestDeletionCase::keysSelectInTheList()
{
    m_db->addTest(QStringLiteral("Альфа"));
    m_db->addTest(QStringLiteral("Бета"));
    DeleteTestForm form;
    form.show();
    // Waits until the form is active, so focus and key events reach its widgets as they would for
    // a user.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Opened with nothing selected and the button focused; the list keeps no selection when
    // it gets the focus, and the first key that moves in it selects.
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, QStringLiteral("HideBtn")));
    list(form)->setFocus(Qt::TabFocusReason);
    QVERIFY(list(form)->selectedItems().isEmpty());
    QTest::keyClick(list(form), Qt::Key_Home);
    QCOMPARE(list(form)->selectedItems(), QList<QListWidgetItem*>{list(form)->item(0)});
    QTest::keyClick(list(form), Qt::Key_Return); // "Скрыть"
    // With full deletion off, Return acted as "Скрыть" on the row that Home selected.
    QCOMPARE(rows(QStringLiteral("Tests"), QStringLiteral("Hide=True AND Title='Альфа'")), 1);
}

void TestDeletionCase::enterAsksOnce_data()
{
    // Each row names the widget to focus, by object name, and the key to press on it. The key is
    // stored as int and cast back to Qt::Key.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addRow("Return in the list") << "TestList" << int(Qt::Key_Return);
    // Keypad Enter is a different key from Return, and it must also act only once in the list.
    QTest::addRow("keypad Enter in the list") << "TestList" << int(Qt::Key_Enter);
    QTest::addRow("Return on the button") << "HideBtn" << int(Qt::Key_Return);
}

// One Enter is one command: declining the full deletion once leaves the test and asks no more.
void TestDeletionCase::enterAsksOnce()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    addRecordedTest(QStringLiteral("Нужный"));
    DeleteTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Full deletion is on, so the key asks the confirmation question.
    child<QCheckBox>(form, QStringLiteral("FullDeletionCheck"))->setChecked(true);
    list(form)->setCurrentRow(0);
    auto* target = child<QWidget>(form, focus);
    target->setFocus(Qt::TabFocusReason);
    // Setting the focus must not drop the selection, or the key would have no test to act on.
    QCOMPARE(list(form)->selectedItems().size(), 1);
    // Two No answers are queued so that a second question, if one were asked, would also be
    // answered and would show up in texts.
    m_messages->answers << MessageAnswer::No << MessageAnswer::No;
    QTest::keyClick(target, Qt::Key(key));
    // texts holding exactly one question shows that one key press asked once. The declined test
    // stays.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Вы действительно хотите удалить тест?")});
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests")), 1);

    // Answered Yes, the same key deletes the test.
    m_messages->answers = {MessageAnswer::Yes};
    // Reselects and refocuses as before the first press, so the second press starts from the same
    // state.
    list(form)->setCurrentRow(0);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    // shown counts both questions: the declined one and this one.
    QCOMPARE(m_messages->shown.size(), 2);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests")), 0);
}

// Builds a main that creates the QApplication these widget tests need and runs every private slot.
QTEST_MAIN(TestDeletionCase)
#include "tst_deletion.moc"
