// The composite updater without its window: which filters it takes, the rows and links it
// rewrites on the sample database, what a failure leaves, and the index.
#include "AdminTest.h"

#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/fixtures/ado/SqlServerDouble.h"

#include "defaults/admin/CompositeUpdater.h"
#include "defaults/engine/CompositeTokens.h"
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <utility>
#include <vector>

namespace {

using admintest::AdminTest;
using defaults::CompositeUpdater;
using quorvane::test::raisedBy;

class CompositeUpdaterTest : public AdminTest {
protected:
    // The client's connection: a connection of its own to the test's database.
    std::shared_ptr<ado::Connection> client()
    {
        if (!m_client)
            m_client = database()->openSibling();
        return m_client;
    }
    CompositeUpdater updater(const QString& column = QStringLiteral("AltRef"),
                             const QString& table = QStringLiteral("Applications"), const QString& appCode = "TC")
    {
        return CompositeUpdater(
            client(), CompositeUpdater::Target{QStringLiteral("main"), QStringLiteral("dbo"), table, column, appCode});
    }

    // A record of the building-control table with the given column values.
    void addRecord(const QString& altRef, const std::vector<std::pair<QString, vb::Variant>>& values = {})
    {
        QStringList columns{QStringLiteral("AltRef"), QStringLiteral("AppCode")};
        std::vector<vb::Variant> parameters{altRef, QStringLiteral("TC")};
        for (const auto& [column, value] : values) {
            columns << column;
            parameters.push_back(value);
        }
        database()->Execute(QStringLiteral("INSERT INTO Applications (%1) VALUES (%2)")
                                .arg(columns.join(QStringLiteral(", ")),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                            parameters);
    }
    void addLink(const QString& ref1, const QVariant& app1, const QString& ref2, const QVariant& app2)
    {
        auto code = [](const QVariant& app) {
            return app.isNull() ? vb::Variant::null() : vb::Variant(app.toString());
        };
        database()->Execute(QStringLiteral("INSERT INTO AssociatedApps (DescriptionOfLink, AltRef1, ApplicationCode1, "
                                           "AltRef2, ApplicationCode2) VALUES ('Test', ?, ?, ?, ?)"),
                            {ref1, code(app1), ref2, code(app2)});
    }
    // Every link as "AltRef1 ApplicationCode1 > AltRef2 ApplicationCode2", in the order made.
    QStringList links()
    {
        QStringList shown;
        auto rows = database()->Execute(QStringLiteral(
            "SELECT AltRef1, ApplicationCode1, AltRef2, ApplicationCode2 FROM AssociatedApps ORDER BY LinkID"));
        auto text = [&](int i) {
            const vb::Variant v = rows->Fields(i).Value();
            return v.isNull() ? QStringLiteral("-") : vb::CStr(v);
        };
        for (; !rows->Eof(); rows->MoveNext())
            shown << text(0) + u' ' + text(1) + QStringLiteral(" > ") + text(2) + u' ' + text(3);
        return shown;
    }
    QStringList column(const QString& name, const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList shown;
        auto rows = database()->Execute(
            QStringLiteral("SELECT %1 FROM Applications WHERE %2 ORDER BY RefNo, AltRef").arg(name, where));
        for (; !rows->Eof(); rows->MoveNext()) {
            const vb::Variant v = rows->Fields(0).Value();
            shown << (v.isNull() ? QStringLiteral("<null>") : vb::CStr(v));
        }
        return shown;
    }

    std::shared_ptr<ado::Connection> m_client;
};

// The filter goes inside "WHERE (" and ")": read as each server reads it, it may not close that
// bracket, end the statement or open a quotation or comment it never closes.
TEST_F(CompositeUpdaterTest, AFilterIsAConditionAloneAndNeverASecondStatement)
{
    struct Case {
        const char* filter;
        bool sqlServer; // taken on SQL Server
        bool sqlite; // taken on SQLite
    };
    const Case cases[] = {
        {"AltRef LIKE 'QDL%' OR AltRef IS NULL\r\n", true, true},
        {"", true, true},
        {"AltRef IN (SELECT AltRef1 FROM AssociatedApps WHERE ApplicationCode1 = 'TC')", true, true},
        // Inside quotes, names and comments nothing counts.
        {"Description = 'drop; delete; update' AND [Set] = 1", true, true},
        {"\"Update\" IS NULL -- ; DELETE FROM AssociatedApps", true, true},
        {"AltRef = 'it''s; fine'", true, true},
        {"RefNo > 1 /* ; */", true, true},
        {"[a]]b] = 1", true, true},
        // A line comment ends on the line the updater puts its bracket on.
        {"RefNo > 1 -- only the later ones", true, true},
        {"RefNo > 1e1 AND RefNo < 1.5E+3", true, true},
        // Another statement, with or without a ";".
        {"AltRef LIKE 'FP%'; DELETE FROM AssociatedApps", false, false},
        {"AltRef LIKE 'FP%';", false, false},
        {"1 = 1 DELETE FROM AssociatedApps", false, false},
        {"1 = 1 drop table AssociatedApps", false, false},
        {"1 = 1 EXEC('x')", false, false},
        {"1 = 1 SELECT * FROM AssociatedApps", false, false},
        {"(1 = 1) UPDATE Applications SET AltRef = NULL", false, false},
        {"1 = 1 DISABLE TRIGGER ALL ON Applications", false, false},
        {"1 = 1 WRITETEXT Applications.Description @ptr 'x'", false, false},
        {"1 = 1 RECEIVE * FROM NoticeQueue", false, false},
        {"1 = 1 REVERT", false, false},
        // A word written straight after a number: 1e1 and then DROP.
        {"1=1e1DROP TABLE Applications", false, false},
        {"1=1eDROP TABLE Applications", false, false},
        // The shape: a bracket closed that the filter did not open, or one left open; a
        // quotation or comment never closed.
        {"1 = 1) OR (1 = 1", false, false},
        {"1 = 1) DROP TABLE Applications --", false, false},
        {"(1 = 1", false, false},
        {"AltRef = 'x", false, false},
        {"[AltRef = 'x'", false, false},
        {"AltRef = 1 /* never closed", false, false},
        // A lone carriage return ends a line comment on SQL Server; on SQLite the comment goes on.
        {"1 = 1 -- x\rDROP TABLE Applications", false, true},
        {"1 = 1 -- x\r) OR (1 = 1", false, true},
        // Back quotes name on SQLite; on SQL Server the quote mark opens a string.
        {"1=1 AND EXISTS (SELECT 1 AS `'`);DELETE FROM Applications;--'", false, false},
        {"`a;b` = 1", false, true},
        // Block comments nest on SQL Server and not on SQLite.
        {"1 = 1 /* /* */ ; DELETE FROM x */", true, false},
        {"1 = 1 /* /* */ ) OR (1 = 1 */", true, false},
        {"1 = 1 /* /* */", false, true},
        {"1 = 1 /* /* */ */ AND 2 = 2", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const QString filter = QString::fromLatin1(c.filter);
        for (const auto& [dialect, taken] :
             {std::pair{&ado::Dialect::sqlServer(), c.sqlServer}, std::pair{&ado::Dialect::sqlite(), c.sqlite}}) {
            SCOPED_TRACE(dialect->name().toStdString());
            if (taken)
                EXPECT_NO_THROW(CompositeUpdater::CheckFilter(filter, *dialect));
            else
                EXPECT_EQ(raisedBy([&] { CompositeUpdater::CheckFilter(filter, *dialect); }).number(), 5);
        }
    }
    // The filter ends at its first NUL.
    EXPECT_EQ(CompositeUpdater::usableFilter(QStringLiteral("RefNo = 1") + QChar(u'\0') + QStringLiteral("; x")),
              QStringLiteral("RefNo = 1"));
}

// A filter that is taken runs inside the updater's brackets as the one condition it is.
TEST_F(CompositeUpdaterTest, ATakenFilterRunsInsideTheUpdatersBrackets)
{
    EXPECT_EQ(CompositeUpdater::whereClause(QStringLiteral("RefNo > 1 -- x")),
              QStringLiteral(" WHERE (RefNo > 1 -- x\n)"));
    EXPECT_EQ(CompositeUpdater::whereClause({}), QString());
    EXPECT_EQ(updater().Count(*client(), QStringLiteral("AltRef LIKE 'FP%' -- the plans")), 2);
    EXPECT_EQ(updater().Count(*client(), QStringLiteral("AltRef LIKE 'FP%' OR AltRef IS NULL")), 2);
    EXPECT_EQ(updater().Count(*client(), QStringLiteral("1 = 0 OR RefNo = 40")), 1);
    // On SQLite a line comment goes on past a lone carriage return, as the check read it.
    EXPECT_EQ(updater().Count(*client(), QStringLiteral("RefNo = 40 -- x\rDROP TABLE Applications")), 1);
    EXPECT_EQ(column(QStringLiteral("AltRef")).size(), 2);
}

TEST_F(CompositeUpdaterTest, ARefusedFilterChangesNothing)
{
    const QStringList before = column(QStringLiteral("AltRef"));
    const QString filter = QStringLiteral("AltRef LIKE 'FP%'; DELETE FROM AssociatedApps");
    EXPECT_EQ(raisedBy([&] { updater().Count(*client(), filter); }).number(), 5);
    EXPECT_EQ(raisedBy([&] { updater().Run(filter, QStringLiteral("X/@RefNo@")); }).number(), 5);
    EXPECT_EQ(column(QStringLiteral("AltRef")), before);
    EXPECT_EQ(links().size(), 1);
}

TEST_F(CompositeUpdaterTest, RowsGetTheCompositeAndTheApplicationsLinksFollowThem)
{
    // The sample's link, as the listener writes it, names FP/06/0040 on both sides, of TC on
    // side 1 and of no application on side 2: both sides follow. Links of TC on side 2 follow as
    // well; a side that carries another application's code stays.
    addLink(QStringLiteral("P/2005/0117"), QStringLiteral("TP"), QStringLiteral("FP/06/0041"), QStringLiteral("TC"));
    addLink(QStringLiteral("FP/06/0041"), QStringLiteral("TP"), QStringLiteral("FP/06/0041"), QStringLiteral("TP"));
    addRecord(QStringLiteral("BN/06/0042"), {{"RefNo", 42}, {"RYEAR", int16_t(2006)}});

    const QString filter = QStringLiteral("AltRef LIKE 'FP%'");
    EXPECT_EQ(updater().Count(*client(), filter), 2);
    std::vector<int32_t> progress;
    const CompositeUpdater::Outcome outcome =
        updater().Run(filter, QStringLiteral("FP/@RYEAR@/@RefNo@0000"), [&](int32_t done) {
            progress.push_back(done);
            return true;
        });
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"FP/2006/0040", "FP/2006/0041", "BN/06/0042"}));
    EXPECT_EQ(links(),
              (QStringList{"FP/2006/0040 TC > FP/2006/0040 -", "P/2005/0117 TP > FP/2006/0041 TC",
                           "FP/06/0041 TP > FP/06/0041 TP"}));
    // Everything the rows hold besides stays.
    EXPECT_EQ(column(QStringLiteral("SubID")), (QStringList{"SAP-1040", "<null>", "<null>"}));
    EXPECT_FALSE(client()->InTransaction());
}

