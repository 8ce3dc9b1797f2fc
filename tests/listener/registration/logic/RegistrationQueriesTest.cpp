// The statements of registration: their shape on each server, and what they do on the sample
// database, with every value bound.
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include "listener/registration/Destination.h"
#include "listener/registration/RegistrationQueries.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

namespace {

using listener::Destination;
using listener::RegistrationQueries;

// Gives each test an open SQLite connection to a sample database made in dir(), closed again when
// the fixture is destroyed.
class RegistrationQueriesTest : public quorvane::test::IsolatedTest {
protected:
    RegistrationQueriesTest()
    {
        // The file has to be created and filled before Open, since the connection string names it
        // by the same path.
        quorvane::test::createDatabase(dir() / "quorvane.sqlite3");
        m_db->Open(QStringLiteral("Provider=SQLite;Data Source=")
                   + QString::fromStdString((dir() / "quorvane.sqlite3").string()));
    }
    ~RegistrationQueriesTest() override { m_db->Close(); }

    // Built from the open connection's own dialect, so the statements are quoted for the server
    // that will run them.
    RegistrationQueries queries() const { return RegistrationQueries(m_db->dialect()); }
    // Every row of a query's first column, joined by commas.
    QString column(const QString& sql, const std::vector<vb::Variant>& parameters = {})
    {
        // A database null is written as "(null)" to keep it apart from an empty text. A query
        // without rows gives an empty string, which the tests use to mean "nothing found".
        QStringList values;
        for (auto rs = m_db->Execute(sql, parameters); !rs->Eof(); rs->MoveNext())
            values << (rs->Fields(0).Value().isNull() ? QStringLiteral("(null)") : vb::CStr(rs->Fields(0).Value()));
        return values.join(u',');
    }

    // Created by its initializer, which runs before the constructor's body, so the body can call
    // Open on it.
    std::shared_ptr<ado::Connection> m_db = ado::Connection::create();
};

} // namespace

TEST_F(RegistrationQueriesTest, EachServerGetsItsOwnQuotingAndTopClause)
{
    // No connection is used here: only the text of the statements is compared, so SQL Server's
    // form can be tested without a server.
    const RegistrationQueries sqlServer(ado::Dialect::sqlServer());
    EXPECT_EQ(sqlServer.columnList(QStringLiteral("Applications")),
              QStringLiteral("SELECT TOP 10 * FROM [Applications]"));
    // The placeholders follow the order of the columns passed in, with the key last. Callers must
    // bind their values in that order: SUBID, FEE, then the reference.
    EXPECT_EQ(sqlServer.updateByKey(QStringLiteral("Applications"), {QStringLiteral("SUBID"), QStringLiteral("FEE")}),
              QStringLiteral("UPDATE [Applications] SET [SUBID] = ?, [FEE] = ? WHERE AltRef = ?"));
    EXPECT_EQ(sqlServer.check(QStringLiteral("Planning_Applications")),
              QStringLiteral("SELECT 1 FROM [Planning_Applications] WHERE AltRef = ?"));
    EXPECT_EQ(sqlServer.deleteRecord(QStringLiteral("Applications")),
              QStringLiteral("DELETE FROM [Applications] WHERE AltRef = ?"));
    // AltRef2 comes second and AltRef1 fourth, so whoever binds the five values must follow this
    // list and not the numbering of the names.
    EXPECT_EQ(sqlServer.link(),
              QStringLiteral("INSERT INTO [AssociatedApps] ([DescriptionOfLink], [AltRef2], [AvailOnSystem], "
                             "[AltRef1], [ApplicationCode1]) VALUES (?, ?, ?, ?, ?)"));

    const RegistrationQueries sqlite(ado::Dialect::sqlite());
    EXPECT_EQ(sqlite.columnList(QStringLiteral("Applications")),
              QStringLiteral("SELECT * FROM \"Applications\" LIMIT 10"));
    // A column name that holds the quote character stays one name.
    EXPECT_EQ(sqlite.updateByKey(QStringLiteral("Applications"), {QStringLiteral("A\"B")}),
              QStringLiteral("UPDATE \"Applications\" SET \"A\"\"B\" = ? WHERE AltRef = ?"));
}

