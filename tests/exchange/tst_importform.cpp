// The import window: marks following the type, browsing with the question count, importing.
#include "exchange/importform.h"
#include "foundation/eventlog.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFixtures = QStringLiteral(VESKORA_IMPORT_FIXTURES);

// Looks up a descendant widget of type T by object name and aborts the whole run through qFatal
// when it is absent, so a renamed widget fails at once instead of being dereferenced as null
// later.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    auto* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

} // namespace

// Each slot gets a fresh test database, message and file-dialog fakes, and a shown ImportForm from
// init; cleanup destroys them again after every slot.
class TestImportForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typeSetsMarksAndLabels_data();
    void typeSetsMarksAndLabels();
    void browsingCountsQuestionsOrRefusesTheFile();
    void importsAndCloses();
    void namesLinesOfBytesThatAreNotUtf8();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<FakeFileDialogs> m_dialogs;
    std::unique_ptr<ImportForm> m_form;
};

// The fakes and the login are in place before the form is constructed, so the form is built, and
// later imports, with them already present.
void TestImportForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_dialogs = std::make_unique<FakeFileDialogs>();
    EventLog::setLogin(QStringLiteral("admin"));
    m_form = std::make_unique<ImportForm>();
    // isVisible() stays false for a widget that was never shown, so the checks on the third mark
    // field and on the window hiding after an import depend on this call.
    m_form->show();
}

// Resets in reverse order of creation, so the form is gone before the fakes and the database it
// was built against.
void TestImportForm::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    m_messages.reset();
    m_db.reset();
}

// Each row names the radio to click, then the expected second mark, its label, third mark and its
// label, and whether the third field stays visible; the survey row expects both third texts empty
// and the field hidden.
void TestImportForm::typeSetsMarksAndLabels_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("fields"); // second mark, its label, third mark, its label
    QTest::addColumn<bool>("thirdShown");

    QTest::newRow("attestation") << "AttestationRadio"
                                 << QStringList{"+", "Правильный вариант ответа", "-", "Неправильный вариант ответа"}
                                 << true;
    QTest::newRow("scored") << "ScoredRadio"
                            << QStringList{"[", "Открывающая скобка для указания балла", "]",
                                           "Закрывающая скобка для указания балла"}
                            << true;
    QTest::newRow("survey") << "SurveyRadio" << QStringList{"*", "Вариант ответа", "", ""} << false;
}

void TestImportForm::typeSetsMarksAndLabels()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, fields);
    QFETCH(bool, thirdShown);
    auto* question = child<QLineEdit>(m_form.get(), "QuestionMarkEdit");
    auto* second = child<QLineEdit>(m_form.get(), "SecondMarkEdit");
    auto* third = child<QLineEdit>(m_form.get(), "ThirdMarkEdit");
    // Set before any click, so the last comparison shows that switching type leaves the question
    // mark as typed.
    question->setText(QStringLiteral("@"));
    // Start from another type, so that every row changes something.
    child<QRadioButton>(m_form.get(), radio == QLatin1String("ScoredRadio") ? "SurveyRadio" : "ScoredRadio")->click();
    // The preceding click chose a different type, so this click always changes it: for
    // "ScoredRadio" the first click was "SurveyRadio", for the other rows "ScoredRadio".
    m_form->findChild<QRadioButton*>(radio)->click();

    // All four texts are compared as one list so a failure prints every field; the extra
    // parentheses keep the braced list's commas from splitting the macro arguments.
    QCOMPARE((QStringList{second->text(), child<QLabel>(m_form.get(), "SecondMarkLabel")->text(), third->text(),
                          child<QLabel>(m_form.get(), "ThirdMarkLabel")->text()}),
             fields);
    QCOMPARE(third->isVisible(), thirdShown);
    QCOMPARE(question->text(), QStringLiteral("@")); // the question mark is the user's

    // "По умолчанию" brings back the type's marks after the user changed them.
    second->setText(QStringLiteral("x"));
    child<QPushButton>(m_form.get(), "DefaultsBtn")->click();
    // Only the second mark is checked; the expected value is the row's first field, for example
    // "+" for attestation.
    QCOMPARE(second->text(), fields.at(0));
}