// On SQL Server the driver names no base table for the rows read: they are written back to the
// target's table in the target's database and schema, and so are the links.
TEST_F(CompositeUpdaterTest, WithoutBaseTablesFromTheDriverRowsAndLinksAreWrittenInTheTargetsDatabase)
{
    addLink(QStringLiteral("P/2005/0117"), QStringLiteral("TP"), QStringLiteral("FP/06/0041"), QStringLiteral("TC"));
    quorvane::test::SqlServerDouble server({QStringLiteral("[Planning].[dbo]."), QStringLiteral("[dbo].")});
    CompositeUpdater planning(client(),
                              CompositeUpdater::Target{QStringLiteral("Planning"), QStringLiteral("dbo"),
                                                       QStringLiteral("Applications"), QStringLiteral("AltRef"),
                                                       QStringLiteral("TC")});
    const CompositeUpdater::Outcome outcome =
        planning.Run(QStringLiteral("AltRef LIKE 'FP%'"), QStringLiteral("FP/@RYEAR@/@RefNo@0000"));
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"FP/2006/0040", "FP/2006/0041"}));
    // The link side without an application code follows the recomputed reference too.
    EXPECT_EQ(links(), (QStringList{"FP/2006/0040 TC > FP/2006/0040 -", "P/2005/0117 TP > FP/2006/0041 TC"}));

    const QStringList updates = server.sentStartingWith(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 6) << updates.join(u'\n').toStdString();
    for (int row : {0, 3}) {
        EXPECT_TRUE(
            updates[row].startsWith(QStringLiteral("UPDATE [Planning].[dbo].[Applications] SET [AltRef] = ? WHERE ")))
            << updates[row].toStdString();
        EXPECT_TRUE(
            updates[row + 1].startsWith(QStringLiteral("UPDATE [Planning].[dbo].[AssociatedApps] SET AltRef1")));
        EXPECT_TRUE(
            updates[row + 2].startsWith(QStringLiteral("UPDATE [Planning].[dbo].[AssociatedApps] SET AltRef2")));
    }
}

