#pragma once

#include <QString>

/// A one-line question to the user with OK and Cancel.
class InputBoxService
{
public:
    virtual ~InputBoxService() = default;
    /// The text typed, or a null string when the user cancelled.
    virtual QString ask(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
};

namespace InputBox {
void setService(InputBoxService* service);
QString ask(const QString& caption, const QString& prompt, const QString& defaultText);
} // namespace InputBox
