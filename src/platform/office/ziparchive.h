#pragma once

#include <QByteArray>
#include <QString>

struct zip;

/// A zip file open for reading members: the container of .docx, .xlsx, .odt and .ods.
/// Every failure is a ReadError about the file; a file that is not a zip at all but an OLE
/// compound file holding an encryption header is reported as protected by a password (that is
/// how office suites store encrypted Office Open XML).
class ZipArchive
{
public:
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const;
    /// The member's bytes; a missing, oversized or damaged member is a ReadError.
    QByteArray read(const QString& name) const;

private:
    QString m_path;
    zip* m_zip = nullptr;
};
