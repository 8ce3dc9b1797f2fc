// Several processes creating records on one SQLite file at once: every creation waits for the
// others' transactions instead of failing, and keys and numbers stay distinct.
#include "EngineTest.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <QProcess>

#include <memory>
#include <set>
#include <vector>

#include "BuiltPaths.h"

namespace {
class ConcurrentCreationTest : public enginetest::EngineTest { };
} // namespace

// Each writer process creates its records through its own connection to the one file and prints
// the key of each, one to a line. The keys are gathered here and compared with what the tables
// hold at the end.
TEST_F(ConcurrentCreationTest, WritersInSeveralProcessesAllSucceedWithDistinctKeysAndNumbers)
{
    constexpr int Processes = 4;
    constexpr int RecordsEach = 50;
    database()->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                                       "VALUES ('BC', 'Applications', 'AltRef')"));
    database()->Execute(
        QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('Refs', 7), ('Plots', 100)"));
    // The number in the fourth argument is the kind of default: 1 is a fixed value, 2 names a
    // sequence to draw from, 4 is an expression with tokens. AltRef is built from RefNo, so two
    // writers drawing the same number would also produce the same key.
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AppCode"), 1, QStringLiteral("BC"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("RefNo"), 2, QStringLiteral("Refs"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("NO_OF_PLOTS"), 2, QStringLiteral("Plots"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 4, QStringLiteral("W/@RefNo@"));

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < Processes; ++i) {
        auto writer = std::make_unique<QProcess>();
        // start() does not wait for the child to finish, so all four writers run side by side.
        // Waiting inside this loop would run them one after another and test nothing about
        // concurrency.
        writer->start(QStringLiteral(ENGINE_WRITER_PROGRAM),
                      {connectionString(), QStringLiteral("BC"), QStringLiteral("T"), QString::number(RecordsEach)});
        writers.push_back(std::move(writer));
    }
    std::set<QString> keys;
    for (auto& writer : writers) {
        // The limit is in milliseconds, five minutes for each writer.
        ASSERT_TRUE(writer->waitForFinished(300000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        for (const QByteArray& line : writer->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                EXPECT_TRUE(keys.insert(QString::fromUtf8(line)).second) << "key given twice: " << line.toStdString();
            }
        }
    }
    // The set refuses duplicates, so reaching 4 * 50 = 200 means every record gave a key of its
    // own.
    EXPECT_EQ(keys.size(), size_t(Processes * RecordsEach));

    const auto scalar = [&](const QString& sql) { return vb::CLng(database()->Execute(sql)->Fields(0).Value()); };
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Applications")), Processes * RecordsEach);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT RefNo) FROM Applications")), Processes * RecordsEach);
    // Refs must end at 7 + 200 = 207 and Plots at 300: a lost update would leave them lower, an
    // extra draw higher.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'Refs'")),
              7 + Processes * RecordsEach);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'Plots'")),
              100 + Processes * RecordsEach);
}
