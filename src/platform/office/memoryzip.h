#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

struct zip;
struct zip_source;

/// A zip package built in memory, so the caller writes the file out in one piece. Failures throw
/// WriteError naming path.
class MemoryZip
{
public:
    explicit MemoryZip(const QString& path);
    ~MemoryZip();
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;

    enum class Compression { Deflated, Stored };
    /// Adds a member; a stored one is kept uncompressed, as an OpenDocument's "mimetype" must be.
    void add(const QString& name, const QByteArray& bytes, Compression compression = Compression::Deflated);
    /// The package's bytes; the zip takes no more members after it.
    QByteArray finish();

private:
    [[noreturn]] void fail() const;

    QString m_path;
    zip_source* m_source = nullptr;
    zip* m_zip = nullptr;
    std::deque<QByteArray> m_members; // libzip reads them only when the archive is closed
};
