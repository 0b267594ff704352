// Interpretation scales: the editor's model against a real database, and the two windows.
#include "platform/database/database.h"
#include "scales/scaleeditform.h"
#include "scales/scalemanagerform.h"
#include "scales/scales.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

class TestScales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rangesFollowEachOther();
    void trailingEmptyRangesAreDropped();
    void saveRefusals_data();
    void saveRefusals();
    void createEditAndDeleteAreStoredAndLogged();
    void deletingOneStoredRangeRemovesOnlyIt();
    void namesComposedOtherwiseAreOne();
    void windows();
    void namelessScalesCanBeEditedAndDeleted();
    void finishingAnEditAddsTheNextRange();
    void listsSelectTheirCurrentRow();

private:
    // Each range is a {from, to, text} triple. The first one fills the row that prepareCreate
    // already made, and each later one goes into a row added by addRowIfComplete. That call must
    // succeed because the row before it was just filled. An empty list leaves the first row as
    // prepareCreate set it.
    void fill(ScaleEditor& e, const QList<QStringList>& ranges)
    {
        for (int i = 0; i < ranges.size(); ++i) {
            if (i > 0)
                QVERIFY(e.addRowIfComplete());
            e.rows.last().from = ranges[i][0];
            e.rows.last().to = ranges[i][1];
            e.rows.last().text = ranges[i][2];
        }
    }
    // Counts the rows returned by the query on the per-test database.
    static int count(const QString& sql) { return TestDatabase::count(sql); }
    // Finds the stored ID by an exact match on the name among this test's scales, and returns 0
    // when no scale has that name.
    int scaleId(const QString& name) const
    {
        for (const ScaleEntry& scale : Scales::list(m_test))
            if (scale.name == name)
                return scale.id;
        return 0;
    }

    // A fresh database for each test function, made in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_db;
    // Records every message box shown and supplies the scripted answers.
    std::unique_ptr<FakeMessages> m_messages;
    // The test that every scale in these cases belongs to.
    int m_test = 0;
};

void TestScales::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // All scales created below hang on this test's ID.
    m_test = m_db->addTestWithQuestions(QStringLiteral("Клиенты"), 2, 5, {{QStringLiteral("а"), false, 1}});
}

void TestScales::cleanup()
{
    // The two objects are torn down in the reverse order of their creation.
    m_messages.reset();
    m_db.reset();
}

// Each new range starts one above the previous upper bound. An upper bound below its own lower
// bound is raised to meet it. For example, from 15 and to 10 becomes 15–15, and the next range
// then starts at 16.
void TestScales::rangesFollowEachOther()
{
    ScaleEditor e;
    e.prepareCreate(m_test);
    QCOMPARE(e.rows.size(), 1);
    QCOMPARE(e.rows[0].from, QStringLiteral("0"));
    QVERIFY(!e.addRowIfComplete()); // nothing to follow yet
    e.rows[0].to = QStringLiteral("10");
    e.rows[0].text = QStringLiteral("Мало");
    QVERIFY(e.addRowIfComplete());
    // The previous upper bound 10 plus one.
    QCOMPARE(e.rows[1].from, QStringLiteral("11"));
    e.rows[1].from = QStringLiteral("15");
    e.rows[1].to = QStringLiteral("10");
    e.rows[1].text = QStringLiteral("Средне");
    QVERIFY(e.addRowIfComplete());
    QCOMPARE(e.rows[1].to, QStringLiteral("15")); // the upper bound is raised to the lower one
    // The upper bound, now 15, plus one.
    QCOMPARE(e.rows[2].from, QStringLiteral("16"));
    QVERIFY(e.removeRow(2));
    QVERIFY(e.removeRow(1));
    QVERIFY(!e.removeRow(0)); // one range always stays
    QCOMPARE(e.rows.size(), 1);
}

// A last range with a lower bound but no upper bound and no text is neither stored nor reported.
// After the two filled ranges, addRowIfComplete appends an empty row starting at 11. A further row
// starting at 20 is also appended. Saving still stores exactly two ranges and shows no message.
void TestScales::trailingEmptyRangesAreDropped()
{
    ScaleEditor e;
    e.prepareCreate(m_test);
    e.name = QStringLiteral("Итог");
    fill(e, {{"0", "5", "Плохо"}, {"6", "10", "Хорошо"}});
    QVERIFY(e.addRowIfComplete());
    // Appended directly with ID 0, leaving the upper bound and the text empty.
    e.rows.append(RangeRow{0, QStringLiteral("20"), QString(), QString()});
    QVERIFY(e.save());
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 2);
}

