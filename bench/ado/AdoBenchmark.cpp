// Insert-and-read round trips through the data layer against the same statements on the raw
// SQLite C API. Prints both times and their ratio; the layer's target is within 1.5 times raw
// SQLite. Two passes: every statement committed on its own, as the system's statements run,
// and all of them inside one transaction, which shows the layer's own cost per statement.
// Usage: ado_bench [round trips [rounds]]   (run it from an optimised build)

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Compares two ways of running one insert and one read by key: prepared statements on the C API
// and calls through the data layer. Both take their SQL from these constants, so a change here
// reaches both sides. Each pass opens its file and creates the table before its stopwatch starts,
// runs its loop and returns wall and processor time; main pairs the two passes of a round and
// reduces the rounds to medians. A pass needs a file that has no Bench table yet, because the
// CREATE has no IF NOT EXISTS and the ids start again at 1. Failures travel as exceptions to main,
// which still deletes the folder.
constexpr const char* createTable =
    "CREATE TABLE Bench (Id INTEGER PRIMARY KEY, Name VARCHAR(50) NOT NULL, Amount FLOAT NULL)";
constexpr const char* insertRow = "INSERT INTO Bench (Id, Name, Amount) VALUES (?, ?, ?)";
constexpr const char* readRow = "SELECT Id, Name, Amount FROM Bench WHERE Id = ?";

using Clock = std::chrono::steady_clock;

// Wall time, and the processor time the process used: on a busy machine the wall time also
// counts the time spent waiting for a processor, the processor time does not.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Counts the processor time of all threads of the process, so only the difference between two
// readings says anything about a pass.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Timing elapsed() const
    {
        return {std::chrono::duration<double>(Clock::now() - m_wall).count(), processSeconds() - m_cpu};
    }

private:
    // Both readings are taken as the object is constructed, so declaring a Stopwatch starts it.
    // elapsed() neither stops nor resets it.
    Clock::time_point m_wall = Clock::now();
    double m_cpu = processSeconds();
};

// A successful sqlite3_step answers SQLITE_DONE or SQLITE_ROW and not SQLITE_OK, so callers name
// the code they need. The text comes from the connection's latest error, so it must be read before
// another call on that connection.
void check(int rc, sqlite3* db, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3* openRaw(const std::string& file)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    // WAL mode is stored in the file and outlives this connection; the foreign key setting below
    // holds for this connection only.
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db);
    return db;
}

Timing rawRoundTrips(const std::string& file, int count, bool oneTransaction)
{
    sqlite3* db = openRaw(file);
    check(sqlite3_exec(db, createTable, nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* read = nullptr;
    check(sqlite3_prepare_v2(db, insertRow, -1, &insert, nullptr), db);
    check(sqlite3_prepare_v2(db, readRow, -1, &read, nullptr), db);
    double checksum = 0;
    // Started after the table and both statements are ready, so the loop and, in the
    // one-transaction pass, BEGIN and COMMIT are what is timed.
    const Stopwatch stopwatch;
    if (oneTransaction)
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 1; i <= count; ++i) {
        const std::u16string name = u"Row " + std::u16string(QString::number(i).toStdU16String());
        sqlite3_bind_int(insert, 1, i);
        // The length is in bytes: "Row 12" is 6 UTF-16 units, so 12. SQLITE_TRANSIENT makes SQLite
        // take its own copy, which it needs because name dies at the end of the turn while the
        // binding stays.
        sqlite3_bind_text16(insert, 2, name.data(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 1.5);
        check(sqlite3_step(insert), db, SQLITE_DONE);
        // A statement that has been stepped takes new bindings only after a reset; without it the
        // next turn could not bind its row.
        sqlite3_reset(insert);

        sqlite3_bind_int(read, 1, i);
        check(sqlite3_step(read), db, SQLITE_ROW);
        const int id = sqlite3_column_int(read, 0);
        const QString text = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(read, 1)),
                                                sqlite3_column_bytes16(read, 1) / 2);
        // Uses all three columns, so that each is really fetched: for i = 2 it adds 2 + 3.0 + 5,
        // the last being the length of "Row 2".
        checksum += id + sqlite3_column_double(read, 2) + text.size();
        // The read stops at its one row and never reaches SQLITE_DONE, so the reset is what ends
        // it. The column text is valid only until then, which is why it was copied into a QString
        // first.
        sqlite3_reset(read);
    }
    if (oneTransaction)
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const Timing timing = stopwatch.elapsed();
    // Both statements go before the connection, as sqlite3_close refuses to close while one is
    // left.
    sqlite3_finalize(insert);
    sqlite3_finalize(read);
    sqlite3_close(db);
    // Every term added is positive, so this does not print; the test keeps the sum, and with it
    // the reads, in use.
    if (checksum < 0)
        std::printf("impossible checksum\n");
    return timing;
}

