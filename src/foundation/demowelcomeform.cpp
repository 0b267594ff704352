/*
 * Builds the modal first-run dialog that asks for the main administrator's login and password and
 * passes them to FirstRun::createMainAdministrator. Every way out goes through done(). The create
 * button, Enter and Esc go through createAndContinue(), while the title bar's close calls done()
 * directly with Rejected. done() marks the dialog closed, so quitRequested() is true only when no
 * account was created. It then shows the reminder message in every case.
 */
#include "foundation/demowelcomeform.h"
#include "foundation/firstrun.h"
#include "foundation/logowidget.h"
#include "foundation/productinfo.h"
#include "platform/system/messages.h"
#include "platform/system/opener.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DemoWelcomeForm::DemoWelcomeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemoWelcomeForm"));
    setWindowTitle(QStringLiteral("Вескора — Первый запуск"));
    setModal(true);

    auto* logo = new LogoWidget(64, this);
    logo->setObjectName(QStringLiteral("LogoImage"));
    // A click on the logo is passed on as aboutRequested(), so this dialog never opens the About
    // window itself.
    connect(logo, &LogoWidget::clicked, this, &DemoWelcomeForm::aboutRequested);

    auto* welcome = new QLabel(QStringLiteral("Добро пожаловать!"), this);
    QFont big = welcome->font();
    // Six points above the inherited size, so the greeting stands out over the bold line below it.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    welcome->setFont(big);
    auto* firstRun = new QLabel(QStringLiteral("Первый запуск"), this);
    QFont bold = firstRun->font();
    bold.setBold(true);
    firstRun->setFont(bold);

    auto* heading = new QVBoxLayout;
    heading->addWidget(welcome);
    heading->addWidget(firstRun);
    auto* top = new QHBoxLayout;
    top->addWidget(logo);
    top->addSpacing(10);
    top->addLayout(heading, 1);

    auto* prompt = new QLabel(QStringLiteral("Создайте учетную запись главного администратора: <font color=\"red\">*</font>"), this);

    m_login = new QLineEdit(QStringLiteral("admin"), this);
    m_login->setObjectName(QStringLiteral("LoginEdit"));
    m_login->setToolTip(QStringLiteral("Введите логин входа в программу с полномочиями администратора"));
    // Both fields start filled, the login with "admin" and the password with defaultPassword(), so
    // pressing Enter alone can create the account.
    m_password = new QLineEdit(defaultPassword(), this);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setToolTip(QStringLiteral("Рекомендуется использовать пароль длиною не менее 6 символов"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Логин:"), m_login);
    form->addRow(QStringLiteral("Пароль:"), m_password);

    auto* thanks = new QLabel(QStringLiteral("Спасибо за проявленный интерес к программе! "
                                             "Успешного ознакомления с программой."), this);
    thanks->setWordWrap(true);

    auto* site = new QLabel(QStringLiteral("Сайт программы: <a href=\"%1\">%2</a>")
                                .arg(QLatin1String(ProductInfo::siteUrl), QLatin1String(ProductInfo::siteLabel)),
                            this);
    site->setObjectName(QStringLiteral("SiteLink"));
    // Activated links go to Opener, so the desktop's opener handles the site address.
    connect(site, &QLabel::linkActivated, this, [](const QString& url) { Opener::open(QUrl(url)); });

    m_create = new QPushButton(QStringLiteral("Создать и далее"), this);
    m_create->setObjectName(QStringLiteral("CreateBtn"));
    // Default and auto-default, so Enter in either field presses this button.
    m_create->setDefault(true);
    m_create->setAutoDefault(true);
    connect(m_create, &QPushButton::clicked, this, &DemoWelcomeForm::createAndContinue);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(site);
    bottom->addStretch();
    bottom->addWidget(m_create);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(thanks);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    // With a fixed-size constraint the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString DemoWelcomeForm::login() const
{
    return m_login->text();
}

QString DemoWelcomeForm::password() const
{
    return m_password->text();
}

QString DemoWelcomeForm::reminderText()
{
    return QStringLiteral("Запомните логин и пароль главного администратора!");
}

QString DemoWelcomeForm::defaultPassword()
{
    return QStringLiteral("pass");
}

void DemoWelcomeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The login field takes the focus on every show, and placeCaret() then drops any selection.
    m_login->setFocus();
    placeCaret();
}

bool DemoWelcomeForm::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Activation gives the field a selection; the caret belongs at the end of the login.
    if (event->type() == QEvent::WindowActivate)
        placeCaret();
    return handled;
}

void DemoWelcomeForm::placeCaret()
{
    m_login->deselect();
    // Puts the caret at the end of the text, e.g. at position 5 after "admin", with nothing
    // selected, so typing appends instead of replacing.
    m_login->setCursorPosition(int(m_login->text().size()));
}

void DemoWelcomeForm::createAndContinue()
{
    // An empty login leaves the dialog open and writes nothing.
    if (m_login->text().isEmpty())
        return;
    // A refused login also keeps the dialog open, so the user can edit it and press again.
    if (!FirstRun::createMainAdministrator(m_login->text(), m_password->text()))
        return;
    // Set before done(), so quitRequested() is already false when done() marks the dialog closed.
    m_created = true;
    done(QDialog::Accepted);
}

void DemoWelcomeForm::reject()
{
    // Esc presses "Создать и далее" like Enter does.
    createAndContinue();
}

void DemoWelcomeForm::closeEvent(QCloseEvent* event)
{
    // The title bar's close: leave without an account (QDialog would call reject()).
    event->ignore();
    // Ignoring the event stops Qt from closing the window on its own. done(Rejected) then closes
    // it without going through reject(), which would try to create the account. The isVisible()
    // check skips a close event for a dialog that is already hidden.
    if (isVisible())
        done(QDialog::Rejected);
}

void DemoWelcomeForm::done(int result)
{
    // Set on every way out, accepted or rejected, and combined with m_created by quitRequested().
    m_closed = true;
    QDialog::done(result);
    // Shown after the dialog has closed, for either result, including a close by the title bar.
    Messages::show(QStringLiteral("Внимание!"), reminderText(), MessageIcon::Information);
}
