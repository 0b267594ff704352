#include "support/fakemessages.h"

FakeMessages::FakeMessages()
{
    Messages::setService(this);
}

FakeMessages::~FakeMessages()
{
    Messages::setService(nullptr);
}

MessageAnswer FakeMessages::show(const QString& caption, const QString& text, MessageIcon icon,
                                 MessageButtons buttons)
{
    shown.append({caption, text, icon, buttons});
    if (whileShown)
        whileShown(shown.last());
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answers.isEmpty() ? MessageAnswer::Yes : answers.takeFirst();
}

QStringList FakeMessages::texts() const
{
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

FakeFileDialogs::FakeFileDialogs()
{
    FileDialogs::setService(this);
}

FakeFileDialogs::~FakeFileDialogs()
{
    FileDialogs::setService(nullptr);
}

QString FakeFileDialogs::openFileName(const QString& caption, const QString&, const QString& filter)
{
    captions << caption;
    filters << filter;
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

QString FakeFileDialogs::saveFileName(const QString& caption, const QString& path, const QString& filter,
                                     const QString&, OverwriteCheck check)
{
    captions << caption;
    proposedPaths << path;
    if (whileOpen)
        whileOpen();
    filters << filter;
    overwriteChecks << check;
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

FakeOpener::FakeOpener()
{
    Opener::setService(this);
}

FakeOpener::~FakeOpener()
{
    Opener::setService(nullptr);
}

bool FakeOpener::open(const QUrl& url)
{
    opened << url;
    return opens;
}

bool FakeOpener::hasApplicationFor(const QString& filePath)
{
    askedFor << filePath;
    return hasApplication;
}
