// The whole registration of a document, as the listener receives it (the DataRead event through
// the destination, the parse, the column list, the template, the commit and the closing lines of
// the session), against its limit: the same database work done by a small program on SQLite's
// own interface (statements prepared once, one long-lived WAL connection: the number drawn, the
// record inserted, its mapped columns updated, the link row inserted) with the document parsed
// by pugixml; once in one transaction and once in the two a registration makes. Each runs in a
// folder on disk and in one on tmpfs (/dev/shm). Then the cost per document with 4 and with
// 2,000 templates in the store and with 1,000 record types, and the heap over 10,000 documents.
// Targets: the whole registration within 1.5 times the two-transaction limit on disk and within
// 3 times on tmpfs; 2,000 templates or 1,000 record types within 1.2 times what 4 templates cost.
// Usage: registration_bench [documents per round [rounds [disk folder]]]   (optimised build)
//        registration_bench --limit DOCUMENTS FOLDER   (the limit alone, for the end-to-end run)
//        BENCH_QUICK=1 registration_bench ...   (the comparison on tmpfs only: for profiling)
#include "listener/registration/DocumentRegistration.h"
#include "listener/shell/frmMain.h"
#include "platform/win32/HeapSettings.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "bench/BenchSupport.h"
#include "platform/ado/Connection.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/com/MemberTable.h"
#include "platform/com/Object.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/vb/Conversions.h"

#include <QApplication>
#include <QString>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include "BuiltPaths.h"

namespace {

using bench::timed;
using bench::Timing;

const char* const recordType = "Bench";

QString makeDatabase(const std::filesystem::path& file, int extraRecordTypes = 0)
{
    const QString connectionString = bench::makeDatabase(file, BENCH_SOURCE_DIR);
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const char* rows[][3] = {
        {"AppCode", "1", "BC"},
        {"RefNo", "2", "Refs"},
        {"AltRef", "4", "B/@RefNo@0000"},
    };
    db->BeginTrans();
    for (const auto& row : rows)
        bench::addDefault(*db, recordType, row[0], std::atoi(row[1]), row[2]);
    for (int i = 0; i < extraRecordTypes; ++i) {
        const std::string type = "Other " + std::to_string(i);
        bench::addDefault(*db, type.c_str(), "AppCode", 1, "BC");
        bench::addDefault(*db, type.c_str(), "AltRef", 4, "O/@RefNo@");
    }
    // A row for the column list's samples.
    db->Execute(QStringLiteral("INSERT INTO Applications (AltRef, AppCode) VALUES ('B/SAMPLE', 'BC')"));
    db->CommitTrans();
    return connectionString;
}

const QString documentType = QStringLiteral("DGSAPFULL");
const QString documentXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<BuildingControlSubmission><SubID>SAP-%1</SubID><APPNO/>"
    "<SiteAddress>%1 Mill Lane, Tarnbridge</SiteAddress><Postcode>TB1 4QX</Postcode>"
    "<ApplicantName>Mrs J Harrow</ApplicantName><DateReceived>14/06/2004</DateReceived></BuildingControlSubmission>");

// What stands for ZuduZuru's listener object: the main window connects to its events, and a
// document is handed over by raising DataRead, as the listener raises it.
class BenchListener : public com::Object {
public:
    QString typeName() const override { return QStringLiteral("BenchListener"); }
    com::ConnectionPoint* connectionPoint() override { return &m_events; }
    const com::MemberTable& members() const override
    {
        static const com::MemberTable table = com::Members<BenchListener>();
        return table;
    }
    // The result the handler gave back: -1 registered.
    int32_t deliver(int index)
    {
        vb::Variant args[] = {
            vb::Variant(std::make_shared<zuduzuru::ZuduZuruDocument>(documentType, documentXml.arg(index))),
            vb::Variant(QStringLiteral("1")), vb::Variant(int32_t(0))};
        m_events.raise(QStringLiteral("DataRead"), args);
        return vb::CLng(args[2]);
    }

private:
    com::ConnectionPoint m_events;
};

// A main window in Auto Register on the database, listening to its own listener, with the
// document type's template in the store (and `otherTemplates` more templates beside it).
struct Listening {
    std::unique_ptr<listener::frmMain> window;
    std::shared_ptr<BenchListener> events;
};

