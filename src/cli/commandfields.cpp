// Small pieces every group of commands shares.
#include "cli/command.h"

// Tabs, carriage returns and line feeds each become one space, so the text stays on one
// tab-separated output line.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Only the description is decoded as UTF-8; the name and value name are read as Latin-1.
QCommandLineOption valueOption(const char* name, const char* description, const char* valueName)
{
    return QCommandLineOption(QLatin1String(name), QString::fromUtf8(description), QLatin1String(valueName));
}
