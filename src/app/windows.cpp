#include "app/windows.h"
#include "access/changepassform.h"
#include "administration/tasksmanagerform.h"
#include "administration/usermanagerform.h"
#include "access/currentuser.h"
#include "access/loginform.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "foundation/aboutform.h"
#include "foundation/databasepathform.h"
#include "foundation/startup.h"
#include "platform/system/messages.h"
#include "reports/actionskeeperform.h"
#include "scales/scalemanagerform.h"
#include "testtaking/selecttaskform.h"
#include "testtaking/testform.h"


Windows::Windows() = default;

Windows::~Windows()
{
    delete m_actionsKeeper;
    delete m_scaleManager;
    delete m_tasksManager;
    delete m_userManager;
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
    m_about = new AboutForm;

    // The start-up form's part: find and open the database.
    const Startup::Result db = Startup::connectDatabase();
    if (db.outcome == Startup::Outcome::MissingFile) {
        Messages::show(QStringLiteral("Вескора"), Startup::missingFileMessage(), MessageIcon::None);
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
    connectWindows();
    return true;
}

void Windows::endWithoutUser()
{
    if (m_admin)
        m_admin->endWithoutUser();
}

void Windows::connectWindows()
{
    auto quit = [this] { Q_EMIT quitRequested(); };
    auto about = [this] { m_about->exec(); };

    connect(m_login, &LoginForm::quitRequested, this, quit);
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
    connect(m_admin, &AdminForm::databaseLocationRequested, this, [this] { m_dataBasePath->exec(); });
    connect(m_admin, &AdminForm::userManagerRequested, this, [this] { m_userManager->exec(); });
    connect(m_admin, &AdminForm::tasksManagerRequested, this, [this] { m_tasksManager->exec(); });
    connect(m_admin, &AdminForm::monitoringRequested, this, [this] { m_actionsKeeper->exec(); });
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