Listening newListener(const QString& connectionString, const std::filesystem::path& templates, int otherTemplates)
{
    std::filesystem::remove_all(templates);
    std::filesystem::create_directories(templates);
    for (int i = 0; i < otherTemplates; ++i)
        std::ofstream(templates / ("DGSAPOTHER" + std::to_string(i) + ".csv")) << "SOURCE, DESTINATION\r\n";
    Listening listening{std::make_unique<listener::frmMain>(), std::make_shared<BenchListener>()};
    listener::frmMain& window = *listening.window;
    window.setDestinationDatabase(1);
    window.setConnectionString(connectionString);
    window.setCurrentApplicationCode(QStringLiteral("BC"));
    window.setTemplateStore(QString::fromStdString(templates.string()));
    window.variables().m_strDefaultType = QString::fromLatin1(recordType);
    window.variables().m_strDocumentType = documentType;
    if (!window.registration().LoadControl())
        throw std::runtime_error("the column list could not be loaded");
    const char* mapping[][2] = {{"SUBID", "SubID"},
                                {"SITE_ADDRESS", "SiteAddress"},
                                {"POSTCODE", "Postcode"},
                                {"APPLICANT_NAME", "ApplicantName"},
                                {"DATERECEIVED", "DateReceived"}};
    for (const auto& [column, source] : mapping) {
        ui::ListItem* row = window.lstControl()->item(QString::fromLatin1(column));
        row->setChecked(true);
        row->setSubItems(2, QString::fromLatin1(source));
    }
    window.registration().SaveMappingTemplate();
    if (!std::filesystem::exists(templates / (documentType.toStdString() + ".csv")))
        throw std::runtime_error("the template could not be saved");
    window.setDGate(listening.events);
    window.setProgramMode(2);
    if (window.ProgramMode() != 2)
        throw std::runtime_error("the window did not enter Auto Register");
    return listening;
}

void registerOne(Listening& listening, int index)
{
    if (listening.events->deliver(index) != -1)
        throw std::runtime_error("a document was not registered");
}

Timing registrationRound(const std::filesystem::path& folder, int count, int otherTemplates = 3,
                         int extraRecordTypes = 0)
{
    const QString connectionString = makeDatabase(folder / "registered.sqlite3", extraRecordTypes);
    Listening listening = newListener(connectionString, folder / "templates", otherTemplates);
    // One document first: the window's first registration opens what later ones reuse.
    registerOne(listening, 0);
    return timed([&] {
        for (int i = 1; i <= count; ++i)
            registerOne(listening, i);
    });
}

