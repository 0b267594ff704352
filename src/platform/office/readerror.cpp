#include "platform/office/readerror.h"

#include <QFileInfo>

ReadError::ReadError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

ReadError ReadError::about(const QString& path, const QString& reason)
{
    return ReadError(
        QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(QFileInfo(path).fileName(), reason));
}

ReadError ReadError::damaged(const QString& path)
{
    return about(path, QStringLiteral("файл поврежден или имеет другой формат"));
}

ReadError ReadError::passwordProtected(const QString& path)
{
    return about(path,
                 QStringLiteral("файл защищен паролем. Снимите пароль в офисной программе и сохраните файл "
                                "заново"));
}
