// Record creations per second through the engine against the same writes done directly through
// the data layer: one sequence number drawn and one record inserted in one transaction. The
// record type has one literal, one sequence, one SQL expression and one composite. Each round
// times the direct writes, one engine object creating every record, and a new engine object
// per record (as a listener creates them), and prints their ratios; then the medians, the
// statements sent to the database per creation (its round trips on a server) and the heap.
// Targets: one object within 1.5 times the direct writes, one object per record within 2.
// Usage: engine_bench [creations per round [rounds]]   (run it from an optimised build)
//        BENCH_QUICK=1 engine_bench ...   (the rounds only, without the heap run: for profiling)
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "bench/BenchSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Session.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/win32/HeapSettings.h"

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

#include <sqlite3.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "BuiltPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

QString makeDatabase(const std::filesystem::path& file)
{
    const QString connectionString = bench::makeDatabase(file, BENCH_SOURCE_DIR);
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const char* rows[][3] = {
        {"AppCode", "1", "BC"},
        {"RefNo", "2", "Refs"},
        {"NO_OF_PLOTS", "3", "SELECT @RefNo@ % 7"},
        {"AltRef", "4", "B/@RefNo@0000"},
    };
    for (const auto& row : rows)
        bench::addDefault(*db, "Bench", row[0], std::atoi(row[1]), row[2]);
    return connectionString;
}

std::shared_ptr<defaults::clsCreateNewRecord> newEngine(const std::shared_ptr<ado::Connection>& db)
{
    auto engine = defaults::clsCreateNewRecord::create();
    engine->setAppCode(QStringLiteral("BC"));
    engine->setDBType(defaults::SQLServer);
    engine->setDBOwner(QStringLiteral("dbo"));
    engine->setAppDefaultType(QStringLiteral("Bench"));
    engine->setDBConnection(db);
    return engine;
}

void create(defaults::clsCreateNewRecord& engine)
{
    if (engine.CreateRecord().isEmpty())
        throw std::runtime_error("the engine created no record");
}

// Not inlined, so that a profiler can collect each round by its name.
[[gnu::noinline]] double engineRound(const QString& connectionString, int count)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    auto engine = newEngine(db);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        create(*engine);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A new engine object for every record, on the client's one open connection.
[[gnu::noinline]] double objectPerRecordRound(const QString& connectionString, int count)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        create(*newEngine(db));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The statements one creation sends, counted by the data layer's statement hook.
int statementsPerCreation(const QString& connectionString)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    auto engine = newEngine(db);
    // Outside the count: the first creation opens the reading connection and reads the
    // configuration; the second reads it once more, as the session's change watch began within
    // the first one's transaction. From then on it is kept while nothing changes it.
    create(*engine);
    create(*engine);
    int statements = 0;
    const auto previous = ado::Session::setStatementHook([&](const QString&) { ++statements; });
    create(*engine);
    ado::Session::setStatementHook(previous);
    return statements;
}

// The heap in use outside SQLite's own allocations (its page caches grow with the file).
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks - static_cast<size_t>(sqlite3_memory_used())) / (1024.0 * 1024.0);
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A round's wall-clock and processor seconds.
struct Timing {
    double wall = 0;
    double processor = 0;
};

template <class Round>
Timing timed(Round&& round)
{
    const double before = processorSeconds();
    const double wall = round();
    return Timing{wall, processorSeconds() - before};
}

