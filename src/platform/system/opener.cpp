/*
 * Routes opening requests to the installed OpenerService and turns a failure into a warning shown
 * through Messages; a service reports later failures through reportFailure as well.
 */
#include "platform/system/opener.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"

#include <QDir>

namespace {
OpenerService* g_service = nullptr;
}

void Opener::setService(OpenerService* service)
{
    g_service = service;
}

bool Opener::open(const QUrl& url)
{
    // No service counts as a failure, so the user still hears of it.
    if (g_service && g_service->open(url))
        return true;
    reportFailure(url);
    return false;
}

bool Opener::hasApplicationFor(const QString& filePath)
{
    return g_service && g_service->hasApplicationFor(filePath);
}

bool Opener::openBesideExecutable(const QString& relativePath)
{
    // absoluteFilePath keeps a relativePath that is already absolute as given.
    return open(QUrl::fromLocalFile(QDir(Paths::executableFolder()).absoluteFilePath(relativePath)));
}

void Opener::reportFailure(const QUrl& url)
{
    Messages::show(QStringLiteral("Ошибка"), QStringLiteral("Не удалось открыть ") + addressText(url),
                   MessageIcon::Warning);
}

QString Opener::addressText(const QUrl& url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}
