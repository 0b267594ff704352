/*
 * Passes the question to the installed InputBoxService; with none, it returns a null string, which
 * reads as cancelled.
 */
#include "platform/system/inputbox.h"

namespace {
InputBoxService* g_service = nullptr;
}

void InputBox::setService(InputBoxService* service)
{
    g_service = service;
}

QString InputBox::ask(const QString& caption, const QString& prompt, const QString& defaultText)
{
    return g_service ? g_service->ask(caption, prompt, defaultText) : QString();
}