[[gnu::noinline]] double directRound(const QString& connectionString, int count)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const QString draw = db->dialect().drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                                                      QStringLiteral("CurrentValue"), QStringLiteral("StepInterval"),
                                                      QStringLiteral("SequenceName"));
    const QString insert =
        QStringLiteral("INSERT INTO Applications (AltRef, AppCode, RefNo, NO_OF_PLOTS) VALUES (?, ?, ?, ?)");
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        db->BeginTrans();
        const auto number = db->Execute(draw, {QStringLiteral("Refs")});
        const int32_t n = vb::CLng(number->Fields(0).Value());
        db->Execute(insert,
                    {QStringLiteral("B/%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("BC"), vb::Variant(n),
                     vb::Variant(n % 7)});
        db->CommitTrans();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    // The heap as the listener, the engine's host, sets it; the direct writes run under it too.
    win32::keepFreedHeap();
    bench::keepOnlySeriousQtMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // every creation shows its progress dialog
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto folder = std::filesystem::temp_directory_path() / ("engine_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    try {
        std::vector<Timing> engineTimes;
        std::vector<Timing> perRecordTimes;
        std::vector<Timing> directTimes;
        std::printf("creations per round: %d, rounds: %d; ms per creation, wall clock (processor)\n", count, rounds);
        std::printf("round  direct          engine          per record      engine/direct  per-record/direct\n");
        const auto ms = [count](double seconds) { return seconds * 1000 / count; };
        for (int round = 0; round < rounds; ++round) {
            const QString direct = makeDatabase(folder / "direct.sqlite3");
            const QString engine = makeDatabase(folder / "engine.sqlite3");
            const QString objects = makeDatabase(folder / "objects.sqlite3");
            directTimes.push_back(timed([&] { return directRound(direct, count); }));
            engineTimes.push_back(timed([&] { return engineRound(engine, count); }));
            perRecordTimes.push_back(timed([&] { return objectPerRecordRound(objects, count); }));
            defaults::basMain::resetThread();
            const Timing& d = directTimes.back();
            const Timing& e = engineTimes.back();
            const Timing& p = perRecordTimes.back();
            std::printf("%5d  %6.3f (%5.3f)  %6.3f (%5.3f)  %6.3f (%5.3f)  %5.2f (%4.2f)    %5.2f (%4.2f)\n", round + 1,
                        ms(d.wall), ms(d.processor), ms(e.wall), ms(e.processor), ms(p.wall), ms(p.processor),
                        e.wall / d.wall, e.processor / d.processor, p.wall / d.wall, p.processor / d.processor);
        }
        const auto medianOf = [](const std::vector<Timing>& timings, double Timing::*part) {
            std::vector<double> values;
            for (const Timing& t : timings)
                values.push_back(t.*part);
            return bench::median(values);
        };
        const double direct = medianOf(directTimes, &Timing::wall);
        const double engine = medianOf(engineTimes, &Timing::wall);
        const double perRecord = medianOf(perRecordTimes, &Timing::wall);
        const double directCpu = medianOf(directTimes, &Timing::processor);
        std::printf("medians (wall clock; processor time in brackets):\n");
        std::printf("direct:      %8.1f creations/s (%.3f ms each)\n", count / direct, ms(direct));
        std::printf("engine:      %8.1f creations/s (%.3f ms each), ratio %.2f (%.2f) (target: at most 1.5)\n",
                    count / engine, ms(engine), engine / direct, medianOf(engineTimes, &Timing::processor) / directCpu);
        std::printf("per record:  %8.1f creations/s (%.3f ms each), ratio %.2f (%.2f) (target: at most 2)\n",
                    count / perRecord, ms(perRecord), perRecord / direct,
                    medianOf(perRecordTimes, &Timing::processor) / directCpu);
        const QString connectionString = makeDatabase(folder / "count.sqlite3");
        std::printf("statements per creation: engine %d (configuration kept), direct 4\n",
                    statementsPerCreation(connectionString));
        // The heap after growing numbers of creations on one object: flat when nothing is kept.
        if (!qEnvironmentVariableIsSet("BENCH_QUICK")) {
            auto db = ado::Connection::create();
            db->Open(connectionString);
            auto object = newEngine(db);
            int made = 0;
            for (const int total : {1000, 5000, 10000}) {
                for (; made < total; ++made)
                    create(*object);
                malloc_trim(0);
                std::printf("heap after %5d creations: %.2f MB outside SQLite, %.2f MB in SQLite\n", total,
                            heapMegabytes(), static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine_bench: %s\n", e.what());
        std::filesystem::remove_all(folder);
        return 1;
    }
    defaults::basMain::resetThread();
    std::filesystem::remove_all(folder);
    return 0;
}