// The limit: the same database work on SQLite's own interface, the document parsed by pugixml.
class Limit {
public:
    explicit Limit(const std::filesystem::path& file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA foreign_keys = ON");
        m_begin = prepare("BEGIN IMMEDIATE");
        m_commit = prepare("COMMIT");
        m_draw = prepare("UPDATE qsysSequences SET CurrentValue = CurrentValue + StepInterval WHERE SequenceName = ? "
                         "RETURNING CurrentValue");
        m_insert = prepare("INSERT INTO Applications (AltRef, AppCode, RefNo) VALUES (?, ?, ?)");
        m_update = prepare("UPDATE Applications SET SUBID = ?, SITE_ADDRESS = ?, POSTCODE = ?, APPLICANT_NAME = ?, "
                           "DATERECEIVED = ? WHERE AltRef = ?");
        m_link = prepare("INSERT INTO AssociatedApps (DescriptionOfLink, AltRef2, AvailOnSystem, AltRef1, "
                         "ApplicationCode1) VALUES ('Submit-A_Plan', ?, 0, ?, 'BC')");
    }
    ~Limit()
    {
        for (sqlite3_stmt* s : {m_begin, m_commit, m_draw, m_insert, m_update, m_link})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

    void registerOne(const std::string& xml, bool twoTransactions)
    {
        pugi::xml_document document;
        if (!document.load_buffer(xml.data(), xml.size()))
            throw std::runtime_error("the document does not parse");
        const pugi::xml_node root = document.document_element();
        const std::string received = root.child_value("DateReceived"); // dd/mm/yyyy
        const std::string date = received.size() == 10
            ? received.substr(6, 4) + "-" + received.substr(3, 2) + "-" + received.substr(0, 2) + " 00:00:00"
            : std::string();
        step(m_begin);
        text(m_draw, 1, "Refs");
        if (sqlite3_step(m_draw) != SQLITE_ROW)
            fail();
        const int number = sqlite3_column_int(m_draw, 0);
        while (sqlite3_step(m_draw) == SQLITE_ROW) { }
        sqlite3_reset(m_draw);
        char reference[32];
        std::snprintf(reference, sizeof reference, "B/%d0000", number);
        text(m_insert, 1, reference);
        text(m_insert, 2, "BC");
        sqlite3_bind_int(m_insert, 3, number);
        step(m_insert);
        if (twoTransactions) {
            step(m_commit);
            step(m_begin);
        }
        const char* mapped[] = {"SubID", "SiteAddress", "Postcode", "ApplicantName"};
        for (int i = 0; i < 4; ++i)
            text(m_update, i + 1, root.child_value(mapped[i]));
        text(m_update, 5, date.c_str());
        text(m_update, 6, reference);
        step(m_update);
        text(m_link, 1, reference);
        text(m_link, 2, reference);
        step(m_link);
        step(m_commit);
    }

private:
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            fail();
        return statement;
    }
    void text(sqlite3_stmt* statement, int index, const char* value)
    {
        sqlite3_bind_text(statement, index, value, -1, SQLITE_TRANSIENT);
    }
    void step(sqlite3_stmt* statement)
    {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            fail();
    }
    [[noreturn]] void fail() { throw std::runtime_error(std::string("the limit failed: ") + sqlite3_errmsg(m_db)); }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_draw = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_link = nullptr;
};

Timing limitRound(const std::filesystem::path& folder, int count, bool twoTransactions)
{
    const std::filesystem::path file = folder / (twoTransactions ? "limit2.sqlite3" : "limit1.sqlite3");
    makeDatabase(file);
    Limit limit(file);
    limit.registerOne(documentXml.arg(0).toStdString(), twoTransactions);
    return timed([&] {
        for (int i = 1; i <= count; ++i)
            limit.registerOne(documentXml.arg(i).toStdString(), twoTransactions);
    });
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks - static_cast<size_t>(sqlite3_memory_used())) / (1024.0 * 1024.0);
}

double medianOf(const std::vector<Timing>& timings, double Timing::*part)
{
    std::vector<double> values;
    for (const Timing& t : timings)
        values.push_back(t.*part);
    return bench::median(values);
}

// The registration against its limits in one folder; the wall-clock ratio to the two-transaction
// limit is returned.
double comparison(const std::filesystem::path& folder, const char* place, int count, int rounds, double target)
{
    std::filesystem::create_directories(folder);
    std::printf("\n%s (%s): ms per document, wall clock (processor)\n", place, folder.c_str());
    std::printf("round  registration     limit, 1 transaction  limit, 2 transactions  whole/limit2  whole/limit1\n");
    std::vector<Timing> whole, one, two;
    const auto ms = [count](double seconds) { return seconds * 1000 / count; };
    for (int round = 0; round < rounds; ++round) {
        whole.push_back(registrationRound(folder, count));
        one.push_back(limitRound(folder, count, false));
        two.push_back(limitRound(folder, count, true));
        const Timing& w = whole.back();
        std::printf("%5d  %7.3f (%6.3f)  %7.3f (%6.3f)       %7.3f (%6.3f)        %8.2f      %8.2f\n", round + 1,
                    ms(w.wall), ms(w.processor), ms(one.back().wall), ms(one.back().processor), ms(two.back().wall),
                    ms(two.back().processor), w.wall / two.back().wall, w.wall / one.back().wall);
    }
    const double w = medianOf(whole, &Timing::wall);
    const double l1 = medianOf(one, &Timing::wall);
    const double l2 = medianOf(two, &Timing::wall);
    std::printf("medians: registration %.1f documents/s, limit %.1f (1 transaction) and %.1f (2 transactions)\n",
                count / w, count / l1, count / l2);
    std::printf("whole / limit with 2 transactions: %.2f (target: at most %.1f); whole / limit with 1: %.2f\n", w / l2,
                target, w / l1);
    std::printf("processor: registration %.3f ms, limit %.3f ms per document\n",
                ms(medianOf(whole, &Timing::processor)), ms(medianOf(two, &Timing::processor)));
    return w / l2;
}

