#pragma once

#include <QApplication>

/// The application object: an exception that escapes an event handler is shown by the
/// general error display (caption "Вескора", error icon) and the command stops there.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Russian Qt translations, a Russian default locale, the icon theme.
    void setUpLookAndLanguage();

    static void showError(const QString& text);
};
