// The program as a whole: start-up, routing between the windows, the general error display.
#include "access/loginform.h"
#include "app/application.h"
#include "app/terminationsignals.h"
#include "app/windows.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/office/filereader.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"
#include "testtaking/selecttaskform.h"
#include "testtaking/testform.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <chrono>
#include <thread>
#include <csignal>

namespace {

// True once the process has a handler of its own for the signal (Linux: its SigCgt mask).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

class Thrower : public QObject
{
protected:
    bool event(QEvent*) override { throw DatabaseError(QStringLiteral("database is locked")); }
};

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDatabaseEndsBeforeAnyWindow();
    void routing_data();
    void routing();
    void fileThatIsNotOursEndsTheProgramUntouched();
    void serverOutOfReachEndsTheProgram();
    void switchingDatabasesClosesTheOpenTestFirst();
    void lostDatabaseFileReturnsToLogin();
    void busyDatabaseIsShownWhileWaiting();
    void lostDatabaseFileEndsARunningTestWithoutWrites();
    void exceptionsReachTheGeneralErrorDisplay();
    void editorMenusOpenTheirWindows_data();
    void editorMenusOpenTheirWindows();
    void exportWithServiceCharactersWritesTheOpenTest();
    void printableExportLocksTheQuestionWhileWriting();
    void editorKeyboardFocus_data();
    void editorKeyboardFocus();
    void endingUnderTheUser_data();
    void endingUnderTheUser();
    void terminationSignalsReachTheEventLoop_data();
    void terminationSignalsReachTheEventLoop();
    void terminatedProgramEndsInOrder();
    // Installs the program's translations for the rest of the process: kept last.
    void fileDialogsSpeakRussian();

private:
    static void logIn(LoginForm* form, const QString& login, const QString& password)
    {
        child<QLineEdit>(form, QStringLiteral("LoginEdit"))->setText(login);
        child<QLineEdit>(form, QStringLiteral("PasswordEdit"))->setText(password);
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("LoginBtn")), Qt::LeftButton);
    }
    /// The program started on the test database as it stands, with the main administrator
    /// ("admin", password "1") logged in.
    static void startAsAdministrator(Windows& windows)
    {
        Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin', Parole='1' WHERE ID=1"));
        Database::instance().disconnect();
        QVERIFY(windows.create());
        windows.loginForm()->show();
        logIn(windows.loginForm(), QStringLiteral("admin"), QStringLiteral("1"));
    }
};

void TestWindows::missingDatabaseEndsBeforeAnyWindow()
{
    TestDatabase folder(TestDatabase::Start::NoFile);
    FakeMessages messages;
    Windows windows;
    QVERIFY(!windows.create());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Вескора"));
    QCOMPARE(messages.last().text, QStringLiteral("Не найден файл базы данных \"Veskora.mdb\".\nПрограмма будет закрыта."));
    QCOMPARE(messages.last().icon, MessageIcon::None);
    QVERIFY(!anyWindowVisible());
}

void TestWindows::routing_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("administration");
    QTest::addRow("ordinary user") << "ivanov" << "SelectTaskForm" << false;
    QTest::addRow("advanced user") << "petrov" << "AdminForm" << false;
    QTest::addRow("administrator") << "admin" << "AdminForm" << true;
}

void TestWindows::routing()
{
    QFETCH(QString, login);
    QFETCH(QString, window);
    QFETCH(bool, administration);

    TestDatabase db;
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin', Parole='1' WHERE ID=1"));
    db.addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    db.addUser(QStringLiteral("Петров Пётр"), QStringLiteral("petrov"), QStringLiteral("1"), QStringLiteral("S"));
    Database::instance().disconnect(); // the program opens it itself

    FakeMessages messages;
    Windows windows;
    QVERIFY(windows.create());
    QCOMPARE(Database::instance().path(), db.path());
    LoginForm* loginForm = windows.loginForm();
    loginForm->show();
    logIn(loginForm, login, QStringLiteral("1"));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!loginForm->isVisible());

    QWidget* profile = window == QLatin1String("AdminForm") ? static_cast<QWidget*>(windows.adminForm())
                                                             : static_cast<QWidget*>(windows.selectTaskForm());
    QVERIFY(profile->isVisible());
    if (window == QLatin1String("SelectTaskForm")) {
        QCOMPARE(profile->windowTitle(), QStringLiteral("Вескора - Иванов Иван"));
        QTest::mouseClick(child<QWidget>(profile, QStringLiteral("LogoutLink")), Qt::LeftButton);
    } else {
        auto* menu = child<QMenu>(windows.adminForm(), QStringLiteral("AdministrationMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->menuAction()->isVisible(), administration);
        profile->close();
    }
    // Leaving the profile brings the login window back, empty, for the next user.
    QVERIFY(!profile->isVisible());
    QVERIFY(loginForm->isVisible());
    QCOMPARE(child<QLineEdit>(loginForm, QStringLiteral("LoginEdit"))->text(), QString());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 2);

    QSignalSpy quit(&windows, &Windows::quitRequested);
    QTest::mouseClick(child<QPushButton>(loginForm, QStringLiteral("CancelBtn")), Qt::LeftButton);
    QCOMPARE(quit.size(), 1);
}

