#pragma once

#include "platform/system/filedialogs.h"
#include "platform/system/inputbox.h"
#include "platform/system/messages.h"
#include "platform/system/opener.h"

#include <QIODevice>

/// The services for a tool without a display: messages are written as lines to a device
/// (stderr by default); a Yes/No question is answered with the answer given beforehand, and
/// there are no dialogs, input boxes or desktop to open things with.
class ConsoleMessages : public MessageService
{
public:
    /// yesNoAnswer answers every question (a tool says it on its command line, e.g. --repeat yes).
    explicit ConsoleMessages(MessageAnswer yesNoAnswer = MessageAnswer::No, QIODevice* output = nullptr);

    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;
    void setYesNoAnswer(MessageAnswer answer) { m_yesNoAnswer = answer; }

private:
    MessageAnswer m_yesNoAnswer;
    QIODevice* m_output;
};

/// No dialog can be shown: every choice is cancelled.
class ConsoleFileDialogs : public FileDialogService
{
public:
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix, OverwriteCheck check) override;
};

class ConsoleInputBox : public InputBoxService
{
public:
    QString ask(const QString& caption, const QString& prompt, const QString& defaultText) override;
};

/// There is no desktop to open anything with.
class ConsoleOpener : public OpenerService
{
public:
    bool open(const QUrl& url) override;
    bool hasApplicationFor(const QString& filePath) override;
};

/// Installs the four for the life of the process.
void installConsoleServices(MessageAnswer yesNoAnswer = MessageAnswer::No);
