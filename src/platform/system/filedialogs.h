#pragma once

#include <QString>

/// Who asks before a save dialog's choice replaces an existing file.
enum class OverwriteCheck {
    /// The dialog itself.
    Dialog,
    /// The caller, who may have to refuse the file before any such question.
    Caller,
};

/// File pickers. Filters use Qt's form: "База данных Вескора (*.mdb)".
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    /// The chosen file's full path, or empty when the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    /// defaultSuffix is added to a name typed without one.
    virtual QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                                 const QString& defaultSuffix, OverwriteCheck check) = 0;
};

namespace FileDialogs {
void setService(FileDialogService* service);
QString openFileName(const QString& caption, const QString& folder, const QString& filter);
QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                     const QString& defaultSuffix = {}, OverwriteCheck check = OverwriteCheck::Dialog);
} // namespace FileDialogs
