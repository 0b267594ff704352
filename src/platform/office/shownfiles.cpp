#include "platform/office/shownfiles.h"

#include "platform/office/documentviewer.h"
#include "platform/office/writeerror.h"
#include "platform/system/opener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

namespace {

constexpr qsizetype kMaxBaseNameLength = 100; // Cyrillic letters take two of the 255 bytes a name may have
constexpr int kMaxCopies = 1000;
constexpr qint64 kKeptSeconds = 24 * 60 * 60;

// Makes the folder, readable by its owner alone; one left by somebody else in the shared temporary
// folder is not written into, nor is a link put there in its place.
QDir ownFolder(const QString& target)
{
    const QString path = ShownFiles::folder();
    QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(path);
    if (!info.isDir())
        throw WriteError::saving(target, QStringLiteral("не удалось создать папку «%1»").arg(path));
    if (info.isSymLink() || info.ownerId() != ::getuid())
        throw WriteError::saving(target,
                                 QStringLiteral("папка «%1» принадлежит другому пользователю").arg(path));
    // Documents of results are nobody else's business, whoever made the folder open.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir(path);
}

void removeOldFiles(const QDir& folder)
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-kKeptSeconds);
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.lastModified().toUTC() < oldest)
            QFile::remove(file.absoluteFilePath());
    }
}

// Creates the file under a name not taken yet, so that a document still open in an application
// is never written over.
QString reserve(const QDir& folder, const QString& fileName)
{
    const QFileInfo name(fileName);
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const QString candidate =
            copy == 1
                ? fileName
                : QStringLiteral("%1 (%2).%3").arg(name.completeBaseName()).arg(copy).arg(name.suffix());
        QFile file(folder.filePath(candidate));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            break; // not a name taken but a folder that refuses files
    }
    throw WriteError::saving(fileName,
                             QStringLiteral("не удалось создать файл в папке «%1»").arg(folder.path()));
}

} // namespace

QString ShownFiles::folder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("veskora-%1").arg(::getuid()));
}

QString ShownFiles::fileName(const QString& name, const QString& suffix, const QString& fallback)
{
    QString base;
    for (const QChar c : name)
        base += c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    base = base.simplified();
    if (base.size() > kMaxBaseNameLength) {
        base.truncate(kMaxBaseNameLength);
        if (base.back().isHighSurrogate())
            base.chop(1);
    }
    // A leading dot hides the file; a trailing one runs into the extension's.
    while (base.startsWith(u'.') || base.startsWith(u' '))
        base.remove(0, 1);
    while (base.endsWith(u'.') || base.endsWith(u' '))
        base.chop(1);
    if (base.isEmpty())
        base = fallback;
    return base + u'.' + suffix;
}

void ShownFiles::show(const QString& name, const QString& suffix, const QString& fallback,
                      const std::function<void(const QString&)>& write,
                      const std::function<void(DocumentViewer&)>& preview)
{
    const QString file = fileName(name, suffix, fallback);
    if (Opener::hasApplicationFor(QDir(folder()).filePath(file))) {
        const QDir own = ownFolder(file);
        removeOldFiles(own);
        const QString path = reserve(own, file);
        try {
            write(path);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        // A failure to start the application has been reported; the viewer still shows the content.
        if (Opener::open(QUrl::fromLocalFile(path)))
            return;
    }
    DocumentViewer* viewer = DocumentViewing::viewer();
    if (!viewer)
        throw WriteError::showing(name,
                                  QStringLiteral("не найдена программа, открывающая файлы .%1").arg(suffix));
    preview(*viewer);
}
