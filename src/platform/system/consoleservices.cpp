/*
 * Console versions of message boxes, file dialogs, the input box and the opener, for running
 * without windows. Each message becomes one line written to a given device, or to stderr when none
 * is given. A yes/no question gets a fixed answer, which is printed with it, and the file dialogs
 * and the input box return empty strings. The opener opens nothing and knows no application for
 * any file. installConsoleServices registers one static instance of each.
 */
#include "platform/system/consoleservices.h"


#include <cstdio>

namespace {

void writeLine(QIODevice* output, const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    // A given device is written to without a flush; stderr is flushed at once so lines appear in
    // order with other output.
    if (output) {
        output->write(line);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

ConsoleMessages::ConsoleMessages(MessageAnswer yesNoAnswer, QIODevice* output)
    : m_yesNoAnswer(yesNoAnswer), m_output(output)
{
}

MessageAnswer ConsoleMessages::show(const QString& caption, const QString& text, MessageIcon icon,
                                    MessageButtons buttons)
{
    Q_UNUSED(icon)
    // One message a line: its lines are joined so that a log keeps it together.
    QString line = caption.isEmpty() ? QString() : caption + QStringLiteral(": ");
    // simplified collapses runs of whitespace and trims, so "A\n\n  B" becomes "A B".
    line += QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    if (buttons == MessageButtons::YesNo) {
        // The fixed answer is printed with the question, so a log shows what was chosen.
        line += m_yesNoAnswer == MessageAnswer::Yes ? QStringLiteral(" — да") : QStringLiteral(" — нет");
        writeLine(m_output, line);
        return m_yesNoAnswer;
    }
    writeLine(m_output, line);
    return MessageAnswer::Ok;
}

QString ConsoleFileDialogs::openFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString ConsoleFileDialogs::saveFileName(const QString&, const QString&, const QString&, const QString&, OverwriteCheck)
{
    return {};
}

QString ConsoleInputBox::ask(const QString&, const QString&, const QString&)
{
    return {};
}

bool ConsoleOpener::open(const QUrl&)
{
    // Opener::open then reports the address it could not open, as on a desktop without a viewer.
    return false;
}

bool ConsoleOpener::hasApplicationFor(const QString&)
{
    return false;
}

void installConsoleServices(MessageAnswer yesNoAnswer)
{
    // The same instances are reused on every call; a later call only changes the yes/no answer
    // before registering them again.
    static ConsoleMessages messages;
    static ConsoleFileDialogs dialogs;
    static ConsoleInputBox input;
    static ConsoleOpener opener;
    messages.setYesNoAnswer(yesNoAnswer);
    Messages::setService(&messages);
    FileDialogs::setService(&dialogs);
    InputBox::setService(&input);
    Opener::setService(&opener);
}
