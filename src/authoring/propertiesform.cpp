/*
 * A modal dialog for a test's description and session settings. setProperties fills it from a
 * TestProperties, and properties() builds a new one from the widgets. Apply and Close only accept
 * or reject, so the caller decides what to store after the dialog returns. The two number fields
 * are spin boxes that start at 0. The dialog's eventFilter screens their key presses: digits,
 * arrow keys and navigation keys pass, while Backspace, Delete and other text are swallowed.
 * newNumberField installs that filter, so any further number field should be created through it to
 * be screened the same way.
 */
#include "authoring/propertiesform.h"

#include "foundation/dialogbuttons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Keys that move between controls or close the dialog still work inside a number field.
bool isNavigationKey(int key)
{
    // Tab, Return and Escape carry text such as "\t" or "\r". Without this list the digit test in
    // eventFilter would swallow them, and focus changes and closing would stop working inside a
    // number field.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

PropertiesForm::PropertiesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertiesForm"));
    setWindowTitle(QStringLiteral("Свойства теста"));
    setModal(true);

    auto* descriptionCaption = new QLabel(QStringLiteral("Описание:"), this);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("DescriptionEdit"));
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves focus instead of inserting a tab character, so the keyboard can leave the
    // description.
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(90);
    descriptionCaption->setBuddy(m_description);

    auto* session = new QGroupBox(QStringLiteral("Сеанс тестирования"), this);
    session->setObjectName(QStringLiteral("SessionGroup"));
    auto check = [session](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, session);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_randomQuestions =
        check("RandomQuestionsCheck", QStringLiteral("Случайный порядок следования вопросов"));
    m_randomAnswers =
        check("RandomAnswersCheck", QStringLiteral("Случайный порядок отображения вариантов ответов"));
    m_multiAnswer = check("MultiAnswerCheck",
                          QStringLiteral("Разрешить указание нескольких правильных вариантов ответов"));
    // Up to 1440 minutes, which is 24 hours.
    m_timeLimit = newNumberField("TimeLimitEdit", 1440);
    // Up to 5000 questions; by its label, 0 means every question.
    m_needQuestions = newNumberField("NeedQuestionsEdit", 5000);

    auto* numbers = new QGridLayout;
    auto numberRow = [&](int row, const QString& caption, QSpinBox* field, const QString& unit) {
        auto* label = new QLabel(caption, session);
        label->setBuddy(field);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(field, row, 1);
        numbers->addWidget(new QLabel(unit, session), row, 2);
    };
    numberRow(0, QStringLiteral("Ограничение времени на прохождение:"), m_timeLimit, QStringLiteral("мин."));
    numberRow(1, QStringLiteral("Количество вопросов при тестировании:"), m_needQuestions,
              QStringLiteral("шт. (0 — все вопросы)"));
    // An empty fourth column absorbs the extra width, so the fields and their units stay packed on
    // the left.
    numbers->setColumnStretch(3, 1);

    auto* sessionLayout = new QVBoxLayout(session);
    sessionLayout->addWidget(m_randomQuestions);
    sessionLayout->addWidget(m_randomAnswers);
    sessionLayout->addWidget(m_multiAnswer);
    sessionLayout->addLayout(numbers);

    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    m_apply->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    // Apply only closes with Accepted; nothing is saved inside the dialog.
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = confirmCancelRow(this, m_apply, close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(descriptionCaption);
    layout->addWidget(m_description);
    layout->addWidget(session);
    layout->addWidget(buttons);
    // The dialog keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QSpinBox* PropertiesForm::newNumberField(const char* objectName, int maximum)
{
    auto* field = new QSpinBox(this);
    field->setObjectName(QLatin1String(objectName));
    // The range is set before the value, so the 0 is never clamped.
    field->setRange(0, maximum);
    field->setValue(0);
    field->setMinimumWidth(70);
    // The spin box takes the keys itself and hands them straight to its line edit, which therefore
    // never sees them through the event loop: the keyboard is screened here.
    field->installEventFilter(this);
    return field;
}

void PropertiesForm::setProperties(const TestProperties& properties)
{
    m_description->setPlainText(properties.description);
    m_randomQuestions->setChecked(properties.randomQuestions);
    m_randomAnswers->setChecked(properties.randomAnswers);
    m_multiAnswer->setChecked(properties.multiAnswer);
    // QSpinBox clamps values into its range. A stored limit of 2000 shows as 1440, and
    // properties() then returns 1440.
    m_timeLimit->setValue(properties.timeLimit);
    m_needQuestions->setValue(properties.needQuestions);
}

TestProperties PropertiesForm::properties() const
{
    TestProperties result;
    result.description = m_description->toPlainText();
    result.randomQuestions = m_randomQuestions->isChecked();
    result.randomAnswers = m_randomAnswers->isChecked();
    result.multiAnswer = m_multiAnswer->isChecked();
    result.timeLimit = m_timeLimit->value();
    result.needQuestions = m_needQuestions->value();
    return result;
}

void PropertiesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to Apply, so Enter applies at once, with no need to click.
    m_apply->setFocus();
}

bool PropertiesForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the spin boxes themselves, so only their own key presses are
    // screened here.
    if ((watched == m_timeLimit || watched == m_needQuestions) && event->type() == QEvent::KeyPress) {
        // Only digits are typed into a number; nothing is erased from the keyboard, so the field
        // is never left empty. The arrow keys carry no text and still step the value.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            return true;
        const QString text = key->text();
        // Exactly one character from '0' to '9'. For example, '-' and '.' are refused, while keys
        // with empty text, such as arrows and modifiers, go on to the spin box.
        const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
        if (!text.isEmpty() && !digit && !isNavigationKey(key->key()))
            return true;
    }
    // Every other event, and any key that got through, is handled as usual.
    return QDialog::eventFilter(watched, event);
}