void TestWindows::fileThatIsNotOursEndsTheProgramUntouched()
{
    TestDatabase folder(TestDatabase::Start::NoFile);
    const QByteArray letter(3000, 'q');
    {
        QFile f(folder.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(letter);
    }
    FakeMessages messages;
    Windows windows;
    QVERIFY(!windows.create());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.last().text.contains(QStringLiteral("не является базой данных программы")), qPrintable(messages.last().text));
    QVERIFY(messages.last().text.endsWith(QStringLiteral("Программа будет закрыта.")));
    QVERIFY(!Database::instance().isConnected());
    QVERIFY(!anyWindowVisible());
    QFile f(folder.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), letter);
}

void TestWindows::serverOutOfReachEndsTheProgram()
{
    TestDatabase folder(TestDatabase::Start::NoFile);
    folder.addDatabaseFile(folder.path()); // a usable file where the program looks: not taken instead
    TestDatabase::writeConfigText("[Common]\nDataBaseServer=postgresql://veskora:s3cretpw@127.0.0.1:1/veskora\n");
    FakeMessages messages;
    Windows windows;
    QVERIFY(!windows.create());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    const QString text = messages.last().text;
    QVERIFY2(text.contains(QStringLiteral("postgresql://veskora@127.0.0.1:1/veskora")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("port 1 failed: Connection refused")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("s3cretpw")), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("Программа будет закрыта.")));
    QVERIFY(!Database::instance().isConnected());
    QVERIFY(!anyWindowVisible());
}

void TestWindows::switchingDatabasesClosesTheOpenTestFirst()
{
    TestDatabase db;
    const QString first = db.path();
    db.addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 2, {{QStringLiteral("да"), true}, {QStringLiteral("нет"), false}});
    // The other database holds a test and question under the same IDs.
    const QString second = db.folder() + QStringLiteral("/second.mdb");
    QVERIFY(QFile::copy(first, second));
    FakeMessages messages;
    Windows windows;
    startAsAdministrator(windows);
    AdminForm* admin = windows.adminForm();
    admin->editor()->openTest(QStringLiteral("Охрана труда"));
    QVERIFY(admin->editor()->isTestOpen());
    admin->editor()->setQuestionText(QStringLiteral("Изменённый вопрос"));

    whenModal(this, QStringLiteral("DataBasePathForm"), [&](QDialog* d) {
        child<QLineEdit>(d, QStringLiteral("PathEdit"))->setText(second);
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("ApplyBtn")), Qt::LeftButton);
    });
    admin->action(QStringLiteral("DatabaseLocationAction"))->trigger();

    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.isEmpty() ? QString() : messages.last().text));
    QCOMPARE(Database::instance().path(), second);
    QVERIFY(!admin->editor()->isTestOpen());
    // The edit went to the database it was made in; the other one is as it was.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Question='Изменённый вопрос'")), 0);
    Database::instance().connect(first);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Question='Изменённый вопрос'")), 1);
}