TEST_F(RegistrationQueriesTest, AReferenceIsUpdatedCheckedLinkedAndDeleted)
{
    const Destination destination = Destination::of(Destination::BuildingControl, QString(), QStringLiteral("TC"));
    // The apostrophe would end a quoted literal if the reference were pasted into the SQL. It
    // works here because the reference is bound as a parameter.
    const QString reference = QStringLiteral("TC/9'1");
    m_db->Execute(QStringLiteral("INSERT INTO Applications (AltRef, AppCode) VALUES (?, 'TC')"), {reference});

    EXPECT_EQ(column(queries().check(destination.table), {reference}), QStringLiteral("1"));
    // The shorter reference is the start of the stored one and still finds no row, so the whole
    // reference has to match.
    EXPECT_EQ(column(queries().check(destination.table), {QStringLiteral("TC/9")}), QString());

    int32_t changed = 0;
    // Three values for three placeholders: SUBID, POSTCODE and the key. The first holds a quote
    // and a second statement, and must end up in the column as plain text.
    m_db->Execute(queries().updateByKey(destination.table, {QStringLiteral("SUBID"), QStringLiteral("POSTCODE")}),
                  {QStringLiteral("SAP-1'; DROP TABLE Applications; --"), QStringLiteral("TB1 4QX"), reference},
                  &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(column(QStringLiteral("SELECT SubID || '|' || POSTCODE FROM Applications WHERE AltRef = ?"), {reference}),
              QStringLiteral("SAP-1'; DROP TABLE Applications; --|TB1 4QX"));

    // Bound in the order of link()'s column list: description, AltRef2, AvailOnSystem, AltRef1,
    // ApplicationCode1. The record is linked to itself, so both references are the same.
    m_db->Execute(queries().link(),
                  {destination.linkDescription(), reference, int16_t(0), reference, destination.applicationCode});
    // ApplicationCode2 isn't among the linked columns and stays null. Joining a null with || would
    // make the whole result null, hence the ifnull, which shows it as "-".
    EXPECT_EQ(
        column(QStringLiteral("SELECT DescriptionOfLink || '|' || AltRef1 || '|' || AltRef2 || '|' || AvailOnSystem "
                              "|| '|' || ApplicationCode1 || '|' || ifnull(ApplicationCode2, '-') FROM AssociatedApps "
                              "WHERE AltRef1 = ?"),
               {reference}),
        QStringLiteral("Submit-A_Plan|TC/9'1|TC/9'1|0|TC|-"));

    m_db->Execute(queries().deleteRecord(destination.table), {reference}, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE AltRef = ?"), {reference}),
              QStringLiteral("0"));
}

TEST_F(RegistrationQueriesTest, TheReadingStatementsFindTheDestinationsColumnsAndRecordTypes)
{
    for (const int32_t code : {Destination::BuildingControl, Destination::Planning}) {
        const Destination destination = Destination::of(code);
        SCOPED_TRACE(destination.table.toStdString());
        auto rows = m_db->Execute(queries().columnList(destination.table));
        // Only the columns of the result are counted, so it doesn't matter how many rows the table
        // holds.
        EXPECT_GT(rows->Fields().Count(), 5);
        EXPECT_FALSE(
            column(queries().columnDescriptions(), {destination.dictionarySystem(), destination.dictionaryTable()})
                .isEmpty());
    }
    // One row per default, in record-type order; the code is compared without case.
    QStringList types;
    // Field 1 holds the record type's name. The code is passed in lower case on purpose, to match
    // rows stored under another case.
    for (auto rs = m_db->Execute(queries().recordTypes(), {QStringLiteral("tc")}); !rs->Eof(); rs->MoveNext()) {
        const QString type = vb::CStr(rs->Fields(1).Value());
        // Only the last name kept is compared, so a run of equal names shrinks to one. A type
        // whose rows were not adjacent would appear twice and fail the check below, which is how
        // the ordering is tested.
        if (types.isEmpty() || types.last() != type)
            types << type;
    }
    EXPECT_EQ(types.join(u','), QStringLiteral("Building Notice,Full Plans"));
}

TEST(DestinationTest, EachCodeNamesItsTableProductLinkAndTemplates)
{
    struct Case {
        int32_t code;
        const char* table;
        const char* product;
        const char* link;
        const char* system;
        const char* dictionaryTable;
        const char* pattern;
    };
    // Codes 0 and 3 lie just outside the known ones. They get empty names, but their link
    // description is still the "Planning Portal" one that code 2 has.
    const Case cases[] = {
        {1, "Applications", "TarnCONTROL", "Submit-A_Plan", "TC", "APPLICATIONS", "DGSAP*.csv"},
        {2, "Planning_Applications", "TarnPLANNING", "Planning Portal", "TP", "Planning_Applications", "DGPP*.csv"},
        {0, "", "", "Planning Portal", "", "", ""},
        {3, "", "", "Planning Portal", "", "", ""},
    };
    for (const Case& c : cases) {
        // The connection string and application code are carried through unchanged, for an unknown
        // code too.
        const Destination d = Destination::of(c.code, QStringLiteral("Provider=SQLite"), QStringLiteral("XX"));
        SCOPED_TRACE(c.code);
        EXPECT_EQ(d.isKnown(), c.code == 1 || c.code == 2);
        EXPECT_EQ(d.table, QLatin1String(c.table));
        EXPECT_EQ(d.productName, QLatin1String(c.product));
        EXPECT_EQ(d.linkDescription(), QLatin1String(c.link));
        EXPECT_EQ(d.dictionarySystem(), QLatin1String(c.system));
        EXPECT_EQ(d.dictionaryTable(), QLatin1String(c.dictionaryTable));
        EXPECT_EQ(d.templatePattern(), QLatin1String(c.pattern));
        EXPECT_EQ(d.connectionString, QStringLiteral("Provider=SQLite"));
        EXPECT_EQ(d.applicationCode, QStringLiteral("XX"));
    }
}
