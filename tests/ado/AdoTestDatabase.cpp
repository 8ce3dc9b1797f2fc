/*
 * Gives each test object an ODBC configuration and a database file of its own, and builds the
 * connection string that leads either backend to that same file. The constructor sets ODBCSYSINI
 * before a test can open a connection.
 */
#include "AdoTestDatabase.h"

#include "tests/fixtures/qt/SampleDatabase.h"

#include <fstream>

namespace quorvane::test {

namespace {
// Used for both the section in odbcinst.ini and the Driver key below; the two must match for the
// driver to be found.
constexpr const char* odbcDriverName = "Quorvane SQLite3";
constexpr const char* odbcDriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
} // namespace

std::string backendName(Backend backend)
{
    return backend == Backend::Sqlite ? "Sqlite" : "Odbc";
}

AdoTest::AdoTest()
{
    const auto odbcDir = dir() / "odbc";
    std::filesystem::create_directories(odbcDir);
    // The temporary stream closes as the statement ends, so the file is complete before ODBCSYSINI
    // points to it.
    std::ofstream(odbcDir / "odbcinst.ini")
        << "[" << odbcDriverName << "]\nDescription=SQLite3 ODBC Driver\nDriver=" << odbcDriverLibrary << "\n";
    std::ofstream(odbcDir / "odbc.ini") << "";
    m_odbcIni = std::make_unique<ScopedEnv>("ODBCSYSINI", odbcDir.string());
    createDatabase(databaseFile());
}

QString AdoTest::connectionString(Backend backend) const
{
    const QString file = QString::fromStdString(databaseFile().string());
    if (backend == Backend::Sqlite)
        return QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file);
    // The driver's own keys travel as they are; Timeout is its wait for another connection's lock.
    return QStringLiteral("Provider=MSDASQL;Driver={%1};Database=%2;Timeout=5000;")
        .arg(QString::fromLatin1(odbcDriverName), file);
}

} // namespace quorvane::test