void TestScales::saveRefusals_data()
{
    // Each row states the inputs for one refused save, along with the exact message expected. The
    // icon is fetched as an int so that it can travel through QTest data.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QList<QStringList>>("ranges");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    // The message quotes the formula up to the point where a number was expected.
    QTest::addRow("formula with a missing number") << "Новая" << "3++5" << QList<QStringList>{{"0", "5", "а"}} << "Ошибка"
                                                   << "Пропущено число!\nМесто ошибки - | 3++ |" << int(MessageIcon::Error);
    QTest::addRow("formula ending in plus") << "Новая" << "1+" << QList<QStringList>{{"0", "5", "а"}} << "Ошибка"
                                            << "Пропущено число!\nМесто ошибки - | 1+ |" << int(MessageIcon::Error);
    QTest::addRow("the only range without text") << "Новая" << "1+2" << QList<QStringList>{{"0", "5", ""}} << "Сообщение"
                                                  << "Пустые поля недопустимы!" << int(MessageIcon::Warning);
    QTest::addRow("a range without upper bound") << "Новая" << "1+2" << QList<QStringList>{{"0", "", "а"}} << "Сообщение"
                                                 << "Пустые поля недопустимы!" << int(MessageIcon::Warning);
    // The lowercase "занято" collides with the stored "Занято", so names match regardless of case.
    // This row also leaves the formula empty, and an empty formula is not what causes the refusal.
    QTest::addRow("a name taken by another scale") << "занято" << "" << QList<QStringList>{{"0", "5", "а"}} << "Сообщение"
                                                   << "Шкала с данным наименованием уже существует."
                                                   << int(MessageIcon::Information);
    QTest::addRow("no name") << "" << "1+2" << QList<QStringList>{{"0", "5", "а"}} << "Сообщение"
                             << "Пустые поля недопустимы!" << int(MessageIcon::Warning);
    // A name made only of blanks counts as empty.
    QTest::addRow("a name of blanks only") << " \t " << "1+2" << QList<QStringList>{{"0", "5", "а"}} << "Сообщение"
                                           << "Пустые поля недопустимы!" << int(MessageIcon::Warning);
}

void TestScales::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, formula);
    QFETCH(QList<QStringList>, ranges);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(int, icon);

    // The scale that the duplicate-name row collides with. It is also the single ScaleList row
    // expected to remain afterwards.
    Database::instance().execute(QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:T, 'Занято', '1')"),
                                 {{QStringLiteral("T"), m_test}});
    ScaleEditor e;
    e.prepareCreate(m_test);
    e.name = name;
    e.formula = formula;
    fill(e, ranges);
    QVERIFY(!e.save());
    // Exactly one message per refusal.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, caption);
    QCOMPARE(m_messages->last().text, message);
    QCOMPARE(int(m_messages->last().icon), icon);
    // A refused save writes nothing: only the pre-inserted scale remains, and no ranges exist.
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 1);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 0);
}

void TestScales::createEditAndDeleteAreStoredAndLogged()
{
    ScaleEditor e;
    e.prepareCreate(m_test);
    e.name = QStringLiteral("Итог");
    e.formula = QStringLiteral("1+2+3");
    fill(e, {{"0", "1", "Низкий"}, {"2", "3", "Высокий"}});
    QVERIFY(e.save());
    // After a successful create, the editor knows the ID of the ScaleList row it wrote.
    QVERIFY(e.scaleListId() != 0);
    QCOMPARE(Scales::names(m_test), QStringList{QStringLiteral("Итог")});

    ScaleEditor edit;
    edit.prepareEdit(m_test, scaleId(QStringLiteral("Итог")));
    QCOMPARE(edit.name, QStringLiteral("Итог"));
    QCOMPARE(edit.formula, QStringLiteral("1+2+3"));
    QCOMPARE(edit.rows.size(), 2);
    QCOMPARE(edit.rows[1].text, QStringLiteral("Высокий"));
    // Saving an edit under its own unchanged name is not treated as a duplicate.
    QVERIFY(edit.save()); // its own name is fine
    edit.name = QStringLiteral("Итоговая");
    QVERIFY(edit.save());
    QCOMPARE(Scales::names(m_test), QStringList{QStringLiteral("Итоговая")});
    // Editing replaces the stored ranges rather than adding to them, so two ranges remain after
    // two saves.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 2);

    // A ScaleEntry is built from the stored ID and the name.
    const ScaleEntry stored{scaleId(QStringLiteral("Итоговая")), QStringLiteral("Итоговая")};
    // The first confirmation is answered No, so remove returns false and the row stays.
    m_messages->answers << MessageAnswer::No;
    QVERIFY(!Scales::remove(stored));
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 1);
    // With no scripted answer left, the confirmation goes through. The scale and its ranges are
    // removed.
    QVERIFY(Scales::remove(stored));
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить шкалу?"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 0);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 0);

    // Each save logs under the name it stored at that moment. The unchanged save therefore logs
    // "Итог" and the renaming save logs "Итоговая". The log is read in rowid order to match the
    // order of the actions.
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid"));
    QStringList events;
    for (; !log.eof(); log.next())
        events << log.text(QStringLiteral("Event"));
    QCOMPARE(events, (QStringList{QStringLiteral("Создание шкалы Итог"), QStringLiteral("Редактирование шкалы Итог"),
                                  QStringLiteral("Редактирование шкалы Итоговая"), QStringLiteral("Удаление шкалы Итоговая")}));
}

