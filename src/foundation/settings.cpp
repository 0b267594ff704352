#include "foundation/settings.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString key = QStringLiteral("Common/DataBasePath");
}

QString Settings::configFilePath()
{
    return QDir(Paths::executableFolder()).absoluteFilePath(QStringLiteral("config.ini"));
}

QString Settings::databasePath()
{
    const QString file = configFilePath();
    if (!QFileInfo::exists(file))
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(key).toString();
}

bool Settings::setDatabasePath(const QString& path)
{
    const QString file = configFilePath();
    const QFileInfo info(file);
    if (info.exists() && !info.isWritable())
        return false;
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(key, path);
    ini.sync();
    return ini.status() == QSettings::NoError;
}
