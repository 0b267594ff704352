#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <string>

/// A buffered result: every row is read when the statement runs, so the record count is exact
/// at once and any number of results may be open together. A new result stands on its first
/// record. Fields are found by name without regard to letter case; a null field, or any read
/// on an empty result or past the end, gives empty text, 0 or false.
///
/// Values are kept as the engine gave them (numbers, UTF-8 text) and turn into Qt types only
/// when read, so that a large result costs little beyond what is read of it.
class Query
{
public:
    Query() = default;

    int recordCount() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    bool eof() const { return m_pos >= m_rows; }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }
    void last() { m_pos = m_rows == 0 ? 0 : m_rows - 1; }
    int position() const { return m_pos; }

    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    QString text(const QString& name) const;
    int integer(const QString& name) const;
    bool boolean(const QString& name) const;
    QDate date(const QString& name) const;
    QTime time(const QString& name) const;
    QDateTime dateTime(const QString& name) const;

    const QStringList& columns() const { return m_columns; }
    /// The column of that name, letter case ignored; -1 when there is none.
    int columnIndex(const QString& name) const;
    /// A field of any record as text, for reading a result out of order (e.g. by a view).
    QString textAt(int record, int column) const;

    /// Filling a result, for the engine adapters: the columns, then each record's values in
    /// column order, each record closed by endRecord().
    explicit Query(QStringList columns);
    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendText(const char* utf8, qsizetype size);
    void appendBlob(const char* bytes, qsizetype size);
    void appendValue(const QVariant& value);
    void endRecord() { ++m_rows; }
    /// Drops every record but keeps the columns and the memory, for filling the next row of a
    /// reading that hands rows over one at a time.
    void clearRecords();

private:
    struct Cell
    {
        enum Type : quint8 { Null, Integer, Real, Text, Blob };
        Type type = Null;
        qint32 size = 0; // of a text or blob
        union {
            qint64 integer = 0;
            double real;
            qint64 offset; // of a text or blob in m_bytes
        };
    };

    const Cell* cell(int record, int column) const;
    const Cell* current(const QString& name) const;
    QVariant variant(const Cell* cell) const;
    QString cellText(const Cell* cell) const;
    void appendBytes(Cell::Type type, const char* data, qsizetype size);

    QStringList m_columns;
    QList<Cell> m_cells; // records one after another
    std::string m_bytes; // texts and blobs of every cell
    int m_rows = 0;
    int m_pos = 0;
};
