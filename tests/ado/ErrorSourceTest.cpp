// Every error of the data layer names who raised it: one of ADO's own objects, or the backend
// whose database failed. A SQLite database never answers in another provider's name.
#include "AdoTestDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <functional>

#include <gtest/gtest.h>

using quorvane::test::AdoBackendTest;
using quorvane::test::Backend;
using quorvane::test::caught;

namespace {

class ErrorSourceTest : public AdoBackendTest { };

TEST_P(ErrorSourceTest, EachErrorNamesWhoRaisedIt)
{
    const QString backend = GetParam() == Backend::Sqlite
        ? QStringLiteral("SQLite")
        : QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");
    auto c = open();
    struct Case {
        const char* what;
        // Held as a function so that nothing runs until caught calls it.
        std::function<void()> fail;
        QString source;
    };
    // A blank statement counts as the database's failure, not the connection's, so its source is
    // the backend name.
    const Case cases[] = {
        {"the database refuses a statement", [&] { c->Execute(QStringLiteral("SELECT * FROM NoSuchTable")); }, backend},
        {"a statement without text", [&] { c->Execute(QStringLiteral("  ")); }, backend},
        {"reading past the last row",
         [&] {
             // The condition is never true, so the recordset starts at its end and the first
             // MoveNext is already one too many.
             auto rs = c->Execute(QStringLiteral("SELECT * FROM qsysSequences WHERE 1 = 0"));
             rs->MoveNext();
         },
         QStringLiteral("ADODB.Recordset")},
        {"a field that is not there",
         [&] { c->Execute(QStringLiteral("SELECT * FROM qsysSequences"))->Fields(QStringLiteral("Nope")); },
         QStringLiteral("ADODB.Fields")},
        {"a closed connection",
         [&] {
             // This connection was never opened, so no database is involved and the error belongs
             // to the ADO object on both backends.
             auto closed = ado::Connection::create();
             closed->Execute(QStringLiteral("SELECT 1"));
         },
         QStringLiteral("ADODB.Connection")},
    };
    // This c hides the connection, but the functions captured the outer one by reference, so it
    // must stay open through the loop.
    for (const Case& c : cases) {
        const auto error = caught(c.fail);
        // ASSERT ends the test here because error is dereferenced next.
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->source(), c.source) << c.what;
        if (GetParam() == Backend::Sqlite) {
            EXPECT_FALSE(error->source().contains(QStringLiteral("ODBC"))) << c.what;
        }
    }
}

QUORVANE_BOTH_BACKENDS(ErrorSourceTest);

} // namespace
