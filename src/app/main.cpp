/*
 * Starts the program in one of two modes. A --create-database command line runs only the database
 * creation under a console QCoreApplication and exits with its status. Any other command line runs
 * the GUI: it sets up language and desktop services, builds Windows, and routes quit requests,
 * termination signals, session logout and shutdown to end the editing session, then shows the
 * login form. Windows is scoped so that it is destroyed before the database connection is closed.
 */
#include "app/application.h"
#include "app/terminationsignals.h"
#include "app/windows.h"

#include "access/loginform.h"
#include "foundation/databasecreation.h"
#include "platform/database/database.h"
#include "platform/office/desktopviewer.h"
#include "platform/system/desktopservices.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// veskora --create-database PATH|postgresql://... [--demo]
int createDatabaseCommand(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("create-database"),
                      QStringLiteral("Создать файл базы данных, или таблицы программы в пустой базе данных "
                                     "сервера PostgreSQL (postgresql://пользователь:пароль@сервер:порт/база)."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Добавить демонстрационные тесты, пользователей и задания.")});
    parser.process(app);
    QTextStream err(stderr);
    const QString path = parser.value(QStringLiteral("create-database"));
    if (path.isEmpty()) {
        err << "Укажите путь к файлу базы данных или адрес сервера PostgreSQL.\n";
        // The exit status is 2 for a missing path, 1 for a creation failure and 0 for success.
        return 2;
    }
    try {
        createDatabase(path, parser.isSet(QStringLiteral("demo")));
    } catch (const DatabaseCreationError& e) {
        err << e.message() << '\n';
        return 1;
    }
    Database::instance().disconnect();
    return 0;
}

bool wantsDatabaseCreation(int argc, char** argv)
{
    // The arguments are scanned by hand because this choice must be made before any application
    // object exists.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--create-database" || arg.startsWith("--create-database="))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (wantsDatabaseCreation(argc, argv))
        return createDatabaseCommand(argc, argv);

    Application app(argc, argv);
    app.setUpLookAndLanguage();
    // Closing the last window does not end the program; quitRequested, a termination signal or the
    // desktop session does.
    app.setQuitOnLastWindowClosed(false);
    installDesktopServices();
    installDesktopViewer();

    // The status stays 1 when windows.create() fails, and then no event loop runs.
    int status = 1;
    {
        Windows windows;
        // The connection is queued, so quit runs only after the code that emitted quitRequested
        // has returned.
        QObject::connect(&windows, &Windows::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        // A termination signal or the desktop's logout ends an editing session as "Выйти" would,
        // without a question, whatever dialog is open. The signal then leaves every event loop at
        // once: quit() would first ask each window to close, and a window may refuse or ask.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &app, [&windows] {
            windows.endWithoutUser();
            QCoreApplication::exit(0);
        });
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &windows, [&windows] { windows.endWithoutUser(); });
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &windows, [&windows] { windows.endWithoutUser(); });
        if (windows.create()) {
            windows.loginForm()->show();
            status = app.exec();
        }
    }
    Database::instance().disconnect();
    return status;
}
