#pragma once

#include <QUrl>

/// Opens a local file or a web address with the desktop's default application.
class OpenerService
{
public:
    virtual ~OpenerService() = default;
    virtual bool open(const QUrl& url) = 0;
};

namespace Opener {
void setService(OpenerService* service);
bool open(const QUrl& url);
/// A file beside the executable, e.g. "help/user_help/index.htm".
bool openBesideExecutable(const QString& relativePath);
} // namespace Opener
