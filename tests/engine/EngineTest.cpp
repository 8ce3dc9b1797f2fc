/*
 * Clears the engine's thread state before and after each test and gives it a database file that is
 * built when first asked for. database() creates the file, opens a connection and keeps it, so
 * useSeed() has an effect only before that first call. addDefault() goes through database() and
 * may therefore be what builds the file.
 */
#include "EngineTest.h"

#include "defaults/engine/basMain.h"

#include "platform/ado/Connection.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include <QListWidget>
#include <QTest>

#include <fstream>
#include <sstream>

namespace enginetest {

EngineTest::EngineTest()
{
    defaults::basMain::resetThread();
}

EngineTest::~EngineTest()
{
    defaults::basMain::resetThread();
}

std::string EngineTest::logBytes() const
{
    std::ifstream in(logFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QString EngineTest::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(databaseFile().string());
}

std::shared_ptr<ado::Connection> EngineTest::database()
{
    if (!m_database) {
        try {
            // The flag is the reverse of m_seed: true asks for the schema without the sample rows.
            quorvane::test::createDatabase(databaseFile(), !m_seed);
        } catch (const std::exception& failure) {
            // ADD_FAILURE marks the test failed without leaving the function, so the Open below
            // still runs.
            ADD_FAILURE() << "could not create " << databaseFile() << ": " << failure.what();
        }
        m_database = ado::Connection::create();
        m_database->Open(connectionString());
    }
    return m_database;
}

void EngineTest::addDefault(const QString& appCode, const QString& recordType, const QString& field, int kind,
                            const QString& value)
{
    database()->Execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                                       "DefaultType, DefaultValue) VALUES (?, ?, 'Applications', ?, ?, ?)"),
                        {appCode, recordType, field, static_cast<int32_t>(kind), value});
}

void doubleClick(QListWidget& list, QListWidgetItem& item)
{
    // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
    // the list itself.
    const QPoint at = list.visualItemRect(&item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

} // namespace enginetest

// The system's font configuration library keeps what it parsed from its configuration files
// for the life of the process and never frees it; that is not a leak of this program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