void TestWindows::lostDatabaseFileReturnsToLogin()
{
    TestDatabase db;
    FakeMessages messages;
    Windows windows;
    startAsAdministrator(windows);
    QVERIFY(windows.adminForm()->isVisible());
    const QString away = db.folder() + QStringLiteral("/away.mdb");
    QVERIFY(QFile::rename(db.path(), away));

    QVERIFY_THROWS_EXCEPTION(DatabaseError, windows.adminForm()->editor()->createTest(QStringLiteral("Новый"), TestType::Attestation));
    QTRY_VERIFY(windows.loginForm()->isVisible());
    QTest::qWait(20); // the login window's own checks after showing
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
    QVERIFY(!windows.adminForm()->isVisible());
    QCOMPARE(windows.loginForm()->notice(), Database::fileReplacedMessage(db.path()));
    QVERIFY(child<QWidget>(windows.loginForm(), QStringLiteral("NoticeLabel"))->isVisible());

    // Without the file nobody gets in; with it back in place the next login works again.
    logIn(windows.loginForm(), QStringLiteral("admin"), QStringLiteral("1"));
    QVERIFY(windows.loginForm()->isVisible());
    QVERIFY2(messages.last().text.contains(db.path()), qPrintable(messages.last().text));
    QVERIFY(QFile::rename(away, db.path()));
    logIn(windows.loginForm(), QStringLiteral("admin"), QStringLiteral("1"));
    QVERIFY(windows.adminForm()->isVisible());
    QVERIFY(windows.loginForm()->notice().isEmpty());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests WHERE Title='Новый'")), 0);
}

void TestWindows::lostDatabaseFileEndsARunningTestWithoutWrites()
{
    TestDatabase db;
    const int user = db.addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    const int test = db.addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 3,
                                             {{QStringLiteral("да"), true}, {QStringLiteral("нет"), false}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    db.addTask(user, test);
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin', Parole='1' WHERE ID=1"));
    Database::instance().disconnect();
    FakeMessages messages;
    Windows windows;
    QVERIFY(windows.create());
    windows.testForm()->setWaitingPause(0);
    windows.loginForm()->show();
    logIn(windows.loginForm(), QStringLiteral("ivanov"), QStringLiteral("1"));
    QVERIFY(windows.selectTaskForm()->isVisible());
    windows.selectTaskForm()->startTest();
    QTRY_VERIFY(windows.testForm()->isVisible());
    const QList<QTimer*> timers = windows.testForm()->findChildren<QTimer*>();

    QVERIFY(QFile::remove(db.path()));
    windows.returnToLogin(Database::fileReplacedMessage(db.path()));

    QVERIFY(windows.loginForm()->isVisible());
    QVERIFY(!windows.testForm()->isVisible());
    QVERIFY(!windows.selectTaskForm()->isVisible());
    for (QTimer* t : timers)
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    QTest::qWait(50);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
}

void TestWindows::busyDatabaseIsShownWhileWaiting()
{
    TestDatabase db;
    FakeMessages messages;
    Windows windows;
    startAsAdministrator(windows);
    AdminForm* admin = windows.adminForm();
    QVERIFY(QTest::qWaitForWindowExposed(admin));

    // What a repaint during the wait finds on screen.
    struct Probe : QWidget
    {
        bool painted = false;
        bool cursorBusy = false;
        QString line;
        void paintEvent(QPaintEvent*) override
        {
            painted = true;
            cursorBusy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (auto* label = window()->findChild<QLabel*>(QStringLiteral("BusyLabel")); label && label->isVisible())
                line = label->text();
        }
    };
    auto* probe = new Probe;
    probe->setParent(admin);
    probe->setGeometry(0, 0, 10, 10);
    probe->show();
    QTest::qWait(20);
    probe->painted = false;

    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    bool timerFired = false;
    QTimer::singleShot(1, this, [&] { timerFired = true; });
    probe->update();
    Database::instance().execute(QStringLiteral("INSERT INTO Log (Event) VALUES ('ждал')"));
    const bool timerFiredDuringWait = timerFired;
    holder.join();
    sqlite3_close(other);

    QVERIFY(probe->painted);
    QVERIFY(probe->cursorBusy);
    QCOMPARE(probe->line, QStringLiteral("База данных занята другим рабочим местом, ожидание…"));
    // Nothing else started meanwhile: the timer waited for the statement to end.
    QVERIFY(!timerFiredDuringWait);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!admin->findChild<QLabel*>(QStringLiteral("BusyLabel")));
    QTRY_VERIFY(timerFired);
}

