#pragma once
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quorvane::test {

// The two ways the data layer reaches a database in the tests: SQLite directly, and the same
// SQLite file through ODBC with the SQLite ODBC driver, so that the ODBC path runs in CI.
enum class Backend { Sqlite, Odbc };

std::string backendName(Backend backend);

// A test with its own database file made from the schema and seed, and the ODBC driver
// registered in an odbcinst.ini of its own (ODBCSYSINI).
class AdoTest : public IsolatedTest {
protected:
    AdoTest();

    std::filesystem::path databaseFile() const { return dir() / "app.sqlite3"; }
    QString connectionString(Backend backend) const;

private:
    std::unique_ptr<ScopedEnv> m_odbcIni;
};

// The same test on both backends.
class AdoBackendTest : public AdoTest, public ::testing::WithParamInterface<Backend> {
protected:
    QString connectionString() const { return AdoTest::connectionString(GetParam()); }
    std::shared_ptr<ado::Connection> open() const
    {
        auto c = ado::Connection::create();
        c->Open(connectionString());
        return c;
    }
};

#define QUORVANE_BOTH_BACKENDS(suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Backends, suite,                                                                          \
                             ::testing::Values(::quorvane::test::Backend::Sqlite, ::quorvane::test::Backend::Odbc),    \
                             [](const ::testing::TestParamInfo<::quorvane::test::Backend>& info) {                     \
                                 return ::quorvane::test::backendName(info.param);                                     \
                             })

} // namespace quorvane::test
