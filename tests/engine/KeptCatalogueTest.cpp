// A creation's configuration and key column are read once and kept while nothing can have changed
// them; a change made by another connection, by another process, or through the creation's own
// pooled session (as the administration window makes one) is seen by the next creation.
#include "EngineTest.h"
#include "tests/fixtures/ado/FailingStatements.h"

#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/Connection.h"
#include "platform/ado/sqlite/SqliteSession.h"

#include <QProcess>

#include <functional>

#include "BuiltPaths.h"

namespace {

using defaults::clsCreateNewRecord;
using quorvane::test::FailingStatements;

class KeptCatalogueTest : public enginetest::EngineTest {
protected:
    KeptCatalogueTest()
    {
        database()->Execute(
            QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                           "VALUES ('BC', 'Applications', 'AltRef')"));
        database()->Execute(
            QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7)"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
        addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 4, QStringLiteral("F/@RefNo@"));
    }

    // A new engine object on a connection of its own, as the listener makes one per record.
    QString create()
    {
        auto engine = clsCreateNewRecord::create();
        engine->setAppCode(QStringLiteral("BC"));
        engine->setDBType(defaults::SQLServer);
        engine->setDBOwner(QStringLiteral("dbo"));
        engine->setAppDefaultType(QStringLiteral("T"));
        engine->DBConnection()->Open(connectionString());
        m_lastHandle = dynamic_cast<ado::SqliteSession&>(engine->DBConnection()->session()).handle();
        const QString key = engine->CreateRecord();
        engine->DBConnection()->Close(); // its session back to the pool
        return key;
    }
    // The statements that read the engine's configuration, among those a creation sent.
    static QStringList configurationReads(const FailingStatements& watch)
    {
        QStringList reads;
        for (const QString& statement : watch.sent())
            if (statement.contains(QLatin1String("qsysDefaultsMain"))
                || statement.contains(QLatin1String("zstblAddToSQL")))
                reads << statement;
        return reads;
    }

    sqlite3* m_lastHandle = nullptr;
};

} // namespace

TEST_F(KeptCatalogueTest, OnceKeptTheConfigurationAndKeyColumnAreNotReadAgain)
{
    {
        FailingStatements watch;
        EXPECT_EQ(create(), QStringLiteral("F/8"));
        EXPECT_EQ(configurationReads(watch).size(), 2) << watch.sent().join(u'\n').toStdString();
    }
    // The session's watch began inside the first creation's transaction, after what that
    // transaction may have written before: its commit counts as a change, read once more.
    EXPECT_EQ(create(), QStringLiteral("F/9"));
    for (const char* expected : {"F/10", "F/11"}) {
        FailingStatements watch;
        EXPECT_EQ(create(), QLatin1String(expected));
        EXPECT_TRUE(configurationReads(watch).isEmpty()) << watch.sent().join(u'\n').toStdString();
    }
}

TEST_F(KeptCatalogueTest, AChangeOfTheConfigurationOrKeyColumnIsSeenByTheNextCreation)
{
    // Each editor changes the composite, then the key column, between two creations.
    struct Editor {
        const char* who;
        std::function<void(const QString&)> execute;
    };
    const Editor editors[] = {
        {"another connection", [this](const QString& sql) { database()->openSibling()->Execute(sql); }},
        {"the creation's own pooled session, as the administration window uses it",
         [this](const QString& sql) {
             auto window = ado::Connection::create();
             window->Open(connectionString());
             EXPECT_EQ(dynamic_cast<ado::SqliteSession&>(window->session()).handle(), m_lastHandle);
             window->Execute(sql);
             window->Close();
         }},
        {"another process",
         [this](const QString& sql) {
             QProcess writer;
             writer.start(QStringLiteral(ENGINE_WRITER_PROGRAM),
                          {connectionString(), QStringLiteral("--execute"), sql});
             ASSERT_TRUE(writer.waitForFinished(60000));
             EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
         }},
    };
    int number = 8;
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.who);
        database()->Execute(QStringLiteral("UPDATE zstblAddToSQL SET UniqueIdentifier = 'AltRef'"));
        database()->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'F/@RefNo@' "
                                           "WHERE FieldName = 'AltRef'"));
        EXPECT_EQ(create(), QStringLiteral("F/%1").arg(number++));
        EXPECT_EQ(create(), QStringLiteral("F/%1").arg(number++)); // from what was kept

        editor.execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'G/@RefNo@' "
                                      "WHERE FieldName = 'AltRef'"));
        EXPECT_EQ(create(), QStringLiteral("G/%1").arg(number++));
        EXPECT_EQ(create(), QStringLiteral("G/%1").arg(number++));

        editor.execute(QStringLiteral("UPDATE zstblAddToSQL SET UniqueIdentifier = 'RefNo'"));
        EXPECT_EQ(create(), QString::number(number++));
    }
}

TEST_F(KeptCatalogueTest, AFailedCreationHasTheNextOneReadEverythingAgain)
{
    EXPECT_EQ(create(), QStringLiteral("F/8"));
    {
        FailingStatements faults;
        faults.failMatching(QStringLiteral("INSERT INTO \"Applications\""),
                            vb::Error(static_cast<int32_t>(0x80004005u), QStringLiteral("General network error.")));
        EXPECT_NE(enginetest::raisedBy([&] { create(); }).number(), 0);
    }
    FailingStatements watch;
    EXPECT_EQ(create(), QStringLiteral("F/9")); // the failed one's number was given back
    EXPECT_EQ(configurationReads(watch).size(), 2) << watch.sent().join(u'\n').toStdString();
}
