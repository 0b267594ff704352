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
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        missing << QStringLiteral("pdftotext (poppler-utils)");
    return missing.join(QStringLiteral(", "));
}

QString printedText(const QString& file, const QString& workFolder, QString* error)
{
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
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(-1);
    return QString::fromUtf8(text.readAllStandardOutput());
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
