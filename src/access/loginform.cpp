/*
 * The program's login window. It lays out the logo, the login and password fields, a hidden notice
 * line and two web links. On Вход it hands the typed texts to Login::logIn, emits the signal for
 * the returned route and hides. Each showing that is not a restore from the task bar empties the
 * fields and the current user's profile. Once the event loop has turned, it runs the first-run
 * window, which can prefill the fields or ask to quit. Отмена, Esc and closing the window all emit
 * quitRequested.
 */
#include "access/loginform.h"
#include "access/currentuser.h"
#include "foundation/demowelcomeform.h"
#include "foundation/firstrun.h"
#include "foundation/linklabel.h"
#include "foundation/logowidget.h"
#include "foundation/productinfo.h"
#include "platform/system/opener.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a label that opens url with the system's handler when clicked; the lambda keeps only the
// pointer, so url must outlive the label.
LinkLabel* webLink(const QString& caption, const QString& hint, const char* url, QWidget* parent)
{
    auto* link = new LinkLabel(caption, parent);
    link->setHoverColor(QColor(0, 0, 160));
    link->setToolTip(hint);
    // The connection's context is parent, so it ends when parent is destroyed.
    QObject::connect(link, &LinkLabel::clicked, parent, [url] { Opener::open(QUrl(QLatin1String(url))); });
    return link;
}

} // namespace

LoginForm::LoginForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Вескора"));
    setWindowIcon(LogoWidget::pixmap(64));

    auto* logo = new LogoWidget(72, this);
    logo->setObjectName(QStringLiteral("LogoImage"));
    // A click on the logo asks for the about window through this form's own signal.
    connect(logo, &LogoWidget::clicked, this, &LoginForm::aboutRequested);

    auto* heading = new QLabel(QStringLiteral("Вход в программу | Авторизация пользователя"), this);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 3);
    hf.setBold(true);
    heading->setFont(hf);

    m_login = new QLineEdit(this);
    m_login->setObjectName(QStringLiteral("LoginEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* loginLabel = new QLabel(QStringLiteral("Логин"), this);
    loginLabel->setBuddy(m_login);
    auto* passwordLabel = new QLabel(QStringLiteral("Пароль"), this);
    passwordLabel->setBuddy(m_password);

    auto* enter = new QPushButton(QStringLiteral("Вход"), this);
    enter->setObjectName(QStringLiteral("LoginBtn"));
    enter->setDefault(true);
    enter->setFocusPolicy(Qt::ClickFocus); // Tab moves between the two fields only
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Only Вход is the default button, so Enter in either field logs in.
    cancel->setAutoDefault(false);
    cancel->setFocusPolicy(Qt::ClickFocus);
    connect(enter, &QPushButton::clicked, this, &LoginForm::logIn);
    connect(cancel, &QPushButton::clicked, this, &LoginForm::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(loginLabel, 0, 0);
    fields->addWidget(m_login, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    fields->setColumnMinimumWidth(1, 220);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    // Plain text, so a notice is shown literally even when it contains markup characters.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setMaximumWidth(360);
    m_notice->setStyleSheet(QStringLiteral("color: #A00000;"));
    // Hidden until setNotice gives it non-empty text.
    m_notice->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(heading);
    right->addSpacing(10);
    right->addLayout(fields);
    right->addWidget(m_notice);
    right->addSpacing(6);
    right->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(right, 1);

    auto* siteCaption = new QLabel(QStringLiteral("Сайт программы:"), this);
    auto* links = new QHBoxLayout;
    links->addWidget(siteCaption);
    auto* site = webLink(QLatin1String(ProductInfo::siteLabel), QStringLiteral("Сайт программы"),
                         ProductInfo::siteUrl, this);
    site->setObjectName(QStringLiteral("SiteLink"));
    links->addWidget(site);
    links->addStretch();
    auto* developer = webLink(QString::fromUtf8(ProductInfo::developerLabel), QStringLiteral("Сайт разработчика"),
                              ProductInfo::developerUrl, this);
    developer->setObjectName(QStringLiteral("DeveloperLink"));
    links->addWidget(developer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(links);
    // The window takes its layout's size, so showing or hiding the notice line grows or shrinks
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills the whole window with a top-to-bottom gradient from white to light blue, then lets the
// dialog paint its own parts over it.
void LoginForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(206, 222, 242));
    p.fillRect(rect(), g);
    QDialog::paintEvent(event);
}

void LoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the login field on every showing, a restore from the task bar included.
    m_login->setFocus();
    // Restored from the task bar, the window keeps what is typed in it.
    if (event->spontaneous())
        return;
    // Every showing greets the next user with empty fields: a password never waits here for
    // the next person. The first run's prefill serves only the showing it was made in.
    m_prefilled = false;
    m_login->clear();
    m_password->clear();
    // Username and status are dropped; the ID and login of the last account stay until the next
    // login replaces them.
    clearCurrentUserProfile();
    // Let the window appear before the first-run window is put in front of it.
    QTimer::singleShot(0, this, [this] {
        // Skipped when the window was hidden again before the queued call ran.
        if (isVisible())
            runFirstRunCheck();
    });
}

void LoginForm::runFirstRunCheck()
{
    // Without a first run the fields stay empty and the form is not marked prefilled.
    if (!FirstRun::isNeeded())
        return;
    DemoWelcomeForm welcome(this);
    connect(&welcome, &DemoWelcomeForm::aboutRequested, this, &LoginForm::aboutRequested);
    // Blocks until the welcome window closes.
    welcome.exec();
    // The fields take the welcome window's login and password however it was closed, and the form
    // counts as prefilled until the next showing.
    m_login->setText(welcome.login());
    m_password->setText(welcome.password());
    m_prefilled = true;
    // Quitting is asked only after the fields were filled, so the form's state is complete
    // whatever the receiver does.
    if (welcome.quitRequested())
        Q_EMIT quitRequested();
}

void LoginForm::setNotice(const QString& text)
{
    m_notice->setText(text);
    // An empty text hides the line, so setNotice({}) removes a notice entirely.
    m_notice->setVisible(!text.isEmpty());
}

QString LoginForm::notice() const
{
    return m_notice->text();
}

void LoginForm::logIn()
{
    // A check that returns false ends the attempt with the fields untouched; with no check set,
    // the login goes ahead.
    if (m_beforeLogIn && !m_beforeLogIn())
        return;
    const LoginRoute route = Login::logIn(m_login->text(), m_password->text());
    switch (route) {
    // Refused: Login::logIn already showed its message, and the window stays open with the fields
    // as typed.
    case LoginRoute::None:
        return;
    case LoginRoute::User:
        // Each successful route clears the notice that explained an earlier return to this window.
        setNotice({});
        Q_EMIT userLoggedIn();
        break;
    case LoginRoute::AdvancedUser:
        setNotice({});
        Q_EMIT editorLoggedIn(false);
        break;
    case LoginRoute::Administrator:
        setNotice({});
        Q_EMIT editorLoggedIn(true);
        break;
    }
    // Reached only on a successful route; the next showing empties the fields again.
    hide();
}

// Replaces QDialog::reject without calling it: the dialog only hides and asks the program to quit,
// and no Rejected result is set.
void LoginForm::reject()
{
    // "Отмена" and Esc: closing the main window ends the program.
    hide();
    Q_EMIT quitRequested();
}

void LoginForm::closeEvent(QCloseEvent* event)
{
    // The close is always let through; ending the program is left to the receiver of
    // quitRequested.
    event->accept();
    Q_EMIT quitRequested();
}
