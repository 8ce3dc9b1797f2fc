/*
 * Sets up a database file with an open connection for each data test, and reads stored values back
 * past that connection.
 */
#include "DataBoundTest.h"
#include "tests/fixtures/ado/SampleDatabase.h"

namespace quorvane::test {

DataBoundTest::DataBoundTest()
{
    const auto file = dir() / "app.sqlite3";
    createDatabase(file);
    m_connection = ado::Connection::create();
    m_connection->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(QString::fromStdString(file.string())));
}

std::shared_ptr<ado::Recordset> DataBoundTest::openSequences() const
{
    auto rs = ado::Recordset::create();
    rs->Open(QStringLiteral("qsysSequences"), m_connection, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTable);
    return rs;
}

vb::Variant DataBoundTest::storedCurrentValue(const QString& sequence) const
{
    // An edit still pending in a recordset on m_connection is not visible here, so a test can tell
    // a written value from one that is only shown.
    auto other = m_connection->openSibling();
    return quorvane::test::SampleDatabase::scalar(
        *other, QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"), {sequence});
}

} // namespace quorvane::test
