#include "app/application.h"
#include "platform/database/databaseerror.h"
#include "platform/system/messages.h"

#include <QHash>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace {

/// Words of the file dialogs that Qt's Russian catalogue leaves in English: the kind of an entry
/// in the file list ("Folder").
class FileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> words = {
            {"Folder", QStringLiteral("Папка")},       {"File Folder", QStringLiteral("Папка")},
            {"Drive", QStringLiteral("Диск")},         {"File", QStringLiteral("Файл")},
            {"Unknown", QStringLiteral("Неизвестно")}, {"%1 File", QStringLiteral("Файл %1")},
        };
        return words.value(QByteArray(sourceText));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Veskora"));
    setApplicationVersion(QStringLiteral("2.4"));
}

void Application::showError(const QString& text)
{
    Messages::show(QStringLiteral("Вескора"), text, MessageIcon::Error);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

void Application::setUpLookAndLanguage()
{
    // "qt" gathers every catalogue of Qt's own (the dialogs', the print dialog's...); "qtbase"
    // alone where the gathering one is missing.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& catalogue : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        auto* translator = new QTranslator(this);
        if (translator->load(russian, catalogue, QStringLiteral("_"), folder)) {
            installTranslator(translator);
            break;
        }
        delete translator;
    }
    installTranslator(new FileKindTranslator(this));

    // Dates and times are written the Russian way even on a workstation set to another language.
    if (QLocale::system().language() != QLocale::Russian)
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    // Bare X11 and offscreen platforms give no icon search path of their own.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << dir + QStringLiteral("/icons");
    paths << QStringLiteral("/usr/share/icons");
    paths.removeDuplicates();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}
