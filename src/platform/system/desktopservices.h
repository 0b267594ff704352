#pragma once

#include "platform/system/filedialogs.h"
#include "platform/system/inputbox.h"
#include "platform/system/messages.h"
#include "platform/system/opener.h"

/// The real message boxes, file dialogs and opener, parented to the active window.
class DesktopMessages : public MessageService
{
public:
    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;
};

class DesktopFileDialogs : public FileDialogService
{
public:
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix, OverwriteCheck check) override;
};

/// Runs the desktop's opener command without waiting for it; a command that cannot start or
/// ends with an error is reported through Opener::reportFailure(). Whatever it still runs when the
/// program ends is let go without a report. The default application of a kind of file is asked of
/// the desktop's MIME database command; without that command no application is known.
class DesktopOpener : public OpenerService
{
public:
    explicit DesktopOpener(const QString& program = QStringLiteral("xdg-open"),
                           const QString& mimeProgram = QStringLiteral("xdg-mime"));
    bool open(const QUrl& url) override;
    bool hasApplicationFor(const QString& filePath) override;

private:
    QString m_program;
    QString m_mimeProgram;
};

class DesktopInputBox : public InputBoxService
{
public:
    QString ask(const QString& caption, const QString& prompt, const QString& defaultText) override;
};

/// Installs these and the progress window for the life of the process.
void installDesktopServices();
