/*
 * Builds one dialog for both creating and editing an account: prepareCreate or prepareEdit sets
 * the mode, title, button text and fields, and that state lasts until the next prepare call. On
 * the default button, account() gathers the fields into a UserAccount normalized by Users, and
 * okClicked hands it to Users::create or Users::update. The dialog closes only when that call
 * returns true; otherwise the typed values stay for correction. The mode also decides where
 * showEvent puts the focus.
 */
#include "administration/usereditform.h"

#include "foundation/dialogbuttons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

UserEditForm::UserEditForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserEditForm"));
    setModal(true);

    auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(260);
        return edit;
    };
    m_username = field("UsernameEdit");
    // Names longer than 50 characters cannot be typed.
    m_username->setMaxLength(50);
    m_login = field("LoginEdit");
    m_password = field("PasswordEdit");
    m_password->setEchoMode(QLineEdit::Password);
    // Every letter of the password shows as an asterisk, whatever the desktop's style prefers.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    auto* fields = new QGridLayout;
    // Each label becomes the buddy of its field, in row order: name, login, password.
    const QList<std::pair<QString, QLineEdit*>> rows = {{QStringLiteral("Имя пользователя:"), m_username},
                                                        {QStringLiteral("Логин:"), m_login},
                                                        {QStringLiteral("Пароль:"), m_password}};
    for (int row = 0; row < rows.size(); ++row) {
        auto* label = new QLabel(rows[row].first, this);
        label->setBuddy(rows[row].second);
        fields->addWidget(label, row, 0);
        fields->addWidget(rows[row].second, row, 1);
    }

    auto* statusGroup = new QGroupBox(QStringLiteral("Статус пользователя"), this);
    statusGroup->setObjectName(QStringLiteral("StatusGroup"));
    // The radio buttons share the group box as parent, so checking one unchecks the others.
    auto radio = [statusGroup](const char* name, const QString& text, const QString& hint) {
        auto* button = new QRadioButton(text, statusGroup);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        return button;
    };
    m_user = radio("UserRadio", QStringLiteral("Обычный пользователь"),
                   QStringLiteral("Прохождение тестов, назначенных администратором"));
    m_advanced = radio("AdvancedUserRadio", QStringLiteral("Продвинутый пользователь"),
                       QStringLiteral("Редактирование тестов, просмотр отчетов"));
    m_administrator = radio("AdministratorRadio", QStringLiteral("Администратор"),
                            QStringLiteral("Управление пользователями и заданиями"));
    auto* statusLayout = new QVBoxLayout(statusGroup);
    statusLayout->addWidget(m_user);
    statusLayout->addWidget(m_advanced);
    statusLayout->addWidget(m_administrator);

    // The text is set by the prepare calls, one text per mode.
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &UserEditForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = confirmCancelRow(this, m_ok, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(statusGroup);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Starts in create mode with an empty name list, so a dialog shown without a prepare call
    // still has a title and button text.
    prepareCreate({});
}

void UserEditForm::prepareCreate(const QStringList& listedNames)
{
    m_mode = Mode::Create;
    m_editedId = 0;
    m_listedNames = listedNames;
    setWindowTitle(QStringLiteral("Создание пользователя"));
    m_ok->setText(QStringLiteral("Создать"));
    m_username->clear();
    m_login->clear();
    m_password->clear();
    // The hint and tooltip that edit mode sets are removed, since a new account has no password to
    // keep.
    m_password->setPlaceholderText({});
    m_password->setToolTip({});
    m_user->setChecked(true);
}

void UserEditForm::prepareEdit(const UserAccount& account)
{
    m_mode = Mode::Edit;
    m_editedId = account.id;
    // The name list of create mode is not carried into an edit.
    m_listedNames.clear();
    setWindowTitle(QStringLiteral("Редактирование пользователя"));
    m_ok->setText(QStringLiteral("Сохранить"));
    m_username->setText(account.username);
    m_login->setText(account.login);
    // Only a hash of the password is stored: the field starts empty and keeps it unless typed in.
    m_password->clear();
    m_password->setPlaceholderText(QStringLiteral("Без изменений"));
    m_password->setToolTip(
        QStringLiteral("Пустое поле оставляет прежний пароль; введенный пароль заменит его."));
    // Ordinary user is the fallback: any status other than Advanced or Administrator leaves this
    // button checked.
    m_user->setChecked(true);
    if (account.status == AccountStatus::Advanced)
        m_advanced->setChecked(true);
    else if (account.status == AccountStatus::Administrator)
        m_administrator->setChecked(true);
}

UserAccount UserEditForm::account() const
{
    // As it will be stored, so that the user list shows the name the way the database holds it.
    UserAccount result;
    // Create mode reports ID 0 whatever the last edit left in m_editedId.
    result.id = m_mode == Mode::Edit ? m_editedId : 0;
    result.username = m_username->text();
    result.login = m_login->text();
    result.password = m_password->text();
    // Administrator is checked first, then Advanced; with neither checked, the status is User.
    result.status = m_administrator->isChecked() ? AccountStatus::Administrator
                    : m_advanced->isChecked()    ? AccountStatus::Advanced
                                                 : AccountStatus::User;
    return Users::normalized(result);
}

void UserEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A new account starts with its name; an edited one is usually saved as it stands.
    if (m_mode == Mode::Create)
        m_username->setFocus();
    else
        m_ok->setFocus();
}

void UserEditForm::okClicked()
{
    const UserAccount values = account();
    // Create also gets the names passed to prepareCreate; when either call returns false the
    // dialog stays open with the values as typed.
    const bool saved = m_mode == Mode::Create ? Users::create(values, m_listedNames) : Users::update(values);
    if (saved)
        accept();
}