// Browsing puts the chosen path into FileEdit and shows the question count found with the current
// marks; when none is found the user gets a message and both file and info are emptied.
void TestImportForm::browsingCountsQuestionsOrRefusesTheFile()
{
    auto* file = child<QLineEdit>(m_form.get(), "FileEdit");
    auto* info = child<QLabel>(m_form.get(), "InfoLabel");
    const QString good = kFixtures + QStringLiteral("/attestation.txt");
    m_dialogs->paths = {good};
    // With the Sheet kind set, the dialog is expected to open with the caption and first filter
    // checked below.
    m_form->setKind(ImportForm::Kind::Sheet);
    child<QPushButton>(m_form.get(), "BrowseBtn")->click();
    QCOMPARE(file->text(), good);
    // The fixture holds four questions under the default attestation marks.
    QCOMPARE(info->text(), QStringLiteral("Файл содержит 4 вопрос(а,ов)."));
    QCOMPARE(m_dialogs->captions, QStringList{QStringLiteral("Импортировать тест")});
    // value(0) gives an empty string instead of failing when no filter was recorded, and QVERIFY2
    // prints the actual filter on failure.
    QVERIFY2(m_dialogs->filters.value(0).startsWith(QStringLiteral("Книга Excel")), qPrintable(m_dialogs->filters.value(0)));

    // The scored marks find no question in a file written with "%".
    child<QLineEdit>(m_form.get(), "QuestionMarkEdit")->setText(QStringLiteral("%"));
    m_dialogs->paths = {good};
    child<QPushButton>(m_form.get(), "BrowseBtn")->click();
    // The refusal clears FileEdit and InfoLabel instead of keeping the earlier good file.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Данный файл не содержит теста для импорта!")});
    QCOMPARE(file->text(), QString());
    QCOMPARE(info->text(), QString());

    // A cancelled dialog changes nothing.
    file->setText(QStringLiteral("typed.txt"));
    // No path is queued again for this click, which the test treats as a cancelled dialog; the
    // typed text must survive it.
    child<QPushButton>(m_form.get(), "BrowseBtn")->click();
    QCOMPARE(file->text(), QStringLiteral("typed.txt"));
}

// Without a title the import is refused, the window stays open and importedTestId is 0; with one
// it imports, hides, accepts and records the new ID.
void TestImportForm::importsAndCloses()
{
    auto* title = child<QLineEdit>(m_form.get(), "TitleEdit");
    auto* file = child<QLineEdit>(m_form.get(), "FileEdit");
    // The path goes straight into the field, without the browse dialog.
    file->setText(kFixtures + QStringLiteral("/survey_utf8bom.txt"));
    child<QRadioButton>(m_form.get(), "SurveyRadio")->click();

    // A refused import keeps the window open with what the user typed.
    child<QPushButton>(m_form.get(), "ImportBtn")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Введите наименование теста.")});
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->importedTestId(), 0);

    title->setText(QStringLiteral("Опрос по обучению"));
    child<QPushButton>(m_form.get(), "ImportBtn")->click();
    // Still one message in total: the successful import adds none to the earlier refusal.
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    const int id = m_form->importedTestId();
    // The survey type is expected to be stored as 3 in TestType.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tests WHERE Title='Опрос по обучению' AND TestType=3")), 1);
    // All seven answers of the fixture are stored under the new test's ID.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Answers WHERE Test_ID=%1").arg(id)), 7);

    // Shown again, the window starts with empty title and file.
    m_form->show();
    QCOMPARE(title->text(), QString());
    QCOMPARE(file->text(), QString());
}

// The import's word on damaged bytes reaches the user of the window, and the import goes through.
void TestImportForm::namesLinesOfBytesThatAreNotUtf8()
{
    QTemporaryDir dir;
    // A Cyrillic file name checks that the warning quotes the name as given.
    const QString path = dir.filePath(QStringLiteral("тест.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("#Столица Франции?\n+Париж\n-Лион\n").toUtf8().replace("Лион", "Ли\xFFон"));
    out.close();

    child<QLineEdit>(m_form.get(), "TitleEdit")->setText(QStringLiteral("Столицы"));
    child<QLineEdit>(m_form.get(), "FileEdit")->setText(path);
    child<QPushButton>(m_form.get(), "ImportBtn")->click();

    QCOMPARE(m_messages->texts(),
             QStringList{"Файл «тест.txt» прочитан в кодировке UTF-8, но в строке 3 есть "
                         "недопустимые для неё байты: они заменены знаком «\uFFFD»."});
    // The caption is "Сообщение", not the one used for refusals.
    QCOMPARE(m_messages->last().caption, QStringLiteral("Сообщение"));
    QVERIFY(!m_form->isVisible());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Answers WHERE Answer='Ли\uFFFDон'")), 1);
}

QTEST_MAIN(TestImportForm)
#include "tst_importform.moc"