// The cost per document as the store and the catalogue grow, then the heap over many documents.
void scalingAndMemory(const std::filesystem::path& memory, int count, int rounds)
{
    // Cost per document as the store and the catalogue grow, on tmpfs: processor time.
    std::printf("\nscaling on tmpfs: ms of processor time per document (median of %d rounds)\n", rounds);
    const struct {
        const char* what;
        int otherTemplates;
        int recordTypes;
    } sizes[] = {{"4 templates, 1 record type", 3, 0}, {"2,000 templates", 1999, 0}, {"1,000 record types", 3, 999}};
    // The sizes take turns round by round, so that a drift of the machine's speed over the run
    // falls on all of them alike.
    std::vector<std::vector<Timing>> times(std::size(sizes));
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < std::size(sizes); ++i)
            times[i].push_back(registrationRound(memory, count, sizes[i].otherTemplates, sizes[i].recordTypes));
    }
    const double base = medianOf(times[0], &Timing::processor) * 1000 / count;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const double cpu = medianOf(times[i], &Timing::processor) * 1000 / count;
        std::printf("%-28s %7.3f ms  (%.2f of 4 templates; target: at most 1.2)\n", sizes[i].what, cpu, cpu / base);
    }

    // The heap after growing numbers of documents on one window: flat when nothing is kept.
    std::printf("\n");
    Listening listening = newListener(makeDatabase(memory / "memory.sqlite3"), memory / "templates", 3);
    int made = 0;
    for (const int total : {1000, 5000, 10000}) {
        for (; made < total; ++made)
            registerOne(listening, made);
        malloc_trim(0);
        std::printf("heap after %5d documents: %.2f MB outside SQLite, %.2f MB in SQLite\n", total, heapMegabytes(),
                    static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The heap as the listener program sets it; the limit runs under the same settings.
    win32::keepFreedHeap();
    // registration_bench --limit DOCUMENTS FOLDER: only the two-transaction limit, in FOLDER; the
    // last line is its documents a second (for the end-to-end benchmark).
    if (argc == 4 && std::string(argv[1]) == "--limit") {
        QCoreApplication app(argc, argv);
        const int documents = std::max(1, std::atoi(argv[2]));
        const std::filesystem::path folder =
            std::filesystem::path(argv[3]) / ("registration_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        int status = 0;
        try {
            std::printf("%.1f\n", documents / limitRound(folder, documents, true).wall);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "registration_bench: %s\n", e.what());
            status = 1;
        }
        std::filesystem::remove_all(folder);
        return status;
    }
    bench::keepOnlySeriousQtMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string name = "registration_bench." + std::to_string(::getpid());
    const std::filesystem::path disk =
        (argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path()) / name;
    const std::filesystem::path memory = std::filesystem::path("/dev/shm") / name;
    std::filesystem::create_directories(disk);
    // A registry store and a log folder of the benchmark's own: the engine is registered there,
    // and its debug log stays out of the program's folder.
    qputenv("QUORVANE_REGISTRY", QByteArray::fromStdString((disk / "registry.sqlite3").string()));
    qputenv("QUORVANE_LOG_FOLDER", QByteArray::fromStdString((disk / "logs").string()));
    QApplication app(argc, argv);
    int status = 0;
    try {
        com::registerLibrary(QStringLiteral(BENCH_ENGINE_LIBRARY));
        std::printf("documents per round: %d, rounds: %d\n", count, rounds);
        const bool quick = qEnvironmentVariableIsSet("BENCH_QUICK");
        if (!quick)
            comparison(disk, "on disk", count, rounds, 1.5);
        comparison(memory, "on tmpfs", count, rounds, 3);
        if (!quick)
            scalingAndMemory(memory, count, rounds);

    } catch (const std::exception& e) {
        std::fprintf(stderr, "registration_bench: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(disk);
    std::filesystem::remove_all(memory);
    return status;
}
