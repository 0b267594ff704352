/*
 * Opens zip files read-only with libzip consistency checks and hands out members as sequential
 * QIODevices. ZipArchive::open checks a member's stat before opening it: the size must be known,
 * the member unencrypted, and the declared size within the cap. ZipMember counts the bytes it
 * actually unpacks and records any failure or excess. check() turns a recorded problem into a
 * ReadError, and read() calls it after reading. When zip_open fails, the file is probed for a
 * compound-file header to tell a password-protected Office file from a damaged one.
 */
#include "platform/office/ziparchive.h"

#include "platform/office/readerror.h"

#include <QFile>
#include <zip.h>

namespace {

bool isEncryptedOfficeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    // Only a file that starts with the compound-file signature is looked into further.
    if (head != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    // The compound file's directory names its streams in UTF-16 LE.
    const QString stream = QStringLiteral("EncryptionInfo");
    const QByteArray name(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2);
    // Any occurrence of the name's UTF-16 LE bytes anywhere in the rest of the file counts as an
    // encryption header.
    return file.readAll().contains(name);
}

} // namespace

ZipMember::ZipMember(const QString& path, zip_file* file) : m_path(path), m_file(file)
{
    // The member is open from construction, so a parser can read at once; unbuffered, each read
    // request reaches readData and the count follows what libzip delivered.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipMember::~ZipMember()
{
    zip_fclose(m_file);
}

qint64 ZipMember::readData(char* data, qint64 maxSize)
{
    // Once a read has failed, every later read fails too, so a reader cannot carry on past the
    // fault.
    if (m_failed)
        return -1;
    // libzip checks the member's checksum when the last bytes are read, and fails the read then.
    const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (got < 0) {
        m_failed = true;
        return -1;
    }
    m_read += got;
    // The count is checked after adding, so a member of exactly kMaxMemberSize bytes is read whole
    // and one byte more fails.
    if (m_read > ZipArchive::kMaxMemberSize) {
        m_failed = m_tooBig = true;
        return -1;
    }
    return got;
}

void ZipMember::check() const
{
    if (m_tooBig)
        throw ReadError::tooBig(m_path);
    if (m_failed)
        throw ReadError::damaged(m_path);
}

ZipArchive::ZipArchive(const QString& path) : m_path(path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (m_zip)
        return;
    // These codes mean the file itself could not be opened or read; any other failure falls
    // through to the encryption probe.
    if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    if (isEncryptedOfficeFile(path))
        throw ReadError::passwordProtected(path);
    throw ReadError::damaged(path);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const QString& name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<ZipMember> ZipArchive::open(const QString& name) const
{
    const QByteArray zipName = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A known size is required, because the cap check below needs it.
    if (zip_stat(m_zip, zipName.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw ReadError::damaged(m_path);
    if (stat.encryption_method != ZIP_EM_NONE)
        throw ReadError::passwordProtected(m_path);
    // The header's word is taken only to refuse early; the member counts what it really unpacks.
    if (stat.size > zip_uint64_t(kMaxMemberSize))
        throw ReadError::tooBig(m_path);
    zip_file_t* file = zip_fopen(m_zip, zipName.constData(), 0);
    if (!file)
        throw ReadError::damaged(m_path);
    return std::unique_ptr<ZipMember>(new ZipMember(m_path, file));
}

QByteArray ZipArchive::read(const QString& name) const
{
    const std::unique_ptr<ZipMember> member = open(name);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // Reading stops on 0 at the end or −1 on failure; check() then tells the two apart.
        const qint64 got = member->read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    member->check();
    return bytes;
}