void TestWindows::exceptionsReachTheGeneralErrorDisplay()
{
    FakeMessages messages;
    Thrower thrower;
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Вескора"));
    QCOMPARE(messages.last().text, QStringLiteral("database is locked"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
}

void TestWindows::editorMenusOpenTheirWindows_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addRow("users") << "UserManagerAction" << "UserManagerForm";
    QTest::addRow("tasks") << "TasksManagerAction" << "TasksManagerForm";
    QTest::addRow("monitoring") << "MonitoringAction" << "ActionsKeeperForm";
    QTest::addRow("summary table") << "SummaryTableAction" << "ResultTableForm";
    QTest::addRow("results") << "ResultsAction" << "ResultForm";
    QTest::addRow("answer statistics") << "AnswerStatisticsAction" << "StatisticForm";
    QTest::addRow("analysis") << "AnalysisAction" << "AnalyseForm";
    QTest::addRow("database location") << "DatabaseLocationAction" << "DataBasePathForm";
    QTest::addRow("about") << "AboutAction" << "AboutForm";
    QTest::addRow("scales of the open scored test") << "ScalesAction" << "ScaleManagerForm";
}

void TestWindows::editorMenusOpenTheirWindows()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    TestDatabase db;
    FakeMessages messages;
    Windows windows;
    startAsAdministrator(windows);
    QVERIFY(windows.adminForm()->isVisible());
    windows.adminForm()->editor()->createTest(QStringLiteral("Баллы"), TestType::Scored);

    QString opened;
    whenModal(windows.adminForm(), [&](QDialog* modal) {
        opened = modal->objectName();
        modal->close();
    });
    windows.adminForm()->action(action)->trigger();
    QCOMPARE(opened, window);
}

void TestWindows::exportWithServiceCharactersWritesTheOpenTest()
{
    TestDatabase db;
    db.addTestWithQuestions(QStringLiteral("Охрана/труд"), 1, 1, {{QStringLiteral("Да"), true}, {QStringLiteral("Нет"), false}});
    FakeMessages messages;
    FakeFileDialogs dialogs;
    Windows windows;
    startAsAdministrator(windows);
    AdminForm* admin = windows.adminForm();
    admin->editor()->openTest(QStringLiteral("Охрана/труд"));
    // The question on screen is edited and not yet stored: the export stores it first.
    admin->editor()->setQuestionText(QStringLiteral("Правка"));
    const QString path = db.folder() + QStringLiteral("/export.txt");
    dialogs.paths << path;

    admin->action(QStringLiteral("ExportServiceAction"))->trigger();

    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("Экспортировать тест")});
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("Текстовый файл (*.txt);;Документ Word (*.docx)")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Windows-1251 with CR LF: "#Правка", "+Да", "-Нет", an empty line.
    QCOMPARE(file.readAll(), QByteArray("#\xcf\xf0\xe0\xe2\xea\xe0\r\n+\xc4\xe0\r\n-\xcd\xe5\xf2\r\n\r\n"));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Экспорт теста Охрана/труд со служебными символами'")), 1);

    // Cancelled: nothing written, nothing logged.
    admin->action(QStringLiteral("ExportServiceAction"))->trigger();
    QCOMPARE(dialogs.captions.size(), 2);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Экспорт теста%'")), 1);
}

