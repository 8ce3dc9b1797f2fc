// Changes of record type per second through the engine against the same writes done directly
// through the data layer: the row opened for saving, one literal stored and saved, one sequence
// number drawn and stored and saved, the composite key recomputed and saved, and both sides of
// the links re-pointed, all in one transaction. Each round times the direct writes and the
// engine's changes over records of their own and prints their ratio, then the medians.
// Target: the engine within 2 times the direct writes.
// Usage: change_type_bench [changes per round [rounds]]   (run it from an optimised build)
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "bench/BenchSupport.h"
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

#include "BuiltPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds the defaults of the two record types to the shared empty database through a short-lived
// connection of its own, since the shared function returns only a connection string. Both types
// configure the same three fields, so a change from Old to New has a new value for each.
QString makeDatabase(const std::filesystem::path& file)
{
    const QString connectionString = bench::makeDatabase(file, BENCH_SOURCE_DIR);
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const char* rows[][4] = {
        {"Old", "APPLICATION_TYPE", "1", "O"}, {"Old", "RefNo", "2", "Old"},  {"Old", "AltRef", "4", "O/@RefNo@0000"},
        {"New", "APPLICATION_TYPE", "1", "N"}, {"New", "RefNo", "2", "Refs"}, {"New", "AltRef", "4", "N/@RefNo@0000"},
    };
    for (const auto& row : rows)
        bench::addDefault(*db, row[0], row[1], std::atoi(row[2]), row[3]);
    return connectionString;
}

// `count` records of the old type, keyed prefix/1 ..., each with one link.
void addRecords(ado::Connection& db, const QString& prefix, int count)
{
    // One commit covers the whole set-up instead of one for each of the 2 * count inserts. Prefix
    // D and count 300 give D/1 to D/300 with RefNo 1 to 300, each the first side of a link whose
    // second side is X/1 of application XX.
    db.BeginTrans();
    for (int i = 1; i <= count; ++i) {
        const QString ref = prefix + u'/' + QString::number(i);
        db.Execute(QStringLiteral(
                       "INSERT INTO Applications (AltRef, AppCode, APPLICATION_TYPE, RefNo) VALUES (?, 'BC', 'O', ?)"),
                   {vb::Variant(ref), vb::Variant(i)});
        db.Execute(QStringLiteral("INSERT INTO AssociatedApps (ApplicationCode1, AltRef1, ApplicationCode2, AltRef2) "
                                  "VALUES ('BC', ?, 'XX', 'X/1')"),
                   {vb::Variant(ref)});
    }
    db.CommitTrans();
}

