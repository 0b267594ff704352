#pragma once

#include <QString>

/// File pickers. Filters use Qt's form: "База данных Вескора (*.mdb)".
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    /// The chosen file's full path, or empty when the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    /// Asks before replacing an existing file; defaultSuffix is added to a name typed without one.
    virtual QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                                 const QString& defaultSuffix) = 0;
};

namespace FileDialogs {
void setService(FileDialogService* service);
QString openFileName(const QString& caption, const QString& folder, const QString& filter);
QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                     const QString& defaultSuffix = {});
} // namespace FileDialogs