void TestWindows::printableExportLocksTheQuestionWhileWriting()
{
    TestDatabase db;
    db.addTestWithQuestions(QStringLiteral("Физика"), 1, 2, {{QStringLiteral("Да"), true}, {QStringLiteral("Нет"), false}});
    db.addTestWithQuestions(QStringLiteral("Анкета"), 3, 1, {{QStringLiteral("Да"), false}, {QStringLiteral("Нет"), false}});
    FakeMessages messages;
    FakeFileDialogs dialogs;
    Windows windows;
    startAsAdministrator(windows);
    AdminForm* admin = windows.adminForm();
    auto* question = child<QPlainTextEdit>(admin, QStringLiteral("QuestionEdit"));
    auto* grid = child<QWidget>(admin, QStringLiteral("Grid"));

    // A survey has no key: the message comes before any dialog.
    admin->editor()->openTest(QStringLiteral("Анкета"));
    admin->action(QStringLiteral("ExportWithAnswersAction"))->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Опрос не может содержать правильных ответов.")});
    QVERIFY(dialogs.captions.isEmpty());
    QVERIFY(question->isEnabled());
    QVERIFY(admin->closeTest());

    admin->editor()->openTest(QStringLiteral("Физика"));
    admin->editor()->setQuestionText(QStringLiteral("Правка"));
    QList<bool> enabledWhileOpen;
    dialogs.whileOpen = [&] { enabledWhileOpen << question->isEnabled() << grid->isEnabled(); };
    const QString path = db.folder() + QStringLiteral("/key.docx");
    dialogs.paths << path;
    admin->action(QStringLiteral("ExportWithAnswersAction"))->trigger();
    // Cancelled the second time: nothing written, and the question is free again.
    admin->action(QStringLiteral("ExportWithoutAnswersAction"))->trigger();

    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(dialogs.captions, (QStringList{QStringLiteral("Экспортировать тест"), QStringLiteral("Экспортировать тест")}));
    QCOMPARE(dialogs.proposedPaths, (QStringList{QStringLiteral("Физика.docx"), QStringLiteral("Физика_blank.docx")}));
    QCOMPARE(dialogs.filters.value(0),
             QStringLiteral("Документ Word (*.docx);;Документ OpenDocument (*.odt);;Документ PDF (*.pdf)"));
    QCOMPARE(enabledWhileOpen, (QList<bool>{false, false, false, false}));
    QVERIFY(question->isEnabled());
    QVERIFY(grid->isEnabled());
    // The edited question was stored before the document was written.
    QVERIFY(FileReader::lines(path).contains(QStringLiteral("01. Правка")));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Экспорт теста Физика%'")), 1);

    // A database failure while writing reaches the general error display; the question is free again.
    dialogs.whileOpen = [] { Database::instance().execute(QStringLiteral("DROP TABLE Answers")); };
    dialogs.paths << db.folder() + QStringLiteral("/broken.docx");
    // Called directly: an exception must not unwind through the toolkit's own frames in a test.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, windows.exportForPrinting(TestPrint::Form::Blank));
    QVERIFY(question->isEnabled());
    QVERIFY(grid->isEnabled());
}

void TestWindows::editorKeyboardFocus_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("Создать...") << "CreateTestAction";
    QTest::addRow("Открыть...") << "OpenTestAction";
}

void TestWindows::editorKeyboardFocus()
{
    QFETCH(QString, command);
    TestDatabase db;
    db.addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 2,
                            {{QStringLiteral("да"), true}, {QStringLiteral("нет"), false}});
    FakeMessages messages;
    Windows windows;
    startAsAdministrator(windows);
    AdminForm* admin = windows.adminForm();
    QVERIFY(QTest::qWaitForWindowActive(admin));
    auto* question = child<QPlainTextEdit>(admin, QStringLiteral("QuestionEdit"));
    QWidget* exitButton = admin->menuBar()->cornerWidget(Qt::TopRightCorner);

    // No test open: nothing holds the keyboard, Tab finds nothing, and Space logs no one out.
    QCOMPARE(exitButton->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(admin, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != exitButton);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : admin, Qt::Key_Space);
    QVERIFY(admin->isVisible());
    QVERIFY(!windows.loginForm()->isVisible());

    // A created or opened test: what is typed goes into its question.
    if (command == QLatin1String("CreateTestAction")) {
        whenModal(this, QStringLiteral("EditTitleForm"), [](QDialog* d) {
            child<QLineEdit>(d, QStringLiteral("TitleEdit"))->setText(QStringLiteral("Новый"));
            QTest::keyClick(child<QLineEdit>(d, QStringLiteral("TitleEdit")), Qt::Key_Return);
        });
    } else {
        whenModal(this, QStringLiteral("OpenTestForm"), [](QDialog* d) {
            QTest::keyClick(child<QListWidget>(d, QStringLiteral("TitleList")), Qt::Key_Return);
        });
    }
    admin->action(command)->trigger();
    QVERIFY(admin->editor()->isTestOpen());
    QCOMPARE(admin->focusWidget(), question);
    admin->activateWindow(); // the window manager's part once the dialog is gone
    QVERIFY(QTest::qWaitForWindowActive(admin));
    QCOMPARE(QApplication::focusWidget(), question);
    question->moveCursor(QTextCursor::End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" typed"));
    QVERIFY(question->toPlainText().endsWith(QStringLiteral(" typed")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(admin->isVisible());
    if (command != QLatin1String("OpenTestAction"))
        return;

    // Storing the question locks the field for a moment; the focus comes back to it after a
    // command that stores and then stays (here a cancelled "Создать...").
    whenModal(this, QStringLiteral("EditTitleForm"), [](QDialog* d) { d->reject(); });
    admin->action(QStringLiteral("CreateTestAction"))->trigger();
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Question LIKE '% typed%'")),
             1);
    QCOMPARE(admin->focusWidget(), question);
}

