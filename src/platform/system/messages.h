#pragma once

#include <QString>

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

/// Shows a modal message box. The desktop implementation wraps QMessageBox; tests install a
/// fake that records each message and answers from a script.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

namespace Messages {

/// Installs the service every message goes through (not owned); nullptr restores none.
void setService(MessageService* service);

MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                   MessageButtons buttons = MessageButtons::Ok);
/// "Ошибка" with the error icon.
void error(const QString& text);
/// Yes/No question; true for Yes.
bool confirm(const QString& caption, const QString& text);

} // namespace Messages
