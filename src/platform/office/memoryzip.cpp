/*
 * Builds a zip archive in a libzip buffer source. The constructor opens an empty archive on that
 * source. add queues members that point at byte arrays held in m_members. finish closes the
 * archive, which writes it into the source, and then reads the source back as one QByteArray. Each
 * failure shown goes through fail, which throws.
 */
#include "platform/office/memoryzip.h"

#include "platform/office/writeerror.h"

#include <cstdio>
#include <zip.h>

MemoryZip::MemoryZip(const QString& path) : m_path(path)
{
    zip_error_t error;
    zip_error_init(&error);
    m_source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_source)
        m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!m_zip)
        fail();
    // The archive owns the source it was opened on; this extra reference keeps the buffer alive
    // after zip_close so finish can read it, and the destructor drops it.
    zip_source_keep(m_source);
}

MemoryZip::~MemoryZip()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_source)
        zip_source_free(m_source);
}

void MemoryZip::add(const QString& name, const QByteArray& bytes, Compression compression)
{
    m_members.push_back(bytes);
    zip_source_t* member =
        zip_source_buffer(m_zip, m_members.back().constData(), zip_uint64_t(m_members.back().size()), 0);
    if (!member)
        fail();
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), member, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A source that zip_file_add refused is still the caller's to free.
        zip_source_free(member);
        fail();
    }
    if (compression == Compression::Stored &&
        zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
        fail();
}

QByteArray MemoryZip::finish()
{
    if (zip_close(m_zip) != 0)
        fail();
    m_zip = nullptr;
    QByteArray bytes;
    if (zip_source_open(m_source) != 0)
        fail();
    zip_source_seek(m_source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(m_source);
    zip_source_seek(m_source, 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(qsizetype(size));
        if (zip_source_read(m_source, bytes.data(), zip_uint64_t(size)) != size) {
            zip_source_close(m_source);
            fail();
        }
    }
    zip_source_close(m_source);
    return bytes;
}

void MemoryZip::fail() const
{
    throw WriteError::saving(m_path, QStringLiteral("ошибка упаковки документа"));
}
