// The editor window driven like a user: create a test, type two questions, reopen it.
#include "access/currentuser.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakeclock.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// Each slot runs against its own database, fake message and input boxes and a shown AdminForm,
// because Qt Test calls init before every test function and cleanup after it; the helpers below
// fetch widgets by object name on every call instead of caching pointers.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void createTypeAndReopen();
    void gridPerType_data();
    void gridPerType();
    void propertiesAppliedOrCancelled_data();
    void tabMovesToTheNextAnswer();
    void propertiesAppliedOrCancelled();
    void checkReportLeadsToTheQuestion();

private:
    // Fires the form's action found by object name, the same path a menu click or shortcut takes,
    // so the editor's own handlers do the work.
    void trigger(const char* name) { m_form->action(QLatin1String(name))->trigger(); }
    QTableWidget* grid() { return child<QTableWidget>(m_form, QStringLiteral("Grid")); }
    QPlainTextEdit* question() { return child<QPlainTextEdit>(m_form, QStringLiteral("QuestionEdit")); }
    // Reads the text of status bar label number i; the tests use panel 0 for mode, 1 for question
    // count, 2 for current question and 3 for test type.
    QString panel(int i) { return child<QLabel>(m_form, QStringLiteral("StatusPanel%1").arg(i))->text(); }
    /// Types an option into the cell being edited and confirms it with Enter.
    void typeIntoEditor(const QString& text)
    {
        // Takes the last visible line edit under the viewport, because editors closed earlier can
        // still linger hidden until they are deleted.
        QLineEdit* line = nullptr;
        for (QLineEdit* candidate : grid()->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                line = candidate;
        QVERIFY(line);
        line->setText(text);
        // Return makes the delegate commit the text to the cell and close the editor.
        QTest::keyClick(line, Qt::Key_Return);
        // The view closes its editor from the event loop.
        QPointer<QLineEdit> closing(line);
        // The QPointer turns null once the editor is deleted, so this waits, polling the event
        // loop, until it is either gone or hidden.
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
    }
    // Enters the question text, then one option per row starting at row 0, then clicks the mark
    // cell of row right; for options {"101", "103", "104"} with right 0 this leaves three rows
    // with row 0 marked.
    void typeQuestion(const QString& text, const QStringList& options, int right)
    {
        question()->setPlainText(text);
        grid()->setFocus();
        // Column 1 holds the option text and column 0 the mark or score, so editing starts on the
        // text cell of the first row.
        grid()->setCurrentCell(0, 1);
        trigger("EditAnswerAction");
        typeIntoEditor(options[0]);
        for (int i = 1; i < options.size(); ++i) {
            QTest::keyClick(grid(), Qt::Key_Down); // on the last row: a new row, edited at once
            typeIntoEditor(options[i]);
        }
        // Clicking the centre of column 0 in row right toggles that row's check box, which is what
        // later assertions read back as Qt::Checked.
        const QRect box = grid()->visualRect(grid()->model()->index(right, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, box.center());
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<FakeInputBox> m_input;
    std::unique_ptr<AdminForm> m_form;
};

void TestEditorWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_input = std::make_unique<FakeInputBox>();
    // The current user is set before the form is built so the form starts up as an administrator.
    setCurrentUser({1, QStringLiteral("Главный администратор"), QStringLiteral("admin"), AccountStatus::Administrator});
    m_form = std::make_unique<AdminForm>();
    m_form->setAdministrator(true);
    m_form->show();
    // The window must be exposed before simulated keys and clicks can reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestEditorWindow::cleanup()
{
    // The form is destroyed first, in reverse order of creation, so it never outlives the fakes
    // and database it may still touch while closing.
    m_form.reset();
    m_input.reset();
    m_messages.reset();
    m_db.reset();
}

void TestEditorWindow::createTypeAndReopen()
{
    // With no test open the question editor stays disabled.
    QVERIFY(!question()->isEnabled());
    // The handler is armed before the action runs, since the action blocks inside the dialog and
    // only the handler can fill it in and press OK.
    whenModal(this, QStringLiteral("EditTitleForm"), [](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Создание теста"));
        child<QLineEdit>(d, QStringLiteral("TitleEdit"))->setText(QStringLiteral("Пожарная безопасность"));
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    trigger("CreateTestAction");
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Вескора — Администрирование — Пожарная безопасность"));
    QCOMPARE(panel(0), QStringLiteral("Режим редактирования теста"));
    // A freshly created test already holds one empty question.
    QCOMPARE(panel(1), QStringLiteral("Всего вопросов: 1"));
    QCOMPARE(panel(2), QStringLiteral("Текущий вопрос: 1"));
    QCOMPARE(panel(3), QStringLiteral("Аттестация"));
    QCOMPARE(child<QLabel>(m_form, QStringLiteral("NavBar"))->text(), QStringLiteral("Вопрос 1"));
    QVERIFY(question()->isEnabled());
    QCOMPARE(grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Правильно"));

    typeQuestion(QStringLiteral("Чем тушить электроприбор?"),
                 {QStringLiteral("Водой"), QStringLiteral("Углекислотным огнетушителем")}, 1);
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(grid()->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    trigger("NextQuestionAction");
    // If any message box appeared, the failure prints all their texts joined by '|'.
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    // Moving past the last question appends a new blank question, raising the count from 1 to 2.
    QCOMPARE(panel(1), QStringLiteral("Всего вопросов: 2"));
    QCOMPARE(question()->toPlainText(), QString());

    typeQuestion(QStringLiteral("Куда звонить при пожаре?"),
                 {QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("104")}, 0);
    // Closing saves the test; the reopen below shows the saved text, options and marks.
    trigger("CloseTestAction");
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Вескора — Администрирование"));
    QVERIFY(!question()->isEnabled());
    QCOMPARE(child<QLabel>(m_form, QStringLiteral("NavBar"))->text(), QStringLiteral("Навигация"));
    QVERIFY(!m_form->action(QStringLiteral("NextQuestionAction"))->isEnabled());

    whenModal(this, QStringLiteral("OpenTestForm"), [](QDialog* d) {
        auto* list = child<QListWidget>(d, QStringLiteral("TitleList"));
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("OpenBtn")), Qt::LeftButton);
    });
    trigger("OpenTestAction");
    QCOMPARE(question()->toPlainText(), QStringLiteral("Чем тушить электроприбор?"));
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(grid()->item(1, 1)->text(), QStringLiteral("Углекислотным огнетушителем"));
    QCOMPARE(grid()->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Reopening lands on question 1 with the first answer row current.
    QCOMPARE(grid()->currentRow(), 0);

    // The fake input box answers "2"; it records caption, prompt and default, and the default is
    // the current question number, 1.
    m_input->answers << QStringLiteral("2");
    trigger("GoToQuestionAction");
    QCOMPARE(m_input->asked.first(), (QStringList{QStringLiteral("Перейти..."), QStringLiteral("Номер вопроса:"),
                                                  QStringLiteral("1")}));
    QCOMPARE(question()->toPlainText(), QStringLiteral("Куда звонить при пожаре?"));
    QCOMPARE(grid()->rowCount(), 3);
    QCOMPARE(grid()->item(0, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    const Query t = Database::instance().open(QStringLiteral("SELECT * FROM Tests"));
    QCOMPARE(t.integer(QStringLiteral("QuestionsCount")), 2);
    // Two options from the first question plus three from the second give 5 answer rows.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Answers")), 5);
    // One log entry per edited question, so 2.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Редактирование вопроса%'")), 2);

    // The command keys win over the question field's own (Ctrl+A is "Первый вопрос").
    m_form->activateWindow();
    // The form must be the active window for Ctrl+A to reach the action instead of the text
    // field's select-all.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    question()->setFocus();
    QTest::keyClick(question(), Qt::Key_A, Qt::ControlModifier);
    // The shortcut moves from question 2 back to question 1.
    QCOMPARE(m_form->editor()->currentNumber(), 1);
    QCOMPARE(question()->toPlainText(), QStringLiteral("Чем тушить электроприбор?"));

    // Leaving the editor closes the test and logs out.
    QVERIFY(m_form->leave());
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->editor()->isTestOpen());
}

void TestEditorWindow::gridPerType_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<QString>("header");
    // The first column header depends on the test type: attestation shows a mark heading, a scored
    // test a padded score heading, a survey none.
    QTest::addRow("attestation") << TestType::Attestation << "Правильно";
    QTest::addRow("scored") << TestType::Scored << "   Балл   ";
    QTest::addRow("survey") << TestType::Survey << "";
}

void TestEditorWindow::gridPerType()
{
    QFETCH(TestType, type);
    QFETCH(QString, header);
    m_form->editor()->createTest(QStringLiteral("Вид %1").arg(toStored(type)), type);
    QCOMPARE(grid()->horizontalHeaderItem(0)->text(), header);
    // Only a survey collapses the mark column to zero width.
    QCOMPARE(grid()->columnWidth(0) == 0, type == TestType::Survey);
    // Column 2 is hidden for every test type.
    QVERIFY(grid()->isColumnHidden(2));
    // The keys menu is shown only for scored tests.
    QCOMPARE(child<QMenu>(m_form, QStringLiteral("KeysMenu"))->menuAction()->isVisible(), type == TestType::Scored);
    grid()->setFocus();
    grid()->setCurrentCell(0, 1);
    trigger("EditAnswerAction");
    typeIntoEditor(QStringLiteral("первый"));
    trigger("AddAnswerAction"); // a prepared new row, edited at once
    typeIntoEditor(QStringLiteral("второй"));
    QCOMPARE(grid()->rowCount(), 2);
    if (type == TestType::Attestation)
        QCOMPARE(grid()->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    if (type != TestType::Scored)
        return;
    // A new scored row starts at 0, drawn in bold.
    QCOMPARE(grid()->item(1, 0)->text(), QStringLiteral("0"));
    QVERIFY(grid()->item(1, 0)->font().bold());
    // Scores are typed in a spin box and kept within 0..100.
    for (const auto& [typed, shown] : {std::pair{250, "100"}, std::pair{-5, "0"}, std::pair{7, "7"}}) {
        grid()->setCurrentCell(1, 0);
        // The score cell's editor is opened directly, since the answer edit action targets the
        // text cell.
        grid()->edit(grid()->model()->index(1, 0));
        QSpinBox* spin = nullptr;
        for (QSpinBox* candidate : grid()->viewport()->findChildren<QSpinBox*>())
            if (candidate->isVisible())
                spin = candidate;
        QVERIFY(spin);
        spin->setValue(typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QPointer<QSpinBox> closing(spin);
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
        QCOMPARE(grid()->item(1, 0)->text(), QLatin1String(shown));
    }
    // The last committed score, 7, is what the editor's row data keeps.
    QCOMPARE(m_form->editor()->rows()[1].score, 7);
}

void TestEditorWindow::propertiesAppliedOrCancelled_data()
{
    QTest::addColumn<bool>("apply");
    QTest::addRow("applied") << true;
    QTest::addRow("closed") << false;
}

void TestEditorWindow::propertiesAppliedOrCancelled()
{
    QFETCH(bool, apply);
    m_form->editor()->createTest(QStringLiteral("Свойства"), TestType::Attestation);
    // These properties are expected to leave the dialog's multi-answer box checked, which the
    // handler asserts before unchecking it.
    m_form->editor()->applyProperties({QString(), false, false, true, 0, 0});
    whenModal(this, QStringLiteral("PropertiesForm"), [apply](QDialog* d) {
        auto* multi = child<QCheckBox>(d, QStringLiteral("MultiAnswerCheck"));
        QVERIFY(multi->isChecked());
        multi->setChecked(false);
        child<QSpinBox>(d, QStringLiteral("TimeLimitEdit"))->setValue(30);
        QTest::mouseClick(
            child<QPushButton>(d, apply ? QStringLiteral("ApplyBtn") : QStringLiteral("CloseBtn")),
            Qt::LeftButton);
    });
    trigger("TestPropertiesAction");
    // Applying stores the unchecked box and the 30-unit limit; closing discards both, leaving
    // multi-answer on and the limit at 0.
    QCOMPARE(m_form->editor()->multiAnswer(), !apply);
    QCOMPARE(m_form->editor()->properties().timeLimit, apply ? 30 : 0);
    // The applyProperties call above logs one entry and pressing Apply logs a second, so 2 when
    // applied and 1 when closed.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Изменение свойств теста Свойства'")),
             apply ? 2 : 1);
}

void TestEditorWindow::tabMovesToTheNextAnswer()
{
    m_form->editor()->createTest(QStringLiteral("Опрос"), TestType::Survey);
    typeQuestion(QStringLiteral("Как часто?"), {QStringLiteral("Редко"), QStringLiteral("Часто")}, 0);
    grid()->setFocus();
    grid()->setCurrentCell(0, 1);
    trigger("EditAnswerAction");
    QLineEdit* line = nullptr;
    for (QLineEdit* candidate : grid()->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            line = candidate;
    QVERIFY(line);
    line->setText(QStringLiteral("Иногда"));
    // Tab commits the typed text and moves to the next row's text cell.
    QTest::keyClick(line, Qt::Key_Tab);
    QTRY_COMPARE(grid()->currentRow(), 1);
    // The committed text is already in the editor's row data.
    QCOMPARE(m_form->editor()->rows()[0].text, QStringLiteral("Иногда"));
    // The next option's text is open for typing.
    QTRY_VERIFY([this] {
        for (QLineEdit* candidate : grid()->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible() && candidate->text() == QStringLiteral("Часто"))
                return true;
        return false;
    }());
}

void TestEditorWindow::checkReportLeadsToTheQuestion()
{
    // The test's questions carry a right and a wrong answer; question 7 is added with no options
    // and question 8 with a second option that is only a space.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Проверка"), 1, 6,
                                                {{QStringLiteral("да"), true}, {QStringLiteral("нет"), false}});
    m_db->addQuestion(test, 7, QStringLiteral("Седьмой"), {});
    m_db->addQuestion(test, 8, QStringLiteral("Восьмой"), {{QStringLiteral("да"), true}, {QStringLiteral(" "), false}});
    // The stored question count is raised to 8 so the two added questions are included.
    TestDatabase::setTest(test, {{QStringLiteral("QuestionsCount"), 8}});
    m_form->editor()->openTest(QStringLiteral("Проверка"));

    trigger("CheckTestAction");
    // The report is non-modal, so the action returns while it stays open and it is found as a
    // child of the form.
    auto* report = m_form->findChild<QDialog*>(QStringLiteral("CheckTestResultForm"));
    QVERIFY(report && report->isVisible());
    QVERIFY(!report->isModal());
    QVERIFY(report->windowFlags() & Qt::WindowStaysOnTopHint);
    auto* text = child<QLabel>(report, QStringLiteral("ReportLabel"));
    // The first problem listed is question 7, which has no options.
    QVERIFY(text->text().startsWith(QStringLiteral("Вопрос <FONT color=\"#0000FF\">№7</FONT> не содержит вариантов ответов.")));
    QVERIFY(m_messages->shown.isEmpty());

    // The link under the mouse turns navy, and back when the mouse leaves it.
    const QString plain = text->text();
    // Hovering is simulated by emitting the signal; the label text is rewritten with the hovered
    // link coloured navy, and an empty link restores the plain text.
    Q_EMIT text->linkHovered(QStringLiteral("7"));
    QVERIFY(text->text().contains(QStringLiteral("<A href=\"7\" style=\"color:#000080\">Перейти</A>")));
    Q_EMIT text->linkHovered(QString());
    QCOMPARE(text->text(), plain);

    // The links lead to the question, and to the answer row where one is named.
    Q_EMIT text->linkActivated(QStringLiteral("7"));
    QCOMPARE(m_form->editor()->currentNumber(), 7);
    QCOMPARE(grid()->currentRow(), 0);
    Q_EMIT text->linkActivated(QStringLiteral("8_2"));
    QCOMPARE(m_form->editor()->currentNumber(), 8);
    QCOMPARE(grid()->currentRow(), 1);
    // Following a link leaves the report open.
    QVERIFY(report->isVisible());
    QTest::mouseClick(child<QPushButton>(report, QStringLiteral("CloseBtn")), Qt::LeftButton);
    QVERIFY(!report->isVisible());

    // A sound test: the message, no window.
    m_form->editor()->closeTestAfterSave();
    m_db->addTestWithQuestions(QStringLiteral("Исправный"), 1, 2, {{QStringLiteral("да"), true}, {QStringLiteral("нет"), false}});
    m_form->editor()->openTest(QStringLiteral("Исправный"));
    trigger("CheckTestAction");
    // For a test with no problems the same report window stays hidden and only an information box
    // is shown.
    QVERIFY(!report->isVisible());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Тест проверен на корректность и работоспособность,\nготов к применению.")});
    QCOMPARE(m_messages->last().caption, QStringLiteral("Проверка теста"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Information);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