void TestWindows::endingUnderTheUser_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("events"); // logged by the ending
    QTest::addRow("editing session") << "admin"
                                     << QStringList{QStringLiteral("Редактирование вопроса №1 в тесте Опрос"),
                                                    QStringLiteral("Выход из режима администрирования")};
    QTest::addRow("ordinary user's task list") << "ivanov" << QStringList{};
}

// A desktop logout or a termination signal ends an editing session as "Выйти" would.
void TestWindows::endingUnderTheUser()
{
    QFETCH(QString, login);
    QFETCH(QStringList, events);
    TestDatabase db;
    db.addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin', Parole='1' WHERE ID=1"));
    Database::instance().disconnect();
    FakeMessages messages;
    Windows windows;
    QVERIFY(windows.create());
    windows.loginForm()->show();
    logIn(windows.loginForm(), login, QStringLiteral("1"));
    if (login == QLatin1String("admin")) {
        Editor* editor = windows.adminForm()->editor();
        editor->createTest(QStringLiteral("Опрос"), TestType::Survey);
        editor->setQuestionText(QStringLiteral("Как дела?"));
        editor->endEdit(0, QStringLiteral("Хорошо"));
        editor->endEdit(editor->addAnswer(), QStringLiteral("Плохо"));
    }
    const int before = TestDatabase::count(QStringLiteral("SELECT * FROM Log"));

    windows.endWithoutUser();
    windows.endWithoutUser(); // the logout, then the quit: one ending

    QVERIFY(messages.shown.isEmpty());
    QStringList logged;
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid"));
    for (int row = 0; !log.eof(); log.next(), ++row)
        if (row >= before)
            logged << log.text(QStringLiteral("Event"));
    QCOMPARE(logged, events);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Question='Как дела?'")),
             login == QLatin1String("admin") ? 1 : 0);
    QVERIFY(!windows.adminForm()->isVisible());
    QCOMPARE(windows.loginForm()->isVisible(), login == QLatin1String("admin"));
}

void TestWindows::terminationSignalsReachTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGHUP") << SIGHUP;
    QTest::addRow("SIGINT") << SIGINT;
}

void TestWindows::terminationSignalsReachTheEventLoop()
{
    QFETCH(int, signal);
    {
        TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        QCOMPARE(std::raise(signal), 0);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), signal);
    }
    struct sigaction now{};
    QCOMPARE(::sigaction(signal, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_DFL); // the default handling is back
}

// The real program, terminated at its login window, ends through its event loop.
void TestWindows::terminatedProgramEndsInOrder()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("veskora"));
    QVERIFY(QFile::copy(QStringLiteral(VESKORA_EXECUTABLE), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    QCOMPARE(QProcess::execute(program, {QStringLiteral("--create-database"), dir.filePath(QStringLiteral("Veskora.mdb"))}),
             0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(program, {});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(child.processId(), SIGTERM), 30000);
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestWindows::fileDialogsSpeakRussian()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Архив")));
    static_cast<Application*>(qApp)->setUpLookAndLanguage();

    // The kind of an entry in the dialog's file list, which Qt's catalogue leaves in English.
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    QTRY_COMPARE(model.rowCount(root), 1);
    QCOMPARE(model.index(0, 2, root).data().toString(), QStringLiteral("Папка"));

    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qt_ru.qm")) &&
        !QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("Qt's Russian catalogue is not installed");
    for (const auto& [context, text] : {std::pair{"QFileDialog", "File &name:"}, {"QFileDialog", "Look in:"},
                                        {"QFileSystemModel", "Name"}, {"QFileSystemModel", "Date Modified"}}) {
        const QString translated = QCoreApplication::translate(context, text);
        QVERIFY2(translated.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(translated));
    }
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windows.moc"
