#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

/// Files made to hurt the readers: a few kilobytes on disk that nest markup sixty thousand deep or
/// promise gigabytes of text. Each test writes the ones it needs.
namespace HostileFiles {

struct File
{
    QString name;   // the extension picks the reader
    QString reason; // what the refusal says after "Не удалось прочитать файл «name»: "
};

/// Every hostile file and the reason it must be refused for.
QList<File> all();

/// Writes the hostile file of that name (one of all()) to path.
void write(const QString& name, const QString& path);

/// Writes a zip holding these members (name, content), as an office suite would.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& members);

} // namespace HostileFiles