// Expects the records D/1 to D/count from addRecords. db and shared must be the same connection:
// the recordset takes the shared pointer, and its updates belong in the transaction begun on db.
double directRound(ado::Connection& db, const std::shared_ptr<ado::Connection>& shared, int count)
{
    // The statement text is built once, before the clock starts; only running it counts.
    const QString draw = db.dialect().drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                                                     QStringLiteral("CurrentValue"), QStringLiteral("StepInterval"),
                                                     QStringLiteral("SequenceName"));
    const auto start = Clock::now();
    for (int i = 1; i <= count; ++i) {
        const QString ref = QStringLiteral("D/") + QString::number(i);
        db.BeginTrans();
        auto row = ado::Recordset::create();
        // Opened with a keyset cursor and optimistic locking because the row is written back
        // through Update, three times below, and not just read.
        row->Open(QStringLiteral("SELECT * FROM Applications WHERE AppCode = ? AND AltRef = ?"), shared,
                  ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText,
                  {vb::Variant(QStringLiteral("BC")), vb::Variant(ref)});
        row->Fields(QStringLiteral("APPLICATION_TYPE")).setValue(vb::Variant(QStringLiteral("N")));
        row->Update();
        const QString number = vb::CStr(db.Execute(draw, {vb::Variant(QStringLiteral("Refs"))})->Fields(0).Value());
        row->Fields(QStringLiteral("RefNo")).setValue(vb::Variant(number));
        row->Update();
        // Pads to at least four digits: 7 gives N/0007d. A longer number is not cut, so 12345
        // gives N/12345d. The final d sets these keys apart from keys that end in the digits.
        const QString key = QStringLiteral("N/") + number.rightJustified(4, u'0') + u'd';
        row->Fields(QStringLiteral("AltRef")).setValue(vb::Variant(key));
        row->Update();
        // arg() fills every %1, so one text serves both sides of a link. The old key comes from
        // ref, as the row already carries the new one. For these records side 1 matches one link
        // and side 2 none, but both statements are sent, since a link may name a record on either
        // side.
        for (const char* side : {"1", "2"})
            db.Execute(QStringLiteral("UPDATE AssociatedApps SET ApplicationCode%1 = ?, AltRef%1 = ? "
                                      "WHERE ApplicationCode%1 = ? AND AltRef%1 = ?")
                           .arg(QLatin1String(side)),
                       {vb::Variant(QStringLiteral("BC")), vb::Variant(key), vb::Variant(QStringLiteral("BC")),
                        vb::Variant(ref)});
        row->Close();
        db.CommitTrans();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One engine object makes all the changes, and it is created and configured before the clock
// starts, so that cost is left out. Expects the records E/1 to E/count from addRecords.
double engineRound(const std::shared_ptr<ado::Connection>& db, int count)
{
    auto engine = defaults::clsCreateNewRecord::create();
    engine->setAppCode(QStringLiteral("BC"));
    engine->setDBType(defaults::SQLServer);
    engine->setDBOwner(QStringLiteral("dbo"));
    engine->setDBConnection(db);
    const auto start = Clock::now();
    for (int i = 1; i <= count; ++i) {
        // Fresh variables on each turn, so nothing a call might leave in them reaches the next
        // change.
        QString sourceType = QStringLiteral("Old"), code = QStringLiteral("BC"),
                ref = QStringLiteral("E/") + QString::number(i), destType = QStringLiteral("New"), destCode = code,
                destRef;
        // An empty result stops the benchmark; otherwise changes that did nothing would count as
        // very fast ones.
        if (engine->ChangeDefaultType(sourceType, code, ref, destType, destCode, destRef).isEmpty())
            throw std::runtime_error("the engine changed no record");
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    // No display is needed: the engine's windows are made offscreen, as in the other benchmarks.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while this object is constructed, so it has to be set before
    // this line.
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which the max turns into 1; the count is a
    // divisor below.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // The process id keeps two runs at the same time out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("change_type_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int status = 0;
    try {
        std::printf("changes per round: %d, rounds: %d; ms per change\n", count, rounds);
        std::printf("round  direct   engine   engine/direct\n");
        std::vector<double> direct, engine;
        for (int round = 0; round < rounds; ++round) {
            // A new file per round, so each starts with equally small tables and the sequence at 0
            // instead of inheriting the rows of earlier rounds.
            const QString connectionString = makeDatabase(folder / ("round" + std::to_string(round) + ".sqlite3"));
            auto db = ado::Connection::create();
            db->Open(connectionString);
            addRecords(*db, QStringLiteral("D"), count);
            // Both sets are in place before either timing, so the direct writes and the engine
            // work on tables of the same size, 2 * count records. They also share the sequence:
            // the engine draws the numbers after those of the direct writes.
            addRecords(*db, QStringLiteral("E"), count);
            direct.push_back(directRound(*db, db, count));
            engine.push_back(engineRound(db, count));
            // Seconds per round become milliseconds per change: 0.6 s for 300 changes is 2 ms.
            std::printf("%5d  %6.3f   %6.3f   %5.2f\n", round + 1, direct.back() * 1000 / count,
                        engine.back() * 1000 / count, engine.back() / direct.back());
        }
        // The final ratio divides the two medians, so it need not equal the ratio of any one
        // round. With an even number of rounds bench::median takes the upper of the middle two: 1
        // and 3 give 3.
        const double d = bench::median(direct);
        const double e = bench::median(engine);
        std::printf("medians: direct %.3f ms, engine %.3f ms per change, ratio %.2f (target: at most 2)\n",
                    d * 1000 / count, e * 1000 / count, e / d);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "change_type_bench: %s\n", failure.what());
        status = 1;
    }
    // Runs after a failed round too. The connection and the engine are local to a round, so this
    // function and its helpers have let go of them by now.
    std::filesystem::remove_all(folder);
    return status;
}