void TestScales::deletingOneStoredRangeRemovesOnlyIt()
{
    ScaleEditor e;
    e.prepareCreate(m_test);
    e.name = QStringLiteral("Три");
    fill(e, {{"0", "1", "а"}, {"2", "3", "б"}, {"4", "5", "в"}});
    QVERIFY(e.save());
    ScaleEditor edit;
    edit.prepareEdit(m_test, scaleId(QStringLiteral("Три")));
    const int removed = edit.rows[1].id;
    QVERIFY(edit.removeRow(1));
    QVERIFY(edit.save());
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 2);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale WHERE ID=%1").arg(removed)), 0);
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 1);
}

// A letter typed as one character or as a base letter with a combining mark is one name; the
// composed form is the one stored and logged.
void TestScales::namesComposedOtherwiseAreOne()
{
    ScaleEditor e;
    e.prepareCreate(m_test);
    // The base letter followed by a combining diaeresis.
    e.name = QStringLiteral("Е\u0308мкость");
    fill(e, {{"0", "5", "а"}});
    QVERIFY(e.save());
    // Stored in the single-character composed form.
    QCOMPARE(Scales::names(m_test), QStringList{QStringLiteral("Ёмкость")});

    ScaleEditor again;
    again.prepareCreate(m_test);
    // This name differs in composition and in case, and it is still refused as the same name.
    again.name = QStringLiteral("ёмкость");
    fill(again, {{"0", "5", "б"}});
    QVERIFY(!again.save());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Шкала с данным наименованием уже существует.")});
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 1);
    // Only the first creation is logged, and it is logged under the composed name.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event='Создание шкалы Ёмкость'")), 1);
}

