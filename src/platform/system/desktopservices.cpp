#include "platform/system/desktopservices.h"
#include "platform/system/progresswindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>

namespace {
// Long enough for a slow disk, short enough that a hung command does not freeze the window.
constexpr int kMimeQueryTimeoutMs = 5000;
} // namespace

MessageAnswer DesktopMessages::show(const QString& caption, const QString& text, MessageIcon icon,
                                    MessageButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    // Messages carry titles, names and engine texts as they are: never markup, and their line
    // breaks stay.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

QString DesktopFileDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString DesktopFileDialogs::saveFileName(const QString& caption, const QString& path, const QString& filter,
                                         const QString& defaultSuffix, OverwriteCheck check)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without an extension takes the one of the file type chosen in the dialog.
    if (!defaultSuffix.isEmpty()) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosenFilter) {
            const QRegularExpressionMatch extension =
                QRegularExpression(QStringLiteral("\\*\\.([^\\s;)*]+)")).match(chosenFilter);
            if (extension.hasMatch())
                dialog.setDefaultSuffix(extension.captured(1));
        });
    }
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, check == OverwriteCheck::Caller);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

DesktopOpener::DesktopOpener(const QString& program, const QString& mimeProgram)
    : m_program(program), m_mimeProgram(mimeProgram)
{
}

bool DesktopOpener::hasApplicationFor(const QString& filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    // The command is a short shell script reading a few small files; the caller waits for it
    // because its answer decides what is shown.
    QProcess query;
    query.setProgram(m_mimeProgram);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), type.name()});
    query.setStandardInputFile(QProcess::nullDevice());
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start();
    if (!query.waitForFinished(kMimeQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopOpener::open(const QUrl& url)
{
    // The desktop's own opener answers by its exit status only, and waits for a browser it
    // starts; its answer is awaited in the background so that the window never hangs on it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(m_program);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, url](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // a crash is reported by finished()
                         process->deleteLater();
                         Opener::reportFailure(url);
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, url](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             Opener::reportFailure(url);
                     });
    // A program that ends does not wait for its opener, nor report on it: the browser it may
    // have started lives on by itself.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    });
    process->start();
    return true;
}

QString DesktopInputBox::ask(const QString& caption, const QString& prompt, const QString& defaultText)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString text = dialog.textValue();
    return text.isNull() ? QStringLiteral("") : text;
}

void installDesktopServices()
{
    static DesktopMessages messages;
    static DesktopFileDialogs dialogs;
    static DesktopOpener opener;
    static DesktopInputBox input;
    static ProgressWindow progress;
    InputBox::setService(&input);
    Messages::setService(&messages);
    FileDialogs::setService(&dialogs);
    Opener::setService(&opener);
    Progress::setService(&progress);
}
