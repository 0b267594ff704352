#include "platform/office/ziparchive.h"

#include "platform/office/readerror.h"

#include <QFile>
#include <zip.h>

namespace {

// Text parts of real documents are a few megabytes at most; a larger member is a zip bomb or
// not a document a test is imported from.
constexpr zip_uint64_t kMaxMemberSize = 256 * 1024 * 1024;

bool isEncryptedOfficeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    if (head != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    // The compound file's directory names its streams in UTF-16 LE.
    const QString stream = QStringLiteral("EncryptionInfo");
    const QByteArray name(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2);
    return file.readAll().contains(name);
}

} // namespace

ZipArchive::ZipArchive(const QString& path) : m_path(path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (m_zip)
        return;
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

QByteArray ZipArchive::read(const QString& name) const
{
    const QByteArray zipName = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_zip, zipName.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw ReadError::damaged(m_path);
    if (stat.encryption_method != ZIP_EM_NONE)
        throw ReadError::passwordProtected(m_path);
    if (stat.size > kMaxMemberSize)
        throw ReadError::about(m_path, QStringLiteral("файл слишком велик"));

    zip_file_t* member = zip_fopen(m_zip, zipName.constData(), 0);
    if (!member)
        throw ReadError::damaged(m_path);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    qsizetype filled = 0;
    bool failed = false;
    // Reading on to the end lets libzip check the member's checksum.
    for (;;) {
        char spare[1];
        char* target = filled < bytes.size() ? bytes.data() + filled : spare;
        const zip_uint64_t room = filled < bytes.size() ? zip_uint64_t(bytes.size() - filled) : 1;
        const zip_int64_t got = zip_fread(member, target, room);
        if (got < 0 || (got > 0 && target == spare)) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    zip_fclose(member);
    if (failed || filled != bytes.size())
        throw ReadError::damaged(m_path);
    return bytes;
}