Timing layerRoundTrips(const std::string& file, int count, bool oneTransaction)
{
    {
        // The table is made through a raw connection, closed again before the layer opens the
        // file. The layer therefore starts from a file with the same table and already in WAL
        // mode, as the raw pass does.
        sqlite3* db = openRaw(file);
        check(sqlite3_exec(db, createTable, nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file));
    const QString insert = QString::fromLatin1(insertRow);
    const QString read = QString::fromLatin1(readRow);
    double checksum = 0;
    const Stopwatch stopwatch;
    if (oneTransaction)
        c->BeginTrans();
    for (int i = 1; i <= count; ++i) {
        // Unlike the raw loop, which holds two prepared statements, each call here hands over the
        // SQL text and a fresh list of values; what the layer does with them is part of the
        // measured cost.
        c->Execute(
            insert,
            {vb::Variant(int32_t(i)), vb::Variant(QStringLiteral("Row ") + QString::number(i)), vb::Variant(i * 1.5)});
        auto rs = c->Execute(read, {vb::Variant(int32_t(i))});
        checksum += vb::CLng(rs->Fields(0).Value()) + vb::CDbl(rs->Fields(2).Value())
            + rs->Fields(1).Value().stringValue().size();
    }
    if (oneTransaction)
        c->CommitTrans();
    const Timing timing = stopwatch.elapsed();
    if (checksum < 0)
        std::printf("impossible checksum\n");
    return timing;
}

// Sorts its own copy, so the caller's order by round is kept. An even count gives the mean of the
// middle two: 1, 2, 4, 8 gives 3. The list must not be empty, which main ensures with at least one
// round.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char pattern[] = "/tmp/ado-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array, and
    // folder points into it.
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir(folder);
    int status = 0;
    try {
        // One warm-up pass each, then the measured rounds: raw and layer in turn, each on a new
        // file, so that a change of the machine's speed meets both alike. The medians are printed.
        rawRoundTrips((dir / "warm-raw.sqlite3").string(), count / 10 + 1, true);
        layerRoundTrips((dir / "warm-layer.sqlite3").string(), count / 10 + 1, true);
        int file = 0;
        for (const bool oneTransaction : {false, true}) {
            // Separate commits are slow, so that pass runs a twentieth of the trips: 1000 for the
            // default 20000. The max keeps a count below 20 from becoming 0, which would divide by
            // zero in the figures per trip.
            const int n = oneTransaction ? count : std::max(1, count / 20);
            std::vector<double> raws, layers, wallRatios, cpuRatios;
            for (int round = 0; round < rounds; ++round) {
                // The number runs on through both passes, so no round meets a file that already
                // has the table.
                const std::string suffix = std::to_string(++file) + ".sqlite3";
                const Timing raw = rawRoundTrips((dir / ("raw" + suffix)).string(), n, oneTransaction);
                const Timing layer = layerRoundTrips((dir / ("layer" + suffix)).string(), n, oneTransaction);
                raws.push_back(raw.wall);
                layers.push_back(layer.wall);
                // Ratios are formed within a round, whose two runs are close in time, and their
                // median is printed; it can differ from the ratio of the two median times.
                wallRatios.push_back(layer.wall / raw.wall);
                cpuRatios.push_back(layer.cpu / raw.cpu);
            }
            const double raw = median(raws);
            const double layer = median(layers);
            std::printf("%d insert-and-read round trips, %s (median of %d rounds)\n", n,
                        oneTransaction ? "all in one transaction" : "each statement committed", rounds);
            std::printf("  raw SQLite C API:     %8.3f s  (%7.1f us per round trip)\n", raw, raw * 1e6 / n);
            std::printf("  data layer:           %8.3f s  (%7.1f us per round trip)\n", layer, layer * 1e6 / n);
            std::printf("  ratio layer/raw:      %8.2f  (rounds %.2f to %.2f; target 1.50 or less)\n",
                        median(wallRatios), *std::min_element(wallRatios.begin(), wallRatios.end()),
                        *std::max_element(wallRatios.begin(), wallRatios.end()));
            std::printf("  processor time ratio: %8.2f\n", median(cpuRatios));
        }
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "ado_bench: %s\n", e.what());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ado_bench: %s\n", e.what());
        status = 1;
    }
    // Reached after success and failure alike. With the error code argument, a folder that cannot
    // be deleted neither throws nor changes the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
