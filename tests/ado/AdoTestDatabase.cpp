#include "AdoTestDatabase.h"

#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quorvane::test {

namespace {
constexpr const char* odbcDriverName = "Quorvane SQLite3";
constexpr const char* odbcDriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
} // namespace

std::string backendName(Backend backend)
{
    return backend == Backend::Sqlite ? "Sqlite" : "Odbc";
}

void createDatabase(const std::filesystem::path& file, bool empty)
{
    const char* source = std::getenv("QUORVANE_SOURCE_DIR");
    const std::filesystem::path root = source && *source ? std::filesystem::path(source)
                                                         : std::filesystem::path(QUORVANE_ADO_SOURCE_DIR);
    const QString script = QString::fromStdString((root / "db" / "create-sqlite").string());
    QStringList arguments;
    if (empty)
        arguments << QStringLiteral("--empty");
    arguments << QString::fromStdString(file.string());
    QProcess process;
    process.start(script, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("db/create-sqlite failed: " + process.errorString().toStdString() + ": "
                                 + process.readAllStandardError().toStdString());
}

AdoTest::AdoTest()
{
    const auto odbcDir = dir() / "odbc";
    std::filesystem::create_directories(odbcDir);
    std::ofstream(odbcDir / "odbcinst.ini") << "[" << odbcDriverName << "]\nDescription=SQLite3 ODBC Driver\nDriver="
                                            << odbcDriverLibrary << "\n";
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
