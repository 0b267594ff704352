#include "platform/office/filereader.h"

#include "platform/office/documentreader.h"
#include "platform/office/sheetreader.h"
#include "platform/office/textceiling.h"
#include "platform/office/textdecoding.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// catdoc reads a document in well under a second; a hung one must not hold the import forever.
constexpr int kCatdocTimeoutMs = 30000;

bool isLegacyWordDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    return file.read(8) == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

QStringList docLines(const QString& path)
{
    // catdoc prints any file that is not a Word document as plain text, so the container is
    // checked first: a Word 97–2003 document is an OLE compound file.
    if (!isLegacyWordDocument(path))
        throw ReadError::damaged(path);

    const QString catdoc = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
    if (catdoc.isEmpty())
        throw ReadError::about(path,
                               QStringLiteral("для документов Word 97–2003 (.doc) нужна программа catdoc. "
                                              "Установите пакет «catdoc» (sudo apt install catdoc) или "
                                              "сохраните документ в формате .docx"));
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    // -w keeps a paragraph on one line instead of wrapping it at 72 characters.
    process.start(catdoc, {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8"), path});
    if (!process.waitForStarted())
        throw ReadError::about(path, QStringLiteral("программа catdoc не смогла прочитать документ"));
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished();
    };
    const auto hung = [&] {
        stop();
        return ReadError::about(path, QStringLiteral("программа catdoc не смогла прочитать документ"));
    };

    // The text is taken as it comes, under the same ceiling as any file's.
    LineCollector lines(path);
    TextDecoding::LineSplitter splitter(lines);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QDeadlineTimer deadline(kCatdocTimeoutMs);
    try {
        for (;;) {
            const QByteArray piece = process.read(1024 * 1024);
            if (!piece.isEmpty()) {
                // A NUL is no character of a paragraph; catdoc passes on what the document holds.
                splitter.add(QString(utf8.decode(piece)).remove(QChar(0)));
                continue;
            }
            if (process.state() == QProcess::NotRunning)
                break;
            if (!process.waitForReadyRead(int(deadline.remainingTime())) && deadline.hasExpired())
                throw hung();
        }
    } catch (const ReadError&) {
        if (process.state() != QProcess::NotRunning)
            stop();
        throw;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ReadError::damaged(path);
    splitter.finish();
    QStringList result = lines.take();
    while (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

// "строке 3", "строках 3, 17", "22 строках (первые из них: 3, 5, …)".
QString linesPhrase(const QList<int>& numbers)
{
    constexpr qsizetype kShown = 10;
    QStringList shown;
    for (const int number : numbers.mid(0, kShown))
        shown << QString::number(number);
    if (numbers.size() == 1)
        return QStringLiteral("строке ") + shown.constFirst();
    if (numbers.size() <= kShown)
        return QStringLiteral("строках ") + shown.join(QStringLiteral(", "));
    const qsizetype count = numbers.size();
    const QString noun =
        count % 10 == 1 && count % 100 != 11 ? QStringLiteral("строке") : QStringLiteral("строках");
    return QStringLiteral("%1 %2 (первые из них: %3)")
        .arg(QString::number(count), noun, shown.join(QStringLiteral(", ")));
}

} // namespace

QStringList FileReader::lines(const QString& path, QList<int>* undecodedLines)
{
    if (undecodedLines)
        undecodedLines->clear();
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
    return TextDecoding::fileLines(path, undecodedLines);
}

QString FileReader::undecodedNote(const QString& path, const QList<int>& undecodedLines)
{
    return QStringLiteral(
               "Файл «%1» прочитан в кодировке UTF-8, но в %2 есть недопустимые для неё байты: они "
               "заменены знаком «\uFFFD».")
        .arg(QFileInfo(path).fileName(), linesPhrase(undecodedLines));
}
