#include "support/officesuite.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace OfficeSuite {

QString missingTools()
{
    QStringList missing;
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        missing << QStringLiteral("soffice (LibreOffice)");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        missing << QStringLiteral("pdftotext, pdffonts (poppler-utils)");
    return missing.join(QStringLiteral(", "));
}

namespace {

// The file as the suite prints it: a PDF in workFolder, or the file itself when it is one.
QString printed(const QString& file, const QString& workFolder, QString* error)
{
    if (QFileInfo(file).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0)
        return file;
    const QDir folder(workFolder);
    QProcess convert;
    convert.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                  {QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                   QStringLiteral("--outdir"), workFolder, file});
    convert.waitForFinished(-1);
    const QString pdf = folder.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf)) {
        *error = QStringLiteral("the office suite did not convert ") + file + u'\n' +
                 QString::fromUtf8(convert.readAllStandardError());
        return {};
    }
    return pdf;
}

QString output(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString printedText(const QString& file, const QString& workFolder, QString* error)
{
    const QString pdf = printed(file, workFolder, error);
    if (pdf.isEmpty())
        return {};
    return output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList printedFonts(const QString& file, const QString& workFolder, QString* error)
{
    const QString pdf = printed(file, workFolder, error);
    if (pdf.isEmpty())
        return {};
    // Two heading lines, then the name first on each line: "ABCDEF+LiberationSerif TrueType ...".
    QStringList fonts;
    const QStringList lines = output(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QString name = line.section(u' ', 0, 0).section(u'+', -1);
        if (!fonts.contains(name))
            fonts << name;
    }
    fonts.sort();
    return fonts;
}

QString firstMissingInOrder(const QString& output, const QStringList& texts)
{
    qsizetype at = 0;
    for (const QString& expected : texts) {
        const qsizetype found = output.indexOf(expected, at);
        if (found < 0)
            return expected;
        at = found + expected.size();
    }
    return {};
}

} // namespace OfficeSuite

QString OfficeSuite::printFailure(const QString& file, const QString& workFolder, const QStringList& texts)
{
    QString error;
    const QString output = printedText(file, workFolder, &error);
    if (!error.isEmpty())
        return error;
    const QString missing = firstMissingInOrder(output, texts);
    return missing.isEmpty() ? QString()
                             : QStringLiteral("missing or out of order: ") + missing + u'\n' + output;
}
