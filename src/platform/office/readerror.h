#pragma once

#include <QString>
#include <stdexcept>

/// A file that cannot be read as lines. message() is what the user reads: a Russian sentence
/// naming the file and what is wrong with it.
class ReadError : public std::runtime_error
{
public:
    explicit ReadError(const QString& message);

    /// "Не удалось прочитать файл «<name>»: <reason>."
    static ReadError about(const QString& path, const QString& reason);
    /// The file is damaged or is not of the kind its extension promises.
    static ReadError damaged(const QString& path);
    /// The file is encrypted with a password.
    static ReadError passwordProtected(const QString& path);
    /// The file holds more text than a reader gives (TextCeiling).
    static ReadError tooMuchText(const QString& path);
    /// A zip member unpacks to more than a reader reads.
    static ReadError tooBig(const QString& path);
    /// The file holds bytes no text has (a NUL).
    static ReadError notText(const QString& path);

    QString message() const { return m_message; }

private:
    QString m_message;
};
