#include "app/windows.h"
#include "app/busyindicator.h"
#include "access/changepassform.h"
#include "administration/tasksmanagerform.h"
#include "administration/usermanagerform.h"
#include "access/currentuser.h"
#include "access/loginform.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "exchange/importform.h"
#include "exchange/serviceformat.h"
#include "platform/system/filedialogs.h"
#include "foundation/aboutform.h"
#include "foundation/databasepathform.h"
#include "foundation/startup.h"
#include "platform/system/messages.h"
#include "reports/actionskeeperform.h"
#include "reports/resulttableform.h"
#include "reports/resultform.h"
#include "reports/analyseform.h"
#include "reports/statisticform.h"
#include "scales/scalemanagerform.h"
#include "testtaking/selecttaskform.h"
#include "testtaking/testform.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>


Windows::Windows() = default;

Windows::~Windows()
{
    Database::instance().setBusyObserver(nullptr);
    Database::instance().setConnectionLostHandler({});
    delete m_resultTable;
    delete m_results;
    delete m_analyse;
    delete m_statistic;
    delete m_actionsKeeper;
    delete m_scaleManager;
    delete m_tasksManager;
    delete m_userManager;
    delete m_import;
    delete m_dataBasePath;
    delete m_changePass;
    delete m_test;
    delete m_selectTask;
    delete m_about;
    delete m_admin;
    delete m_login;
}

bool Windows::create()
{
    m_login = new LoginForm;
    m_admin = new AdminForm;
    m_scaleManager = new ScaleManagerForm(m_admin);
    m_actionsKeeper = new ActionsKeeperForm(m_admin);
    m_resultTable = new ResultTableForm(m_admin);
    m_results = new ResultForm(m_admin);
    m_statistic = new StatisticForm(m_admin);
    m_analyse = new AnalyseForm(m_admin);
    m_about = new AboutForm;
    m_busy = std::make_unique<BusyIndicator>();
    Database::instance().setBusyObserver(m_busy.get());
    Database::instance().setConnectionLostHandler([this](const QString& reason) {
        // Called from inside the failed statement; the windows change once it has unwound.
        QTimer::singleShot(0, this, [this, reason] { returnToLogin(reason); });
    });

    // The start-up form's part: find and open the database.
    const Startup::Result db = Startup::connectDatabase();
    if (db.outcome == Startup::Outcome::MissingFile) {
        Messages::show(QStringLiteral("Вескора"), Startup::missingFileMessage(), MessageIcon::None);
        return false;
    }
    if (db.outcome == Startup::Outcome::Refused) {
        Messages::show(QStringLiteral("Вескора"), Startup::refusedMessage(db.error), MessageIcon::Error);
        return false;
    }
    // A file that cannot be opened leaves the program running without it; a server out of reach
    // ends it, as there is no file to fall back on.
    if (db.outcome == Startup::Outcome::ServerUnreachable) {
        Messages::error(Startup::refusedMessage(db.error));
        return false;
    }
    if (db.outcome == Startup::Outcome::EngineError)
        Messages::show(QStringLiteral("Вескора"), db.error, MessageIcon::Error);

    m_selectTask = new SelectTaskForm;
    m_test = new TestForm;
    m_userManager = new UserManagerForm(m_admin);
    m_tasksManager = new TasksManagerForm(m_admin);
    m_changePass = new ChangePassForm(m_selectTask);
    m_dataBasePath = new DataBasePathForm(m_admin);
    m_import = new ImportForm(m_admin);
    connectWindows();
    return true;
}

void Windows::returnToLogin(const QString& reason)
{
    // Dialogs working on the lost database close as on "Отмена"; a message box on screen stays
    // for the user to read.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog != m_login && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog))
            dialog->reject();
    }
    // The editor's test and question belong to the lost file: nothing of them is written anywhere.
    if (m_admin->editor()->isTestOpen())
        m_admin->editor()->closeTestAfterSave();
    m_admin->hide();
    m_test->abandonSession(); // the session stays unfinished, as in a program that was ended
    m_selectTask->hide();
    m_login->setNotice(reason);
    m_login->show();
}

bool Windows::reconnectIfNeeded()
{
    if (Database::instance().isConnected())
        return true;
    const Startup::Result db = Startup::connectDatabase();
    switch (db.outcome) {
    case Startup::Outcome::Connected:
        return true;
    case Startup::Outcome::MissingFile:
        Messages::show(QStringLiteral("Вескора"), QStringLiteral("Не найден файл базы данных \"%1\".").arg(db.path),
                       MessageIcon::Error);
        return false;
    case Startup::Outcome::Refused:
    case Startup::Outcome::EngineError:
    case Startup::Outcome::ServerUnreachable:
        Messages::show(QStringLiteral("Вескора"), db.error, MessageIcon::Error);
        return false;
    }
    return false;
}

void Windows::endWithoutUser()
{
    if (m_admin)
        m_admin->endWithoutUser();
}

