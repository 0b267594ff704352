#pragma once

#include <QString>
#include <QUrl>

/// Opens a local file or a web address with the desktop's default application.
class OpenerService
{
public:
    virtual ~OpenerService() = default;
    /// Starts the opening without waiting for it. False when it failed at once; a failure found
    /// later is reported through Opener::reportFailure().
    virtual bool open(const QUrl& url) = 0;
    /// Whether the desktop names an application for files of this kind (by the name's extension;
    /// the file need not exist yet). Asked before a file is made for showing, so that a file
    /// nothing opens is shown by the program itself instead.
    virtual bool hasApplicationFor(const QString& filePath) = 0;
};

namespace Opener {
void setService(OpenerService* service);
/// Opens the address; when that fails, says so in a message box. False when it failed at once.
bool open(const QUrl& url);
/// Whether an application opens files of this kind; false when no service is installed.
bool hasApplicationFor(const QString& filePath);
/// A file beside the executable, e.g. "help/user_help/index.htm".
bool openBesideExecutable(const QString& relativePath);
/// The message that the address could not be opened ("Ошибка", warning icon).
void reportFailure(const QUrl& url);
/// The address as the user knows it: a local file's own path, a web or mail address as written.
QString addressText(const QUrl& url);
} // namespace Opener
