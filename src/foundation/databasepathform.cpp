/*
 * A dialog for choosing the database as a file or as a PostgreSQL server address. Two radio
 * buttons decide which fields are enabled. Each time the dialog appears, showEvent refills both
 * fields from the settings, selects the server choice when an address is stored, and disables
 * Apply until something changes. Apply passes the chosen path or address, together with
 * m_beforeSwitch, to DatabaseLocation and closes the dialog only when the switch succeeded. The
 * check button only tests the server and reports the result.
 */
#include "foundation/databasepathform.h"
#include "foundation/databaselocation.h"
#include "foundation/dialogbuttons.h"
#include "platform/system/filedialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

DataBasePathForm::DataBasePathForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataBasePathForm"));
    setWindowTitle(QStringLiteral("Расположение базы данных"));
    setModal(true);

    m_fileChoice = new QRadioButton(QStringLiteral("Файл базы данных"), this);
    m_fileChoice->setObjectName(QStringLiteral("FileRadio"));
    auto* label = new QLabel(QStringLiteral("Путь к базе данных:"), this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("PathEdit"));
    m_path->setMinimumWidth(420);
    label->setBuddy(m_path);
    m_browse = new QPushButton(QStringLiteral("Обзор"), this);
    m_browse->setObjectName(QStringLiteral("BrowseBtn"));
    // With auto-default off, Enter keeps pressing Apply, the one default button, rather than the
    // focused button.
    m_browse->setAutoDefault(false);

    m_serverChoice = new QRadioButton(QStringLiteral("Сервер PostgreSQL"), this);
    m_serverChoice->setObjectName(QStringLiteral("ServerRadio"));
    auto* serverLabel = new QLabel(QStringLiteral("Адрес сервера:"), this);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("ServerEdit"));
    m_server->setPlaceholderText(QStringLiteral("postgresql://пользователь:пароль@сервер:5432/база"));
    serverLabel->setBuddy(m_server);
    m_check = new QPushButton(QStringLiteral("Проверить подключение"), this);
    m_check->setObjectName(QStringLiteral("CheckBtn"));
    m_check->setAutoDefault(false);

    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    m_apply->setDefault(true);
    auto* closeBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    closeBtn->setAutoDefault(false);
    m_default = new QPushButton(QStringLiteral("По умолчанию"), this);
    m_default->setObjectName(QStringLiteral("DefaultBtn"));
    m_default->setAutoDefault(false);

    // Any edit, or a change of choice, enables Apply again after showEvent disabled it.
    auto enableApply = [this] { m_apply->setEnabled(true); };
    connect(m_path, &QLineEdit::textChanged, this, enableApply);
    connect(m_server, &QLineEdit::textChanged, this, enableApply);
    // Only the file button's toggled is connected. The two radio buttons share a parent and are
    // therefore auto-exclusive, so choosing the server also toggles this one and runs showChoice.
    connect(m_fileChoice, &QRadioButton::toggled, this, [this, enableApply] {
        showChoice();
        enableApply();
    });
    connect(m_browse, &QPushButton::clicked, this, &DataBasePathForm::browse);
    connect(m_default, &QPushButton::clicked, this, &DataBasePathForm::useDefault);
    connect(m_check, &QPushButton::clicked, this, &DataBasePathForm::checkServer);
    connect(m_apply, &QPushButton::clicked, this, &DataBasePathForm::applyPath);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The fields sit under their choice, indented as its text is.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                       + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    auto* choices = new QGridLayout;
    choices->setColumnMinimumWidth(0, indent);
    choices->setColumnStretch(1, 1);
    choices->addWidget(m_fileChoice, 0, 0, 1, 3);
    choices->addWidget(label, 1, 1, 1, 2);
    choices->addWidget(m_path, 2, 1);
    choices->addWidget(m_browse, 2, 2);
    // The empty row 3, 8 pixels high, separates the two choices.
    choices->setRowMinimumHeight(3, 8);
    choices->addWidget(m_serverChoice, 4, 0, 1, 3);
    choices->addWidget(serverLabel, 5, 1, 1, 2);
    choices->addWidget(m_server, 6, 1);
    choices->addWidget(m_check, 6, 2);

    auto* buttons = confirmCancelRow(this, m_apply, closeBtn);
    buttons->addButton(m_default, QDialogButtonBox::ResetRole); // on the left, apart from the two

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> tabOrder = {m_fileChoice, m_path,  m_browse, m_serverChoice, m_server,
                                      m_check,      m_apply, closeBtn, m_default};
    // Each widget is chained to the next one, giving the order of the list.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The initial state before the dialog is shown; showEvent sets the real choice.
    m_fileChoice->setChecked(true);
    showChoice();
}

QString DataBasePathForm::browseCaption()
{
    return QStringLiteral("Укажите файл базы данных...");
}

QString DataBasePathForm::browseFilter()
{
    return QStringLiteral("База данных Вескора (*.mdb)");
}

void DataBasePathForm::showChoice()
{
    const bool file = m_fileChoice->isChecked();
    // The default-path button belongs to the file choice, so it is disabled with the other file
    // fields.
    for (QWidget* w : {static_cast<QWidget*>(m_path), static_cast<QWidget*>(m_browse), static_cast<QWidget*>(m_default)})
        w->setEnabled(file);
    m_server->setEnabled(!file);
    m_check->setEnabled(!file);
}

void DataBasePathForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The fields are refilled on every show, so text left in a closed dialog is dropped.
    m_path->setText(DatabaseLocation::initialPath());
    const QString server = DatabaseLocation::initialServer();
    m_server->setText(server);
    (server.isEmpty() ? m_fileChoice : m_serverChoice)->setChecked(true);
    // Apply is disabled after the fields are set, because their change signals would have enabled
    // it.
    m_apply->setEnabled(false);
    (server.isEmpty() ? m_path : m_server)->setFocus();
}

void DataBasePathForm::browse()
{
    // The file dialog starts in the folder of whatever path is typed; relative text is resolved
    // against the current folder.
    const QString folder = QFileInfo(m_path->text()).absolutePath();
    const QString chosen = FileDialogs::openFileName(browseCaption(), folder, browseFilter());
    // A cancelled dialog returns an empty string and leaves the field unchanged.
    if (!chosen.isEmpty())
        m_path->setText(QFileInfo(chosen).absoluteFilePath());
}

void DataBasePathForm::useDefault()
{
    m_path->setText(DatabaseLocation::defaultPath());
}

void DataBasePathForm::checkServer()
{
    QString problem;
    {
        // A server far away may take seconds to answer or to give up.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, even if serverProblem throws, so the
        // report below appears with the normal cursor.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        problem = DatabaseLocation::serverProblem(m_server->text());
    }
    DatabaseLocation::reportCheck(problem);
}

void DataBasePathForm::applyPath()
{
    // With an empty m_beforeSwitch the switch runs without that step, since switchTo calls it only
    // when it is set.
    const bool switched = m_fileChoice->isChecked() ? DatabaseLocation::apply(m_path->text(), m_beforeSwitch)
                                                    : DatabaseLocation::applyServer(m_server->text(), m_beforeSwitch);
    // On failure the dialog stays open; DatabaseLocation has already shown the message.
    if (switched)
        accept();
}
