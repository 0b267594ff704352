/*
 * A modal dialog that collects a test's title and one of three types, and switches between a
 * create setup and a rename setup. The constructor builds the widgets and ends in prepareCreate,
 * so a new dialog always starts in create mode. prepareRename refills the same widgets and locks
 * the type buttons. OK does not close the dialog by itself: okClicked asks the optional acceptor
 * about title() and testType(), and accepts only on true or when no acceptor is set. Cancel
 * rejects without asking the acceptor.
 */
#include "authoring/edittitleform.h"

#include "foundation/dialogbuttons.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

EditTitleForm::EditTitleForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditTitleForm"));
    setModal(true);

    auto* caption = new QLabel(QStringLiteral("Наименование:"), this);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QStringLiteral("TitleEdit"));
    // Typed or pasted text is cut at 255 characters, so the acceptor never sees a longer title.
    m_titleEdit->setMaxLength(255);
    m_titleEdit->setMinimumWidth(340);
    caption->setBuddy(m_titleEdit);

    auto* types = new QGroupBox(QStringLiteral("Вид"), this);
    types->setObjectName(QStringLiteral("TypeGroup"));
    // Each button is parented to the group box, and Qt's auto-exclusivity works among siblings, so
    // checking one unchecks the other two.
    auto radio = [types](const char* name, const QString& text) {
        auto* button = new QRadioButton(text, types);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_attestation = radio("AttestationRadio", testTypeName(TestType::Attestation));
    m_scored = radio("ScoredRadio", testTypeName(TestType::Scored));
    m_survey = radio("SurveyRadio", testTypeName(TestType::Survey));
    auto* typeLayout = new QVBoxLayout(types);
    typeLayout->addWidget(m_attestation);
    typeLayout->addWidget(m_scored);
    typeLayout->addWidget(m_survey);

    // It has no text here because the text depends on the mode; prepareCreate or prepareRename
    // sets it.
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Cancel never becomes the default button when it has focus, so Enter stays on OK.
    cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &EditTitleForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = confirmCancelRow(this, m_ok, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_titleEdit);
    layout->addWidget(types);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This must come last, because it sets texts on m_ok and the radio buttons, which exist only
    // from this point.
    prepareCreate();
}

void EditTitleForm::prepareCreate()
{
    m_mode = Mode::Create;
    setWindowTitle(QStringLiteral("Создание теста"));
    m_ok->setText(QStringLiteral("Создать"));
    m_titleEdit->clear();
    setTypes(TestType::Attestation, true);
}

void EditTitleForm::prepareRename(const QString& title, std::optional<TestType> type)
{
    m_mode = Mode::Rename;
    setWindowTitle(QStringLiteral("Переименование теста"));
    m_ok->setText(QStringLiteral("Переименовать"));
    m_titleEdit->setText(title);
    // A test keeps its type for life: its answers and keys were made for it.
    setTypes(type, false);
}

void EditTitleForm::setAcceptor(Acceptor acceptor)
{
    m_acceptor = std::move(acceptor);
}

QString EditTitleForm::title() const
{
    return m_titleEdit->text();
}

TestType EditTitleForm::testType() const
{
    // The choice is read from the buttons even while they are disabled, so a rename reports the
    // type it was shown.
    if (m_survey->isChecked())
        return TestType::Survey;
    if (m_scored->isChecked())
        return TestType::Scored;
    return TestType::Attestation;
}

void EditTitleForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus moves to the title on every show, because one instance can serve both a create and a
    // rename.
    m_titleEdit->setFocus();
}

void EditTitleForm::okClicked()
{
    // A refused title stays in the field so the user can correct it.
    if (m_acceptor && !m_acceptor(title(), testType()))
        return;
    accept();
}

void EditTitleForm::setTypes(std::optional<TestType> type, bool enabled)
{
    // An empty optional is unequal to every enumerator, so a missing type falls through to
    // m_attestation, just as a type not named here does.
    QRadioButton* chosen = type == TestType::Survey   ? m_survey
                           : type == TestType::Scored ? m_scored
                                                      : m_attestation;
    chosen->setChecked(true);
    for (QRadioButton* button : {m_attestation, m_scored, m_survey})
        button->setEnabled(enabled);
}
