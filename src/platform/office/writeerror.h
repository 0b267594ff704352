#pragma once

#include <QString>
#include <stdexcept>

/// A document that could not be made or written. message() is what the user reads: a Russian
/// sentence naming the file and what went wrong.
class WriteError : public std::runtime_error
{
public:
    explicit WriteError(const QString& message);

    /// "Не удалось сохранить файл «<name>»: <reason>."
    static WriteError saving(const QString& path, const QString& reason);
    /// "Не удалось вставить рисунок «<name>»: <reason>."
    static WriteError picture(const QString& path, const QString& reason);
    /// "Не удалось показать «<name>»: <reason>."
    static WriteError showing(const QString& name, const QString& reason);

    QString message() const { return m_message; }

private:
    QString m_message;
};
