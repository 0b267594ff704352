#pragma once

#include <QByteArray>
#include <QString>

/// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

/// Writes the bytes as the whole file, replacing it; a file that cannot be written fails the
/// running test.
void writeFile(const QString& path, const QByteArray& bytes);