// The rows are read before the first is written: a row whose new value the filter still selects,
// on a column with an index, is written once.
TEST_F(CompositeUpdaterTest, EachSelectedRowIsWrittenOnceThoughItStillMatchesTheFilter)
{
    updater().CreateIndex();
    const CompositeUpdater::Outcome outcome =
        updater().Run(QStringLiteral("AltRef LIKE 'FP%'"), QStringLiteral("@AltRef@+"));
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"FP/06/0040+", "FP/06/0041+"}));
    EXPECT_EQ(links(), QStringList{"FP/06/0040+ TC > FP/06/0040+ -"});
}

TEST_F(CompositeUpdaterTest, TokensAreFormattedAsRecordCreationFormatsThem)
{
    emptyDatabase();
    for (const char* field : {"RefNo", "FloorArea", "DateReceived", "AltRef"})
        addDefault("TC", "T", QString::fromLatin1(field), 1, QStringLiteral("x"));
    struct Row {
        const char* altRef;
        int32_t refNo;
        double floorArea;
        const char* expected; // @RefNo@0000|00|9999|99|bare, then @FloorArea@99 and the bare date
    };
    const Row rows[] = {
        {"A", 12345, 7, "12345|12345|2345|45|12345|07|14/03/2006"},
        {"B", 7, 12.5, "0007|07|0007|07|7|13|14/03/2006"},
        {"C", -5, -0.25, "-0005|-05|0005|05|-5|00|14/03/2006"},
    };
    for (const Row& r : rows)
        addRecord(QString::fromLatin1(r.altRef),
                  {{"RefNo", r.refNo}, {"FloorArea", r.floorArea}, {"DateReceived", "2006-03-14T00:00:00"}});
    const QString composite =
        QStringLiteral("@RefNo@0000|@refno@00|@REFNO@9999|@RefNo@99|@RefNo@|@FloorArea@99|@DateReceived@");
    EXPECT_EQ(updater(QStringLiteral("SubID")).Run({}, composite).rowsWritten, 3);

    for (const Row& r : rows) {
        SCOPED_TRACE(r.altRef);
        const QString where = QStringLiteral("AltRef = '%1'").arg(QString::fromLatin1(r.altRef));
        EXPECT_EQ(column(QStringLiteral("SubID"), where), QStringList{QString::fromLatin1(r.expected)});
        // The engine's own expansion over the values as the row holds them gives the same.
        auto values = database()->Execute(QStringLiteral("SELECT RefNo, FloorArea, DateReceived FROM Applications "
                                                         "WHERE ")
                                          + where);
        const std::vector<defaults::TokenValue> tokens{
            {QStringLiteral("RefNo"), vb::CStr(values->Fields(0).Value())},
            {QStringLiteral("FloorArea"), vb::CStr(values->Fields(1).Value())},
            {QStringLiteral("DateReceived"), vb::CStr(values->Fields(2).Value())}};
        EXPECT_EQ(defaults::ExpandCompositeTokens(composite, tokens), QString::fromLatin1(r.expected));
    }
}

