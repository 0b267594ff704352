/*
 * Turns the accounts an import created into text to copy or a file to save. Each account becomes
 * four cells: name, login, password and note. The rows are joined either by tabs with LF line
 * ends, or as semicolon CSV with CR LF line ends. save picks one of the two by the file's suffix
 * and writes it in UTF-8 through QSaveFile.
 */
#include "administration/accountlist.h"

#include "platform/system/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Quotes a cell only when it must: when it holds the separator, a quote, CR or LF, or leading or
// trailing white space that trimming would strip. Inner quotes are doubled, so x"y becomes "x""y".
QString csvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r') &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QString(u'"' + quoted + u'"');
}

} // namespace

QStringList AccountList::headers()
{
    return {QStringLiteral("ФИО"), QStringLiteral("Логин"), QStringLiteral("Пароль"), QStringLiteral("Примечание")};
}

QString AccountList::note(const ImportedAccount& account)
{
    // The note names the initials whose login was already taken, for example "логин изменён: ИИ
    // занят"; otherwise it is empty.
    return account.loginChanged() ? QStringLiteral("логин изменён: %1 занят").arg(account.initials) : QString();
}

QStringList AccountList::cells(const ImportedAccount& account)
{
    return {account.username, account.login, account.password, note(account)};
}

namespace {

QString tabLine(QStringList row)
{
    // A tab inside a name would open a column of its own.
    for (QString& cell : row)
        cell.replace(u'\t', u' ');
    // Every line, the last included, ends with a single LF.
    return row.join(u'\t') + u'\n';
}

} // namespace

QString AccountList::tabSeparatedLine(const ImportedAccount& account)
{
    return tabLine(cells(account));
}

QString AccountList::tabSeparated(const QList<ImportedAccount>& accounts)
{
    QString text = tabLine(headers());
    for (const ImportedAccount& account : accounts)
        text += tabSeparatedLine(account);
    return text;
}

QString AccountList::csv(const QList<ImportedAccount>& accounts)
{
    const QChar separator = u';';
    auto line = [separator](const QStringList& row) -> QString {
        QStringList fields;
        for (const QString& cell : row)
            fields << csvField(cell, separator);
        return fields.join(separator) + QStringLiteral("\r\n");
    };
    QString text = line(headers());
    for (const ImportedAccount& account : accounts)
        text += line(cells(account));
    return text;
}

QString AccountList::saveFilter()
{
    return QStringLiteral("Текстовый файл (*.txt);;Файл CSV (*.csv)");
}

bool AccountList::save(const QString& path, const QList<ImportedAccount>& accounts)
{
    // The suffix is compared without regard to case, so "list.CSV" is written as CSV; any other
    // suffix, or none, gives tab-separated text.
    const bool asCsv = QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0;
    QByteArray bytes;
    if (asCsv) {
        // Without the byte-order mark a spreadsheet takes the file for the local 8-bit code page.
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + csv(accounts).toUtf8();
    } else {
        bytes = tabSeparated(accounts).toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file as it was.
    QSaveFile file(path);
    // A short write counts as a failure too, and commit runs only after the whole buffer was
    // written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Messages::error(QStringLiteral("Не удалось записать файл %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}
