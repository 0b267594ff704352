/*
 * Builds WriteError messages from Russian templates, keeping the QString for message() and a
 * std::string copy for what(). saving and picture name only the file's name without its folder,
 * and showing uses the name as given.
 */
#include "platform/office/writeerror.h"

#include <QFileInfo>

WriteError::WriteError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

WriteError WriteError::saving(const QString& path, const QString& reason)
{
    return WriteError(
        QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(QFileInfo(path).fileName(), reason));
}

WriteError WriteError::picture(const QString& path, const QString& reason)
{
    return WriteError(
        QStringLiteral("Не удалось вставить рисунок «%1»: %2.").arg(QFileInfo(path).fileName(), reason));
}

WriteError WriteError::showing(const QString& name, const QString& reason)
{
    return WriteError(QStringLiteral("Не удалось показать «%1»: %2.").arg(name, reason));
}
