#pragma once

#include "platform/system/filedialogs.h"
#include "platform/system/inputbox.h"
#include "platform/system/messages.h"
#include "platform/system/opener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

/// Records every message box instead of showing it; answers YesNo questions from a script
/// (Yes when the script is empty). Installs itself for its lifetime.
class FakeMessages : public MessageService
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    FakeMessages();
    ~FakeMessages() override;

    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;

    QList<Shown> shown;
    QList<MessageAnswer> answers;
    /// Runs while a box is "on screen", before it is answered.
    std::function<void(const Shown&)> whileShown;

    QStringList texts() const;
    const Shown& last() const { return shown.last(); }
};

/// Returns scripted paths instead of opening file dialogs.
class FakeFileDialogs : public FileDialogService
{
public:
    FakeFileDialogs();
    ~FakeFileDialogs() override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix, OverwriteCheck check) override;

    QStringList paths; // next answers; empty means "cancelled"
    QStringList captions;
    QStringList proposedPaths; // the path each save dialog proposed
    std::function<void()> whileOpen; // runs while each save dialog stands open
    QStringList filters;
    QList<OverwriteCheck> overwriteChecks; // of each save dialog
};

/// Records the addresses the program asked the desktop to open; answers `opens` (a desktop with
/// nothing to open them when false) and, asked for an application of a kind of file,
/// `hasApplication`.
class FakeOpener : public OpenerService
{
public:
    FakeOpener();
    ~FakeOpener() override;
    bool open(const QUrl& url) override;
    bool hasApplicationFor(const QString& filePath) override;
    QList<QUrl> opened;
    QStringList askedFor; // the files an application was asked for
    bool opens = true;
    bool hasApplication = true;
};

/// Answers input boxes from a script (a null string: cancelled) and records the questions.
class FakeInputBox : public InputBoxService
{
public:
    FakeInputBox() { InputBox::setService(this); }
    ~FakeInputBox() override { InputBox::setService(nullptr); }
    QString ask(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        asked << QStringList{caption, prompt, defaultText};
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QList<QStringList> asked;
};
