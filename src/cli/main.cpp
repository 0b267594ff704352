#include "cli/cli.h"

#include "platform/system/consoleservices.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Documents need fonts and images, but a server has no display: the tool never asks for one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from cron there is no session folder either; a private one keeps Qt from complaining.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray folder = QByteArray("/tmp/runtime-") + QByteArray::number(getuid());
        if ((mkdir(folder.constData(), 0700) == 0 || errno == EEXIST) && chmod(folder.constData(), 0700) == 0)
            qputenv("XDG_RUNTIME_DIR", folder);
    }
    QGuiApplication app(argc, argv);
    // Dates and numbers in documents are written the Russian way, as the program's windows write
    // them, whatever language the server is set to.
    if (QLocale::system().language() != QLocale::Russian)
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    installConsoleServices();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