TEST_F(CompositeUpdaterTest, ARecordMadeByTheEngineKeepsItsReferenceWhenRecomputed)
{
    // Under "99" a signed and a fractional value come out differently when the last characters
    // are kept before formatting ("-5" and "12.5" would give "-05" and "01").
    defaults::basMain::resetThread();
    addDefault("TC", "Signed", "AppCode", 1, QStringLiteral("TC"));
    addDefault("TC", "Signed", "COUNCIL", 1, QStringLiteral("-5"));
    addDefault("TC", "Signed", "FloorArea", 1, QStringLiteral("12.5"));
    addDefault("TC", "Signed", "AltRef", 4, QStringLiteral("S/@COUNCIL@99/@FloorArea@99"));
    auto engine = defaults::clsCreateNewRecord::create();
    engine->setAppCode(QStringLiteral("TC"));
    engine->setDBType(defaults::SQLServer);
    engine->setDBOwner(QStringLiteral("dbo"));
    engine->setAppDefaultType(QStringLiteral("Signed"));
    engine->DBConnection()->Open(connectionString());
    const QString key = engine->CreateRecord();
    engine.reset();
    defaults::basMain::resetThread();
    ASSERT_EQ(key, QStringLiteral("S/05/13"));
    addLink(key, QStringLiteral("TC"), QStringLiteral("FP/06/0040"), QStringLiteral("TC"));

    const CompositeUpdater::Outcome outcome =
        updater().Run(QStringLiteral("AltRef LIKE 'S/%'"), QStringLiteral("S/@COUNCIL@99/@FloorArea@99"));
    EXPECT_EQ(outcome.rowsWritten, 1);
    EXPECT_EQ(column(QStringLiteral("AltRef"), QStringLiteral("AltRef LIKE 'S/%'")), QStringList{key});
    EXPECT_EQ(links().back(), QStringLiteral("S/05/13 TC > FP/06/0040 TC"));
}

