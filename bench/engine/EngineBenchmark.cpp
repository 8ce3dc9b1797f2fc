// Record creations per second through the engine against the same writes done directly through
// the data layer: one sequence number drawn and one record inserted in one transaction. The
// record type has one literal, one sequence, one SQL expression and one composite. Prints both
// rates and their ratio; the engine's target is within 3 times the direct writes.
// Usage: engine_bench [creations per round [rounds]]   (run it from an optimised build)
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

QString makeDatabase(const std::filesystem::path& file)
{
    QProcess create;
    create.start(QStringLiteral(BENCH_SOURCE_DIR "/db/create-sqlite"),
                 {QStringLiteral("--empty"), QStringLiteral("--force"), QString::fromStdString(file.string())});
    if (!create.waitForFinished(60000) || create.exitCode() != 0)
        throw std::runtime_error("could not create " + file.string());
    const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file.string());
    auto db = ado::Connection::create();
    db->Open(connectionString);
    db->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                               "VALUES ('BC', 'Applications', 'AltRef')"));
    db->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval) VALUES ('Refs', 0, 1)"));
    const char* rows[][3] = {
        {"AppCode", "1", "BC"},
        {"RefNo", "2", "Refs"},
        {"NO_OF_PLOTS", "3", "SELECT @RefNo@ % 7"},
        {"AltRef", "4", "B/@RefNo@0000"},
    };
    for (const auto& row : rows)
        db->Execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                                   "DefaultType, DefaultValue) VALUES ('BC', 'Bench', 'Applications', ?, ?, ?)"),
                    {QString::fromLatin1(row[0]), vb::Variant(std::atoi(row[1])),
                     QString::fromLatin1(row[2])});
    return connectionString;
}

double engineRound(const QString& connectionString, int count)
{
    auto engine = defaults::clsCreateNewRecord::create();
    engine->setAppCode(QStringLiteral("BC"));
    engine->setDBType(defaults::SQLServer);
    engine->setDBOwner(QStringLiteral("dbo"));
    engine->setAppDefaultType(QStringLiteral("Bench"));
    engine->DBConnection()->Open(connectionString);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (engine->CreateRecord().isEmpty())
            throw std::runtime_error("the engine created no record");
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double directRound(const QString& connectionString, int count)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const QString draw = db->dialect().drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                                                      QStringLiteral("CurrentValue"), QStringLiteral("StepInterval"),
                                                      QStringLiteral("SequenceName"));
    const QString insert = QStringLiteral("INSERT INTO Applications (AltRef, AppCode, RefNo, NO_OF_PLOTS) VALUES (?, ?, ?, ?)");
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        db->BeginTrans();
        const auto number = db->Execute(draw, {QStringLiteral("Refs")});
        const int32_t n = vb::CLng(number->Fields(0).Value());
        db->Execute(insert, {QStringLiteral("B/%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("BC"), vb::Variant(n),
                             vb::Variant(n % 7)});
        db->CommitTrans();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures are the output: the window system's notes (a window that cannot be raised
// offscreen, once per creation) are dropped; critical and fatal messages still go out.
QtMessageHandler qtDefaultHandler = nullptr;

void onlySeriousQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtDefaultHandler)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    qtDefaultHandler = qInstallMessageHandler(onlySeriousQtMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // every creation shows its progress dialog
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto folder = std::filesystem::temp_directory_path() / ("engine_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    try {
        std::vector<double> engineTimes;
        std::vector<double> directTimes;
        for (int round = 0; round < rounds; ++round) {
            engineTimes.push_back(engineRound(makeDatabase(folder / "engine.sqlite3"), count));
            directTimes.push_back(directRound(makeDatabase(folder / "direct.sqlite3"), count));
        }
        const double engine = median(engineTimes);
        const double direct = median(directTimes);
        std::printf("creations per round: %d, rounds: %d (medians)\n", count, rounds);
        std::printf("engine:  %8.1f creations/s (%.3f ms each)\n", count / engine, engine * 1000 / count);
        std::printf("direct:  %8.1f creations/s (%.3f ms each)\n", count / direct, direct * 1000 / count);
        std::printf("ratio:   %8.2f (target: at most 3)\n", engine / direct);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine_bench: %s\n", e.what());
        std::filesystem::remove_all(folder);
        return 1;
    }
    defaults::basMain::resetThread();
    std::filesystem::remove_all(folder);
    return 0;
}
