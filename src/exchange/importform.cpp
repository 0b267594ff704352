/*
 * A modal dialog that gathers a new test's title, its type, three one-character service marks and
 * a source file, and passes them to TestImport::import. Checking a type button refills the second
 * and third marks and their captions with that type's defaults, and hides the third row for a
 * survey. Choosing a file through Обзор reads it at once and counts its question lines with the
 * marks then in the fields, so a file with none is turned away before any import. Each showing
 * clears the title, the file and the last imported ID. importClicked stores the new ID and
 * accepts, so importedTestId is meant to be read after the dialog closes accepted.
 */
#include "exchange/importform.h"
#include "exchange/testimport.h"
#include "foundation/dialogbuttons.h"
#include "platform/office/readerror.h"
#include "platform/system/filedialogs.h"
#include "platform/system/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One mark field: a length of 1 keeps each mark to the single QChar that Marks holds per role.
QLineEdit* markField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(1);
    field->setFixedWidth(32);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// An empty field gives a null QChar, which Marks treats as an empty mark that matches no line.
QChar markOf(const QLineEdit* field)
{
    return field->text().isEmpty() ? QChar() : field->text().front();
}

} // namespace

ImportForm::ImportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Импорт теста"));
    setModal(true);

    auto* requirements = new QLabel(
        QStringLiteral("<b>Требования:</b> Входной файл с тестом должен содержать строки, поочередно представляющие "
                       "собой формулировки вопросов и варианты ответов на них. Каждая строка должна начинаться со "
                       "служебного символа, который выступает в качестве идентификатора строки. Ниже можно "
                       "определить значения этих служебных символов."),
        this);
    requirements->setObjectName(QStringLiteral("RequirementsLabel"));
    requirements->setWordWrap(true);
    requirements->setAlignment(Qt::AlignJustify);
    // With word wrap on, the width cap keeps the long text from stretching the fixed-size dialog.
    requirements->setMaximumWidth(420);

    auto* titleCaption = new QLabel(QStringLiteral("Наименование:"), this);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QStringLiteral("TitleEdit"));
    // The import still checks the title with NameLength::fits; this cap only bounds typing.
    m_titleEdit->setMaxLength(255);
    titleCaption->setBuddy(m_titleEdit);

    auto* types = new QGroupBox(QStringLiteral("Вид"), this);
    types->setObjectName(QStringLiteral("TypeGroup"));
    // Each button reloads the defaults only when it becomes checked. The button losing the check
    // also emits toggled with false, which the test skips, so one change of type refills the marks
    // once.
    auto radio = [this, types](const char* name, TestType type) {
        auto* button = new QRadioButton(testTypeName(type), types);
        button->setObjectName(QLatin1String(name));
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                setDefaultMarks();
        });
        return button;
    };
    m_attestation = radio("AttestationRadio", TestType::Attestation);
    m_scored = radio("ScoredRadio", TestType::Scored);
    m_survey = radio("SurveyRadio", TestType::Survey);
    auto* typeLayout = new QVBoxLayout(types);
    typeLayout->addWidget(m_attestation);
    typeLayout->addWidget(m_scored);
    typeLayout->addWidget(m_survey);

    auto* marksGroup = new QGroupBox(QStringLiteral("Идентификаторы строк"), this);
    m_questionMark = markField(marksGroup, "QuestionMarkEdit");
    // setDefaultMarks sets only the second and third fields, so a question mark the user changes
    // survives a change of type.
    m_questionMark->setText(QStringLiteral("#"));
    m_secondMark = markField(marksGroup, "SecondMarkEdit");
    m_thirdMark = markField(marksGroup, "ThirdMarkEdit");
    m_secondLabel = new QLabel(marksGroup);
    m_secondLabel->setObjectName(QStringLiteral("SecondMarkLabel"));
    m_thirdLabel = new QLabel(marksGroup);
    m_thirdLabel->setObjectName(QStringLiteral("ThirdMarkLabel"));
    auto* defaults = new QPushButton(QStringLiteral("По умолчанию"), marksGroup);
    defaults->setObjectName(QStringLiteral("DefaultsBtn"));
    // Without this the button would become the one Enter presses while it has focus; with it,
    // Enter keeps going to Импортировать, the default at 288.
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &ImportForm::setDefaultMarks);
    auto* marksLayout = new QGridLayout(marksGroup);
    marksLayout->addWidget(m_questionMark, 0, 0);
    marksLayout->addWidget(new QLabel(QStringLiteral("Формулировка вопроса"), marksGroup), 0, 1);
    marksLayout->addWidget(m_secondMark, 1, 0);
    marksLayout->addWidget(m_secondLabel, 1, 1);
    marksLayout->addWidget(m_thirdMark, 2, 0);
    marksLayout->addWidget(m_thirdLabel, 2, 1);
    marksLayout->addWidget(defaults, 3, 0, 1, 2, Qt::AlignRight);

    auto* fileCaption = new QLabel(QStringLiteral("Входной файл с тестом:"), this);
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("FileEdit"));
    m_fileEdit->setMaxLength(255);
    fileCaption->setBuddy(m_fileEdit);
    auto* browseButton = new QPushButton(QStringLiteral("Обзор"), this);
    browseButton->setObjectName(QStringLiteral("BrowseBtn"));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &ImportForm::browse);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("InfoLabel"));
    // Only an emptied path clears the count line. showEvent's clear and browse's rejection both
    // empty the field and reach this.
    connect(m_fileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            m_info->clear();
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(browseButton);

    auto* importButton = new QPushButton(QStringLiteral("Импортировать"), this);
    importButton->setObjectName(QStringLiteral("ImportBtn"));
    importButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(importButton, &QPushButton::clicked, this, &ImportForm::importClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(requirements);
    layout->addWidget(titleCaption);
    layout->addWidget(m_titleEdit);
    layout->addWidget(types);
    layout->addWidget(marksGroup);
    layout->addWidget(fileCaption);
    layout->addLayout(fileRow);
    layout->addWidget(m_info);
    layout->addWidget(confirmCancelRow(this, importButton, cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Checked last, after the fields and captions exist, because the toggled handler runs
    // setDefaultMarks, which writes m_secondMark, m_thirdMark and both labels. This fills in "+"
    // and "-" on opening.
    m_attestation->setChecked(true);
}

// Attestation is the fallback when neither of the other buttons is checked.
TestType ImportForm::testType() const
{
    if (m_survey->isChecked())
        return TestType::Survey;
    if (m_scored->isChecked())
        return TestType::Scored;
    return TestType::Attestation;
}

// Whatever is typed now, so marks the user changed override the defaults.
ServiceFormat::Marks ImportForm::marks() const
{
    return {markOf(m_questionMark), markOf(m_secondMark), markOf(m_thirdMark)};
}

// The type and the marks are kept from the last showing; only the title, the file and the ID start
// fresh, so importedTestId reads 0 until a new import is accepted.
void ImportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_importedTestId = 0;
    m_titleEdit->clear();
    m_fileEdit->clear();
    m_titleEdit->setFocus();
}

// The defaults come from ServiceFormat::Marks::defaults for the checked type: for Scored the
// fields get "[" and "]", and for Survey "*" and an empty third, since that default's third mark
// is null.
void ImportForm::setDefaultMarks()
{
    const TestType type = testType();
    const ServiceFormat::Marks marks = ServiceFormat::Marks::defaults(type);
    m_secondMark->setText(marks.second.isNull() ? QString() : QString(marks.second));
    m_thirdMark->setText(marks.third.isNull() ? QString() : QString(marks.third));
    switch (type) {
    case TestType::Attestation:
        m_secondLabel->setText(QStringLiteral("Правильный вариант ответа"));
        m_thirdLabel->setText(QStringLiteral("Неправильный вариант ответа"));
        break;
    case TestType::Scored:
        m_secondLabel->setText(QStringLiteral("Открывающая скобка для указания балла"));
        m_thirdLabel->setText(QStringLiteral("Закрывающая скобка для указания балла"));
        break;
    case TestType::Survey:
        m_secondLabel->setText(QStringLiteral("Вариант ответа"));
        m_thirdLabel->clear();
        break;
    }
    // A survey has no third role; ServiceFormat::parse never reads the third mark for it, so the
    // row is hidden.
    m_thirdMark->setVisible(type != TestType::Survey);
    m_thirdLabel->setVisible(type != TestType::Survey);
}

void ImportForm::browse()
{
    const QString text = QStringLiteral("Текстовый файл (*.txt)");
    const QString document = QStringLiteral("Документ Word (*.docx *.odt *.doc)");
    const QString sheet = QStringLiteral("Книга Excel (*.xlsx *.ods *.xls)");
    // The kind the menu item chose comes first, so the dialog starts with it.
    const QStringList filters = m_kind == Kind::Sheet      ? QStringList{sheet, text, document}
                                : m_kind == Kind::Document ? QStringList{document, text, sheet}
                                                           : QStringList{text, document, sheet};
    // An empty path means the dialog was cancelled, and the current file is left as it was.
    const QString path = FileDialogs::openFileName(QStringLiteral("Импортировать тест"), QString(),
                                                   filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // The count uses the marks at this moment; changing them afterwards does not recount. For
    // example, a file with 12 lines starting with "#" shows "Файл содержит 12 вопрос(а,ов).".
    m_fileEdit->setText(path);
    int count = 0;
    try {
        count = TestImport::questionCount(TestImport::fileLines(path), marks());
    } catch (const ReadError& e) {
        // The path is dropped so the field does not keep a file that could not be read.
        m_fileEdit->clear();
        Messages::error(e.message());
        return;
    }
    if (count > 0) {
        m_info->setText(QStringLiteral("Файл содержит %1 вопрос(а,ов).").arg(count));
        return;
    }
    // Zero also comes from an empty question field, because questionCount gives 0 for a null
    // question mark. So with that field empty, every file is turned away here.
    m_fileEdit->clear();
    Messages::error(QStringLiteral("Данный файл не содержит теста для импорта!"));
}

// TestImport::import shows its own message and gives 0 on any failed check, and the dialog stays
// open for a correction. The path is the field's text, so one typed by hand is not counted first
// as browse does.
void ImportForm::importClicked()
{
    const int id = TestImport::import(m_titleEdit->text(), testType(), marks(), m_fileEdit->text());
    if (id == 0)
        return;
    m_importedTestId = id;
    accept();
}
