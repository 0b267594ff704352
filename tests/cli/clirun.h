#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/// One run of the command-line tool as a script runs it: its exit status and its two streams.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;

    /// Run in workingFolder when one is given, else in the test's own.
    static CliRun run(const QStringList& arguments, const QString& input = {},
                      const QString& workingFolder = {})
    {
        QProcess process;
        process.setProgram(QStringLiteral(VESKORA_CLI));
        process.setArguments(arguments);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.start();
        if (!input.isEmpty())
            process.write(input.toUtf8());
        process.closeWriteChannel();
        CliRun result;
        if (!process.waitForFinished(120000))
            return result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
};
