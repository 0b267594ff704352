#include "platform/system/opener.h"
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
    return g_service && g_service->open(url);
}

bool Opener::openBesideExecutable(const QString& relativePath)
{
    return open(QUrl::fromLocalFile(QDir(Paths::executableFolder()).absoluteFilePath(relativePath)));
}