TEST_F(CompositeUpdaterTest, AFailedRowIsLeftWithItsLinksAndTheRowsBeforeItStayFinished)
{
    emptyDatabase();
    addDefault("TC", "T", QStringLiteral("RefNo"), 2, QStringLiteral("Seq"));
    addDefault("TC", "T", QStringLiteral("RYEAR"), 2, QStringLiteral("Seq"));
    addDefault("TC", "T", QStringLiteral("AltRef"), 4, QStringLiteral("x"));
    for (int i = 1; i <= 3; ++i) {
        addRecord(QStringLiteral("OLD/%1").arg(i), {{"RefNo", int32_t(i)}, {"RYEAR", int16_t(2006)}});
        addLink(QStringLiteral("OLD/%1").arg(i), QStringLiteral("TC"), QStringLiteral("OLD/%1").arg(i),
                QStringLiteral("TC"));
    }
    const QString composite = QStringLiteral("N/@RYEAR@/@RefNo@");
    const QStringList untouchedLinks{"OLD/2 TC > OLD/2 TC", "OLD/3 TC > OLD/3 TC"};

    {
        SCOPED_TRACE("the second row's second link update fails");
        quorvane::test::FailingStatements failing;
        failing.failMatching(QStringLiteral("AltRef2 = ?"), vb::Error(-2147217900, QStringLiteral("link refused")), 2);
        EXPECT_EQ(raisedBy([&] { updater().Run({}, composite); }).description(), QStringLiteral("link refused"));
        EXPECT_FALSE(client()->InTransaction());
        EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"N/2006/1", "OLD/2", "OLD/3"}));
        EXPECT_EQ(links(), (QStringList{"N/2006/1 TC > N/2006/1 TC"} + untouchedLinks));
    }
    {
        SCOPED_TRACE("a Null field whose token is in the composite fails its row");
        database()->Execute(QStringLiteral("UPDATE Applications SET RYEAR = NULL WHERE AltRef = 'OLD/2'"));
        const vb::Error error = raisedBy([&] { updater().Run(QStringLiteral("AltRef LIKE 'OLD%'"), composite); });
        EXPECT_EQ(error.number(), 94);
        EXPECT_TRUE(error.description().contains(QStringLiteral("RYEAR"))) << error.description().toStdString();
        EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"N/2006/1", "OLD/2", "OLD/3"}));
        EXPECT_EQ(links(), (QStringList{"N/2006/1 TC > N/2006/1 TC"} + untouchedLinks));
        // A Null field the composite does not use is no matter.
        EXPECT_EQ(updater().Run(QStringLiteral("AltRef LIKE 'OLD%'"), QStringLiteral("M/@RefNo@")).rowsWritten, 2);
        EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"N/2006/1", "M/2", "M/3"}));
    }
    {
        SCOPED_TRACE("a stop asked for after the first row");
        const CompositeUpdater::Outcome outcome = updater().Run(
            QStringLiteral("AltRef LIKE 'M%'"), QStringLiteral("S/@RefNo@"), [](int32_t) { return false; });
        EXPECT_EQ(outcome.rowsWritten, 1);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"N/2006/1", "S/2", "M/3"}));
        EXPECT_EQ(links().back(), QStringLiteral("M/3 TC > M/3 TC"));
    }
}