// Drives both windows the way a user would. The editor dialog opens from the manager's AddBtn, and
// its fields are filled in the handler run by whenModal.
void TestScales::windows()
{
    ScaleManagerForm manager;
    manager.setTestId(m_test);
    manager.show();
    auto* status = child<QLabel>(manager, QStringLiteral("StatusPanel"));
    QCOMPARE(status->text(), QStringLiteral("Всего шкал: 0"));
    QCOMPARE(manager.windowTitle(), QStringLiteral("Шкалы интерпретации"));

    // The flag stays false if the dialog never appeared, and the check after the click catches
    // that.
    bool driven = false;
    // The handler is registered before the click that opens the dialog.
    whenModal(&manager, QStringLiteral("ScaleEditForm"), [&](QDialog* edit) {
        driven = true;
        QCOMPARE(edit->windowTitle(), QStringLiteral("Создание шкалы"));
        auto* confirm = child<QPushButton>(edit, QStringLiteral("ConfirmBtn"));
        QCOMPARE(confirm->text(), QStringLiteral("Создать"));
        child<QLineEdit>(edit, QStringLiteral("NameEdit"))->setText(QStringLiteral("Оценка"));
        auto* formula = child<QLineEdit>(edit, QStringLiteral("FormulaEdit"));
        QTest::keyClicks(formula, QStringLiteral("1+x2"));
        QCOMPARE(formula->text(), QStringLiteral("1+2")); // letters are not taken
        auto* grid = child<QTableWidget>(edit, QStringLiteral("Grid"));
        QCOMPARE(grid->rowCount(), 1);
        // Grid column 1 holds the lower bound, column 2 the upper bound and column 3 the text.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("0"));
        grid->item(0, 2)->setText(QStringLiteral("7"));
        grid->item(0, 3)->setText(QStringLiteral("Итог"));
        // Confirming inside the handler saves the scale and closes the dialog.
        QTest::mouseClick(confirm, Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(manager, QStringLiteral("AddBtn")), Qt::LeftButton);
    QVERIFY(driven);
    // The manager's list and status line reflect the new scale once the dialog closes.
    QCOMPARE(status->text(), QStringLiteral("Всего шкал: 1"));
    QCOMPARE(child<QListWidget>(manager, QStringLiteral("ScaleListBox"))->item(0)->text(),
             QStringLiteral("Оценка"));
    const Query scale = Database::instance().open(QStringLiteral("SELECT * FROM Scale"));
    QCOMPARE(scale.recordCount(), 1);
    QCOMPARE(scale.integer(QStringLiteral("ToValue")), 7);
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Formula FROM ScaleList")).text(QStringLiteral("Formula")),
             QStringLiteral("1+2"));
}

// Scales stored without a name by older versions are listed under a placeholder and can be
// opened, named and deleted like any other.
void TestScales::namelessScalesCanBeEditedAndDeleted()
{
    // Two nameless rows are inserted, one with an empty name and one with NULL, plus a named one.
    // The names are pasted in as SQL literals, so that NULL stays NULL. Each formula is distinct
    // and identifies its row below.
    for (const auto& [name, formula] : {std::pair{"''", "2+4"}, {"NULL", "5"}, {"'Бета'", "1"}})
        Database::instance().execute(QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:T, %1, '%2')")
                                         .arg(QString::fromUtf8(name), QString::fromUtf8(formula)),
                                     {{QStringLiteral("T"), m_test}});
    // Only the scale with formula "2+4" gets a range.
    Database::instance().execute(
        QStringLiteral("INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) "
                       "SELECT ID, 0, 9, 'Любой' FROM ScaleList WHERE Formula='2+4'"));
    ScaleManagerForm manager;
    manager.setTestId(m_test);
    manager.show();
    auto* list = child<QListWidget>(manager, QStringLiteral("ScaleListBox"));
    QCOMPARE(list->count(), 3);
    // Both nameless scales show the placeholder in italics. Their order between themselves is not
    // fixed.
    for (int row : {0, 1}) {
        QCOMPARE(list->item(row)->text(), QStringLiteral("(без наименования)"));
        QVERIFY(list->item(row)->font().italic());
    }
    QCOMPARE(list->item(2)->text(), QStringLiteral("Бета"));
    QVERIFY(!list->item(2)->font().italic());

    // Open the nameless scale that has a range, and give it a name.
    const int ranged = Database::instance()
                           .open(QStringLiteral("SELECT ID FROM ScaleList WHERE Formula='2+4'"))
                           .integer(QStringLiteral("ID"));
    // The list item's UserRole data holds the ScaleList ID, which picks the ranged scale whichever
    // of the two places it took.
    list->setCurrentRow(list->item(0)->data(Qt::UserRole).toInt() == ranged ? 0 : 1);
    QCOMPARE(list->currentItem()->data(Qt::UserRole).toInt(), ranged);
    // "?" marks a handler that never ran.
    QString shownName = QStringLiteral("?");
    QString shownFormula;
    QString shownRange;
    whenModal(&manager, QStringLiteral("ScaleEditForm"), [&](QDialog* edit) {
        auto* name = child<QLineEdit>(edit, QStringLiteral("NameEdit"));
        shownName = name->text();
        shownFormula = child<QLineEdit>(edit, QStringLiteral("FormulaEdit"))->text();
        shownRange = child<QTableWidget>(edit, QStringLiteral("Grid"))->item(0, 3)->text();
        auto* confirm = child<QPushButton>(edit, QStringLiteral("ConfirmBtn"));
        // The refusal shows a warning and leaves the dialog open for the next try.
        QTest::mouseClick(confirm, Qt::LeftButton); // still nameless: refused
        name->setText(QStringLiteral("Альфа"));
        QTest::mouseClick(confirm, Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(manager, QStringLiteral("EditBtn")), Qt::LeftButton);
    // A nameless scale opens with an empty name field, not with the placeholder.
    QCOMPARE(shownName, QString());
    QCOMPARE(shownFormula, QStringLiteral("2+4"));
    QCOMPARE(shownRange, QStringLiteral("Любой"));
    // The only message shown was the refusal.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Пустые поля недопустимы!")});
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList WHERE Name='Альфа' AND Formula='2+4'")), 1);
    // Renaming kept the scale's single range.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Scale")), 1);

    // The other nameless one goes with "Удалить".
    QCOMPARE(list->item(0)->text(), QStringLiteral("(без наименования)"));
    list->setCurrentRow(0);
    // No answer is scripted, so the confirmation goes through.
    QTest::mouseClick(child<QPushButton>(manager, QStringLiteral("DeleteBtn")), Qt::LeftButton);
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить шкалу?"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList")), 2);
    // The removed one was the other nameless row, whichever form of emptiness it had.
    QCOMPARE(count(QStringLiteral("SELECT * FROM ScaleList WHERE Name IS NULL OR Name=''")), 0);
    QCOMPARE(Scales::names(m_test), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    QCOMPARE(list->count(), 2);
}

