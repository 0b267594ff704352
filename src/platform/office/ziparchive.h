#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

/// One member of a zip, unpacked as it is read: a document's markup is parsed from it without
/// ever being held whole. A damaged member, or one that unpacks to more than
/// ZipArchive::kMaxMemberSize whatever its header says, makes a read fail; check() then throws.
class ZipMember : public QIODevice
{
public:
    ~ZipMember() override;
    bool isSequential() const override { return true; }
    /// Throws the ReadError of what went wrong while reading, if anything did.
    void check() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class ZipArchive;
    ZipMember(const QString& path, zip_file* file);

    QString m_path;
    zip_file* m_file;
    qint64 m_read = 0;
    bool m_failed = false;
    bool m_tooBig = false;
};

/// A zip file open for reading members: the container of .docx, .xlsx, .odt and .ods.
/// Every failure is a ReadError about the file; a file that is not a zip at all but an OLE
/// compound file holding an encryption header is reported as protected by a password (that is
/// how office suites store encrypted Office Open XML).
class ZipArchive
{
public:
    /// Text parts of real documents are a few megabytes at most; a larger member is a zip bomb or
    /// not a document a test is imported from.
    static constexpr qint64 kMaxMemberSize = 64 * 1024 * 1024;

    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const;
    /// The member to read as a stream; it must not outlive the archive. A missing, oversized or
    /// encrypted member is a ReadError.
    std::unique_ptr<ZipMember> open(const QString& name) const;
    /// The member's bytes, all of them (and its checksum checked).
    QByteArray read(const QString& name) const;

private:
    QString m_path;
    zip* m_zip = nullptr;
};
