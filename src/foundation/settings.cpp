#include "foundation/settings.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <utility>

// config.ini is read and written line by line rather than through QSettings: a file that an
// administrator edited by hand (a byte-order mark, comments, CR LF line ends, other sections)
// must come back exactly as it was, with only our own keys changed.

namespace {

const QByteArray bom("\xEF\xBB\xBF");
const QByteArray section("Common");
const QByteArray pathKey("DataBasePath");
const QByteArray serverKey("DataBaseServer");

QByteArray trimmedLine(const QByteArray& line)
{
    return line.endsWith('\r') ? line.chopped(1).trimmed() : line.trimmed();
}

bool isSectionHeader(const QByteArray& line)
{
    return line.startsWith('[') && line.endsWith(']');
}

bool isSection(const QByteArray& line, const QByteArray& name)
{
    return isSectionHeader(line) && line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The key of a "key=value" line, empty for anything else.
QByteArray keyOf(const QByteArray& line)
{
    if (line.startsWith(';') || line.startsWith('#'))
        return {};
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

QString valueOf(const QByteArray& line)
{
    QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
    return QString::fromUtf8(value);
}

QList<QByteArray> readLines(const QString& file, bool& hasBom, QByteArray& eol)
{
    QFile f(file);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    hasBom = data.startsWith(bom);
    if (hasBom)
        data.remove(0, bom.size());
    eol = data.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

QString Settings::configFilePath()
{
    return QDir(Paths::executableFolder()).absoluteFilePath(QStringLiteral("config.ini"));
}

namespace {

QString value(const QByteArray& key)
{
    bool hasBom = false;
    QByteArray eol;
    bool inSection = false;
    for (const QByteArray& raw : readLines(Settings::configFilePath(), hasBom, eol)) {
        const QByteArray line = trimmedLine(raw);
        if (isSectionHeader(line))
            inSection = isSection(line, section);
        else if (inSection && keyOf(line).compare(key, Qt::CaseInsensitive) == 0)
            return valueOf(line);
    }
    return {};
}

QByteArray entry(const QByteArray& key, const QString& text)
{
    QByteArray value = text.toUtf8();
    // Quoted as QSettings quotes it, so that older versions of the program read it back too.
    if (value.contains(';') || value.contains(',') || value.contains('"') || value.contains('=')
        || value != value.trimmed())
        value = '"' + value.replace("\\", "\\\\").replace("\"", "\\\"") + '"';
    return key + '=' + value;
}

// Sets the keys given a value and removes those given none, all in one write of the file.
bool change(const QList<std::pair<QByteArray, std::optional<QString>>>& changes)
{
    const QString file = Settings::configFilePath();
    bool hasBom = false;
    QByteArray eol;
    QList<QByteArray> lines = readLines(file, hasBom, eol);

    QList<QByteArray> pending; // entries still to be added to the section
    for (const auto& [key, text] : changes) {
        qsizetype sectionAt = -1;
        qsizetype sectionEnd = -1; // the line after the section's last key line
        bool written = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = trimmedLine(lines[i]);
            if (isSectionHeader(line)) {
                if (sectionAt >= 0)
                    break;
                if (isSection(line, section))
                    sectionAt = sectionEnd = i + 1;
                continue;
            }
            if (sectionAt < 0)
                continue;
            if (keyOf(line).compare(key, Qt::CaseInsensitive) == 0) {
                if (text && !written) {
                    lines[i] = entry(key, *text);
                    written = true;
                    sectionEnd = i + 1;
                } else {
                    // A removed key goes with every copy of it, or the next one would come to light.
                    lines.removeAt(i--);
                }
            } else if (!line.isEmpty()) {
                sectionEnd = i + 1;
            }
        }
        if (!text || written)
            continue;
        if (sectionAt >= 0) {
            lines.insert(sectionEnd, entry(key, *text));
        } else {
            if (!lines.isEmpty() && !trimmedLine(lines.last()).isEmpty())
                lines << QByteArray();
            lines << '[' + section + ']' << entry(key, *text);
        }
    }

    QSaveFile out(file);
    // A folder the user may not write, holding a config.ini he may: write the file in place.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (hasBom)
        out.write(bom);
    for (const QByteArray& line : std::as_const(lines))
        out.write(line + eol);
    return out.commit();
}

} // namespace

QString Settings::databasePath()
{
    return value(pathKey);
}

QString Settings::databaseServer()
{
    return value(serverKey);
}

bool Settings::setDatabasePath(const QString& path)
{
    return change({{pathKey, path}, {serverKey, std::nullopt}});
}

bool Settings::setDatabaseServer(const QString& address)
{
    if (address.isEmpty())
        return change({{serverKey, std::nullopt}});
    return change({{serverKey, address}});
}
