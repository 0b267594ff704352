/*
 * Returns the program's folders: values stored by the setters, else Qt's executable folder and
 * generic data location.
 */
#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
QString g_exeFolder;
QString g_appData;
bool g_appDataSet = false;
} // namespace

QString Paths::executableFolder()
{
    if (!g_exeFolder.isEmpty())
        return g_exeFolder;
    return QCoreApplication::applicationDirPath();
}

QString Paths::appDataFolder()
{
    // The flag lets even an empty folder set here override; for the executable folder, empty means
    // unset.
    if (g_appDataSet)
        return g_appData;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void Paths::setExecutableFolder(const QString& folder)
{
    g_exeFolder = folder;
}

void Paths::setAppDataFolder(const QString& folder)
{
    g_appData = folder;
    g_appDataSet = true;
}