// Committing an edit in the grid applies the same rules as the editor model. From 15, to 10 and a
// text give the range 15–15 and a new row starting at 16. A new row appears only once all three
// cells of the last row are filled.
void TestScales::finishingAnEditAddsTheNextRange()
{
    ScaleEditForm form;
    form.prepareCreate(m_test);
    form.show();
    auto* grid = child<QTableWidget>(form, QStringLiteral("Grid"));
    // Opens the cell's editor, types the value into whichever spin box or line edit is visible,
    // and commits it with Return. It then waits for the editor to close and lets queued events
    // run, so that the grid's reaction to the commit has happened before the next check.
    auto editCell = [&](int row, int column, const QString& value) {
        grid->setCurrentCell(row, column);
        grid->editItem(grid->item(row, column));
        QWidget* editor = nullptr;
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QSpinBox*>(w) || qobject_cast<QLineEdit*>(w)))
                editor = w;
        QVERIFY(editor);
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(value.toInt());
        else
            qobject_cast<QLineEdit*>(editor)->setText(value);
        QTest::keyClick(editor, Qt::Key_Return);
        // The QPointer becomes null if the editor is deleted rather than hidden.
        QPointer<QWidget> closing(editor);
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
        QCoreApplication::processEvents();
    };
    editCell(0, 1, QStringLiteral("15"));
    editCell(0, 2, QStringLiteral("10"));
    QCOMPARE(grid->rowCount(), 1); // no text yet: nothing to follow
    editCell(0, 3, QStringLiteral("Средне"));
    // The row is added in reaction to the commit, so the check is retried until it appears.
    QTRY_COMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("15"));
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("16"));
}

// The scale list and the range grid select their current row when they get the focus.
void TestScales::listsSelectTheirCurrentRow()
{
    // Two named scales, so that deleting the first leaves one to take its place.
    for (const char* name : {"Альфа", "Бета"})
        Database::instance().execute(
            QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:T, :N, '1')"),
            {{QStringLiteral("T"), m_test}, {QStringLiteral("N"), QString::fromUtf8(name)}});
    ScaleManagerForm manager;
    manager.setTestId(m_test);
    manager.show();
    // Focus goes to widgets only in the active window, so the checks below wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&manager));
    auto* list = child<QListWidget>(manager, QStringLiteral("ScaleListBox"));
    // The scale list has the focus when the window opens, and its first row is selected.
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    // The deleted scale's place goes to the next one, selected.
    QTest::mouseClick(child<QPushButton>(manager, QStringLiteral("DeleteBtn")), Qt::LeftButton);
    QCOMPARE(Scales::names(m_test), QStringList{QStringLiteral("Бета")});
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    // Hidden before the form is shown, leaving the form as the window to activate.
    manager.hide();

    ScaleEditForm form;
    form.prepareCreate(m_test);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* grid = child<QTableWidget>(form, QStringLiteral("Grid"));
    // Focus arriving by Tab selects the grid's current row.
    grid->setFocus(Qt::TabFocusReason);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), grid->currentRow());
}

// Creates the application and runs the private slots in declaration order. Each test function is
// wrapped by init and cleanup. The moc include is needed because the class with Q_OBJECT is
// declared in this source file.
QTEST_MAIN(TestScales)
#include "tst_scales.moc"
