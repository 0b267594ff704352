// The server's schema against the file's: the same tables, columns, indexes and defaults, made
// only in an empty database.
#include "foundation/databasecreation.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Shape
{
    QMap<QString, QStringList> columns; // table → columns, all in lower case
    QStringList indexes;
    QMap<QString, QString> newRows;     // table → its row made from defaults, as text
};

QStringList lower(const QStringList& names)
{
    QStringList result;
    for (const QString& n : names)
        result << n.toLower();
    return result;
}

// Reads the connected database: what its tables look like and what a row takes by default.
Shape shapeOfConnected()
{
    auto& db = Database::instance();
    Shape shape;
    const auto tables = db.tables();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if (!it.key().startsWith(QLatin1String("sqlite_"))) // the file engine's own
            shape.columns.insert(it.key().toLower(), lower(it.value()));
    const Query indexes = db.open(db.isServer() ? QStringLiteral("SELECT indexname AS Name FROM pg_indexes WHERE "
                                                                 "schemaname=current_schema() AND indexname NOT LIKE '%_pkey'")
                                                : QStringLiteral("SELECT name AS Name FROM sqlite_master WHERE "
                                                                 "type='index' AND name NOT LIKE 'sqlite_%'"));
    for (int i = 0; i < indexes.recordCount(); ++i)
        shape.indexes << indexes.textAt(i, 0).toLower();
    shape.indexes.sort();

    // A row with nothing but one column given, in every table: its defaults read back.
    for (const QString& table : shape.columns.keys()) {
        const QString first = shape.columns.value(table).contains(QStringLiteral("test_id")) ? QStringLiteral("Test_ID")
                              : table == QLatin1String("scale") ? QStringLiteral("ScaleList_ID")
                              : table == QLatin1String("protocol") ? QStringLiteral("Attestation_ID")
                              : table == QLatin1String("log") ? QStringLiteral("Event")
                                                                : QStringLiteral("ID");
        db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('77')").arg(table, first));
        const Query row = db.open(QStringLiteral("SELECT * FROM %1 WHERE %2='77'").arg(table, first));
        QStringList fields;
        for (const QString& column : row.columns()) {
            QString value = row.text(column);
            // Moments differ between the two runs; their form must not.
            static const QRegularExpression moment(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
            if (moment.match(value).hasMatch())
                value = QStringLiteral("<date-time>");
            fields << column.toLower() + u'=' + value;
        }
        shape.newRows.insert(table, fields.join(u' '));
    }
    return shape;
}

} // namespace

class TestServerSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Database::instance().disconnect(); }

    void sameTablesIndexesAndDefaultsAsTheFile()
    {
        QTemporaryDir dir;
        createDatabase(dir.filePath(QStringLiteral("Veskora.mdb")), false);
        const Shape file = shapeOfConnected();
        const QString address = TestDatabase::emptyServerDatabase({});
        createDatabase(address, false);
        const Shape server = shapeOfConnected();

        QCOMPARE(server.columns.keys(), file.columns.keys());
        for (const QString& table : file.columns.keys())
            QCOMPARE(server.columns.value(table), file.columns.value(table));
        QCOMPARE(server.indexes, file.indexes);
        QVERIFY(file.newRows.value(QStringLiteral("tests")).contains(QStringLiteral("hide=0")));
        for (const QString& table : file.columns.keys())
            QCOMPARE(server.newRows.value(table), file.newRows.value(table));
        // The main administrator's row took ID 1 itself: the next account gets 2 on both.
        Database::instance().execute(QStringLiteral("INSERT INTO Users (Username) VALUES ('Второй')"));
        QCOMPARE(Database::instance().lastInsertId(), 2);
    }

    void onlyAnEmptyDatabaseIsFilled()
    {
        const QString address = TestDatabase::emptyServerDatabase({});
        createDatabase(address, true);
        const int tests = Database::instance().open(QStringLiteral("SELECT count(*) AS N FROM Tests")).integer(QStringLiteral("N"));
        QCOMPARE(tests, 3);
        try {
            createDatabase(address, false);
            QFAIL("a filled database was taken");
        } catch (const DatabaseCreationError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("не пуста")) && !e.message().contains(QStringLiteral(":veskora@")),
                     qPrintable(e.message()));
        }
        Database::instance().connect(address);
        QCOMPARE(Database::instance().open(QStringLiteral("SELECT count(*) AS N FROM Tests")).integer(QStringLiteral("N")),
                 tests);
    }
};

QTEST_GUILESS_MAIN(TestServerSchema)
#include "tst_serverschema.moc"