TEST_F(CompositeUpdaterTest, NamesThatAreNotColumnsOfTheTableEndTheRunBeforeAnyRow)
{
    struct Case {
        const char* description;
        const char* field; // configured for the application, if any
        const char* column; // the composite column
        const char* table;
        const char* appCode;
    };
    const Case cases[] = {
        {"a configured field that is not a column", "Retired", "AltRef", "Applications", "TC"},
        {"a composite column that is not one", nullptr, "AltRef\" = NULL; --", "Applications", "TC"},
        {"a table that is not there", nullptr, "AltRef", "Applications\"; DROP TABLE AssociatedApps; --", "TC"},
        {"an application without configured fields", nullptr, "AltRef", "Applications", "ZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        database()->Execute(QStringLiteral("DELETE FROM qsysDefaultsMain WHERE FieldName = 'Retired'"));
        if (c.field)
            addDefault("TC", "Old", QString::fromLatin1(c.field), 1, QStringLiteral("x"));
        const vb::Error error = raisedBy([&] {
            updater(QString::fromUtf8(c.column), QString::fromUtf8(c.table), QString::fromLatin1(c.appCode))
                .Run({}, QStringLiteral("X/@RefNo@"));
        });
        EXPECT_EQ(error.number(), 3265) << error.description().toStdString();
        EXPECT_EQ(column(QStringLiteral("AltRef")), (QStringList{"FP/06/0040", "FP/06/0041"}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AssociatedApps")), 1);
    }
}

TEST_F(CompositeUpdaterTest, IndexFieldCreatesAPlainIndexNamedAfterTableAndColumn)
{
    CompositeUpdater indexing = updater();
    EXPECT_EQ(indexing.indexName(), QStringLiteral("idxApplicationsAltRef"));
    indexing.CreateIndex();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('Applications') "
                                   "WHERE name = 'idxApplicationsAltRef' AND \"unique\" = 0")),
              1);
    // It is there now: a second one is refused by the database.
    EXPECT_THROW(indexing.CreateIndex(), vb::Error);
    // A column that is not the table's is refused before any statement is made of it.
    EXPECT_EQ(
        raisedBy([&] { updater(QStringLiteral("AltRef) ; DROP TABLE AssociatedApps; --")).CreateIndex(); }).number(),
        3265);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AssociatedApps")), 1);
}

} // namespace