void Windows::exportWithServiceCharacters()
{
    Editor* editor = m_admin->editor();
    // The question on screen is stored first; the user may choose to stay on it.
    if (!editor->isTestOpen() || editor->saveQuestion() == Editor::SaveOutcome::StayInEditing || !editor->testType())
        return;
    QString proposed = editor->title() + QStringLiteral(".txt");
    proposed.replace(QLatin1Char('/'), QLatin1Char('_')); // a title is no folder path
    // The text file comes first: it is the form an import reads anywhere.
    const QString path =
        FileDialogs::saveFileName(QStringLiteral("Экспортировать тест"), proposed,
                                  QStringLiteral("Текстовый файл (*.txt);;Документ Word (*.docx)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    ServiceFormat::exportTest(editor->testId(), *editor->testType(), path);
}

void Windows::exportForPrinting(TestPrint::Form form)
{
    Editor* editor = m_admin->editor();
    if (!editor->isTestOpen() || editor->saveQuestion() == Editor::SaveOutcome::StayInEditing || !editor->testType())
        return;
    const TestType type = *editor->testType();
    if (!TestPrint::allowed(type, form))
        return;
    m_admin->setQuestionLocked(true);
    // Freed however the export ends, a database error included.
    const auto unlock = qScopeGuard([this] { m_admin->setQuestionLocked(false); });
    const QString path = FileDialogs::saveFileName(
        QStringLiteral("Экспортировать тест"), TestPrint::proposedName(editor->title(), form),
        QStringLiteral("Документ Word (*.docx);;Документ OpenDocument (*.odt);;Документ PDF (*.pdf)"),
        QStringLiteral("docx"));
    if (!path.isEmpty())
        TestPrint::exportTest(editor->testId(), type, form, path);
}

void Windows::importTest(int kind)
{
    Editor* editor = m_admin->editor();
    // The question on screen is stored first; the user may choose to stay on it.
    if (editor->saveQuestion() == Editor::SaveOutcome::StayInEditing)
        return;
    m_import->setKind(static_cast<ImportForm::Kind>(kind));
    if (m_import->exec() == QDialog::Accepted)
        editor->openImportedTest(m_import->importedTestId());
}

void Windows::connectWindows()
{
    auto quit = [this] { Q_EMIT quitRequested(); };
    auto about = [this] { m_about->exec(); };

    connect(m_login, &LoginForm::quitRequested, this, quit);
    // After a lost connection (or none at start-up) the next login looks for the file again.
    m_login->setBeforeLogIn([this] { return reconnectIfNeeded(); });
    connect(m_login, &LoginForm::aboutRequested, this, about);
    connect(m_login, &LoginForm::userLoggedIn, this, [this] {
        m_selectTask->prepareForUser(currentUser().username);
        m_selectTask->show();
    });
    connect(m_login, &LoginForm::editorLoggedIn, this, [this](bool administrator) {
        m_admin->setAdministrator(administrator);
        m_admin->show();
    });

    connect(m_admin, &AdminForm::loggedOut, m_login, &LoginForm::show);
    connect(m_admin, &AdminForm::aboutRequested, this, about);
    connect(m_admin, &AdminForm::exportRequested, this, [this](int kind) {
        if (kind == 2)
            exportWithServiceCharacters();
        else
            exportForPrinting(kind == 0 ? TestPrint::Form::Key : TestPrint::Form::Blank);
    });
    connect(m_admin, &AdminForm::importRequested, this, &Windows::importTest);
    connect(m_admin, &AdminForm::databaseLocationRequested, this, [this] { m_dataBasePath->exec(); });
    // The open test belongs to the old database: it is closed there (its question saved) before
    // the switch, or the switch does not happen when the user chooses to stay in editing.
    m_dataBasePath->setBeforeSwitch([this] { return !m_admin->editor()->isTestOpen() || m_admin->closeTest(); });
    connect(m_admin, &AdminForm::userManagerRequested, this, [this] { m_userManager->exec(); });
    connect(m_admin, &AdminForm::tasksManagerRequested, this, [this] { m_tasksManager->exec(); });
    connect(m_admin, &AdminForm::monitoringRequested, this, [this] { m_actionsKeeper->exec(); });
    connect(m_admin, &AdminForm::summaryTableRequested, this, [this] { m_resultTable->exec(); });
    connect(m_admin, &AdminForm::resultsRequested, this, [this] { m_results->exec(); });
    connect(m_admin, &AdminForm::answerStatisticsRequested, this, [this] { m_statistic->exec(); });
    connect(m_admin, &AdminForm::analysisRequested, this, [this] { m_analyse->exec(); });
    connect(m_admin, &AdminForm::scalesRequested, this, [this] {
        m_scaleManager->setTestId(m_admin->editor()->testId());
        m_scaleManager->exec();
    });

    m_selectTask->setTestForm(m_test);
    connect(m_selectTask, &SelectTaskForm::loggedOut, m_login, &LoginForm::show);
    connect(m_selectTask, &SelectTaskForm::quitRequested, this, quit);
    connect(m_selectTask, &SelectTaskForm::aboutRequested, this, about);
    connect(m_selectTask, &SelectTaskForm::changePasswordRequested, this, [this] { m_changePass->exec(); });
}
