/*
 * Builds the Russian messages of ReadError. Every named factory goes through about, which puts
 * only the file's name, not its folder, before the reason. The limits quoted by tooMuchText and
 * tooBig come from the TextCeiling and ZipArchive constants, so the messages follow those values.
 */
#include "platform/office/readerror.h"

#include "platform/office/textceiling.h"
#include "platform/office/ziparchive.h"

#include <QFileInfo>

// The message is kept both as the std::runtime_error text and as the QString that message()
// returns.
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

namespace {

// "1000000" → "1 000 000".
QString grouped(qsizetype number)
{
    QString digits = QString::number(number);
    // Inserts a space every three digits from the right. Example: "1000000" has 7 characters, so
    // spaces go in at 4 and then 1, giving "1 000 000".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

} // namespace

ReadError ReadError::tooMuchText(const QString& path)
{
    return about(path, QStringLiteral("в файле больше текста, чем допускается: не более %1 строк и %2 знаков")
                           .arg(grouped(TextCeiling::kMaxLines), grouped(TextCeiling::kMaxCharacters)));
}

ReadError ReadError::tooBig(const QString& path)
{
    // Integer division gives whole megabytes, rounded down.
    return about(path, QStringLiteral("файл слишком велик: без сжатия его содержимое больше %1 МБ")
                           .arg(ZipArchive::kMaxMemberSize / (1024 * 1024)));
}

ReadError ReadError::notText(const QString& path)
{
    return about(path, QStringLiteral("это не текстовый файл"));
}
