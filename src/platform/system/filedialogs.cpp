/*
 * Forwards both file-picker calls to the service last installed with setService; with none
 * installed, each returns an empty path, which callers read as a cancelled choice.
 */
#include "platform/system/filedialogs.h"

namespace {
// Not owned; nullptr means none.
FileDialogService* g_service = nullptr;
}

void FileDialogs::setService(FileDialogService* service)
{
    g_service = service;
}

QString FileDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return g_service ? g_service->openFileName(caption, folder, filter) : QString();
}

QString FileDialogs::saveFileName(const QString& caption, const QString& path, const QString& filter,
                                  const QString& defaultSuffix, OverwriteCheck check)
{
    return g_service ? g_service->saveFileName(caption, path, filter, defaultSuffix, check) : QString();
}
