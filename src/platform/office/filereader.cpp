#include "platform/office/filereader.h"

#include "platform/office/documentreader.h"
#include "platform/office/sheetreader.h"
#include "platform/office/textdecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// catdoc reads a document in well under a second; a hung one must not hold the import forever.
constexpr int kCatdocTimeoutMs = 30000;

QByteArray readAll(const QString& path, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    return limit < 0 ? file.readAll() : file.read(limit);
}

QStringList textLines(const QString& path)
{
    return TextDecoding::splitLines(TextDecoding::decode(readAll(path)));
}

QStringList docLines(const QString& path)
{
    // catdoc prints any file that is not a Word document as plain text, so the container is
    // checked first: a Word 97–2003 document is an OLE compound file.
    const QByteArray head = readAll(path, 8);
    if (head != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw ReadError::damaged(path);

    const QString catdoc = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
    if (catdoc.isEmpty())
        throw ReadError::about(path,
                               QStringLiteral("для документов Word 97–2003 (.doc) нужна программа catdoc. "
                                              "Установите пакет «catdoc» (sudo apt install catdoc) или "
                                              "сохраните документ в формате .docx"));
    QProcess process;
    // -w keeps a paragraph on one line instead of wrapping it at 72 characters.
    process.start(catdoc, {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8"), path});
    if (!process.waitForFinished(kCatdocTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw ReadError::about(path, QStringLiteral("программа catdoc не смогла прочитать документ"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ReadError::damaged(path);
    QStringList lines = TextDecoding::splitLines(QString::fromUtf8(process.readAllStandardOutput()));
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QStringList FileReader::lines(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"docx")
        return DocumentReader::docxLines(path);
    if (suffix == u"odt")
        return DocumentReader::odtLines(path);
    if (suffix == u"doc")
        return docLines(path);
    if (suffix == u"xlsx")
        return SheetReader::xlsxLines(path);
    if (suffix == u"ods")
        return SheetReader::odsLines(path);
    if (suffix == u"xls")
        return SheetReader::xlsLines(path);
    return textLines(path);
}
