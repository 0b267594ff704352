#include "platform/system/messages.h"

#include <QDebug>

namespace {
MessageService* g_service = nullptr;
}

void Messages::setService(MessageService* service)
{
    g_service = service;
}

MessageAnswer Messages::show(const QString& caption, const QString& text, MessageIcon icon,
                             MessageButtons buttons)
{
    if (!g_service) {
        // Without a user interface there is nobody to ask: say it on the console and say no.
        qWarning().noquote() << caption << ":" << text;
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    return g_service->show(caption, text, icon, buttons);
}

void Messages::error(const QString& text)
{
    show(QStringLiteral("Ошибка"), text, MessageIcon::Error);
}

bool Messages::confirm(const QString& caption, const QString& text)
{
    return show(caption, text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}
