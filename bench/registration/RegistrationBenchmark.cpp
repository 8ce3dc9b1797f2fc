// Documents registered per second through the listener (the record created by the engine found
// by identifier, a new engine object per document, then the update, the check and the link)
// against the same database work done directly through the data layer: one sequence number
// drawn and one record inserted, then one update and one link row inserted. Each round also
// times the creations alone, so the listener's own share (the registration less its creation)
// can be set against the direct update and link. Then the heap over growing numbers of documents.
// Targets: the whole registration within 2 times the direct work, the listener's share within 1.5.
// Usage: registration_bench [documents per round [rounds]]   (run it from an optimised build)
#include "listener/registration/DocumentRegistration.h"
#include "listener/shell/frmMain.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "bench/BenchSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/vb/Conversions.h"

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
#include <unistd.h>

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
        {"AltRef", "4", "B/@RefNo@0000"},
    };
    for (const auto& row : rows)
        bench::addDefault(*db, "Bench", row[0], std::atoi(row[1]), row[2]);
    // A row for the column list's samples.
    db->Execute(QStringLiteral("INSERT INTO Applications (AltRef, AppCode) VALUES ('B/SAMPLE', 'BC')"));
    return connectionString;
}

const QString documentXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<BuildingControlSubmission><SubID>SAP-%1</SubID><APPNO/>"
    "<SiteAddress>%1 Mill Lane, Tarnbridge</SiteAddress><Postcode>TB1 4QX</Postcode>"
    "<ApplicantName>Mrs J Harrow</ApplicantName><DateReceived>14/06/2004</DateReceived></BuildingControlSubmission>");

// A main window on the database with the document's elements mapped to their columns.
std::unique_ptr<listener::frmMain> newWindow(const QString& connectionString, const std::filesystem::path& templates)
{
    auto window = std::make_unique<listener::frmMain>();
    window->setDestinationDatabase(1);
    window->setConnectionString(connectionString);
    window->setCurrentApplicationCode(QStringLiteral("BC"));
    window->setTemplateStore(QString::fromStdString(templates.string()));
    window->variables().m_strDefaultType = QStringLiteral("Bench");
    if (!window->registration().LoadControl())
        throw std::runtime_error("the column list could not be loaded");
    const char* mapping[][2] = {{"SUBID", "SubID"}, {"SITE_ADDRESS", "SiteAddress"}, {"POSTCODE", "Postcode"},
                                {"APPLICANT_NAME", "ApplicantName"}, {"DATERECEIVED", "DateReceived"}};
    for (const auto& [column, source] : mapping) {
        ui::ListItem* row = window->lstControl()->item(QString::fromLatin1(column));
        row->setChecked(true);
        row->setSubItems(2, QString::fromLatin1(source));
    }
    window->lstControl()->item(QStringLiteral("ALTREF"))->setSubItems(3, QStringLiteral("sequence"));
    return window;
}

listener::DocumentRegistration& registrationOf(listener::frmMain& window)
{
    return static_cast<listener::DocumentRegistration&>(window.registration());
}

void registerOne(listener::frmMain& window, int index)
{
    window.variables().m_objDGXML = vb::Variant(std::make_shared<zuduzuru::ZuduZuruDocument>(
        QStringLiteral("DGSAPFULL"), documentXml.arg(index)));
    if (registrationOf(window).CommitData() != 0)
        throw std::runtime_error("a document was not registered");
}

double registrationRound(const QString& connectionString, const std::filesystem::path& templates, int count)
{
    auto window = newWindow(connectionString, templates);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        registerOne(*window, i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The creations alone, as the registration asks for them.
double creationRound(const QString& connectionString, const std::filesystem::path& templates, int count)
{
    auto window = newWindow(connectionString, templates);
    listener::DefaultsBinding binding(*window);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (binding.AddRecord(QStringLiteral("BC"), QString(), QStringLiteral("Bench")).isEmpty())
            throw std::runtime_error("the engine created no record");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct DirectTimes {
    double create = 0;
    double update = 0;
};

DirectTimes directRound(const QString& connectionString, int count)
{
    auto db = ado::Connection::create();
    db->Open(connectionString);
    const QString draw = db->dialect().drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                                                      QStringLiteral("CurrentValue"), QStringLiteral("StepInterval"),
                                                      QStringLiteral("SequenceName"));
    DirectTimes times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        db->BeginTrans();
        const auto number = db->Execute(draw, {QStringLiteral("Refs")});
        const int32_t n = vb::CLng(number->Fields(0).Value());
        const QString reference = QStringLiteral("B/%1").arg(n, 4, 10, QLatin1Char('0'));
        db->Execute(QStringLiteral("INSERT INTO Applications (AltRef, AppCode, RefNo) VALUES (?, ?, ?)"),
                    {reference, QStringLiteral("BC"), vb::Variant(n)});
        db->CommitTrans();
        const auto created = Clock::now();
        db->BeginTrans();
        db->Execute(QStringLiteral("UPDATE Applications SET \"SUBID\"=?, \"SITE_ADDRESS\"=?, \"POSTCODE\"=?, "
                                   "\"APPLICANT_NAME\"=?, \"DATERECEIVED\"=? WHERE AltRef =?"),
                    {QStringLiteral("SAP-%1").arg(i), QStringLiteral("%1 Mill Lane, Tarnbridge").arg(i),
                     QStringLiteral("TB1 4QX"), QStringLiteral("Mrs J Harrow"), vb::CDate(QStringLiteral("14/06/2004")),
                     reference});
        db->Execute(QStringLiteral("INSERT INTO AssociatedApps (DescriptionOfLink, AltRef2, AvailOnSystem, AltRef1, "
                                   "ApplicationCode1) VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("Submit-A_Plan"), reference, int16_t(0), reference, QStringLiteral("BC")});
        db->CommitTrans();
        times.create += std::chrono::duration<double>(created - start).count();
        times.update += std::chrono::duration<double>(Clock::now() - created).count();
    }
    return times;
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks - static_cast<size_t>(sqlite3_memory_used())) / (1024.0 * 1024.0);
}



} // namespace

int main(int argc, char* argv[])
{
    bench::keepOnlySeriousQtMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto folder = std::filesystem::temp_directory_path() / ("registration_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "templates");
    // A registry store and a log folder of the benchmark's own: the engine is registered there,
    // and its debug log stays out of the program's folder.
    qputenv("QUORVANE_REGISTRY", QByteArray::fromStdString((folder / "registry.sqlite3").string()));
    qputenv("QUORVANE_LOG_FOLDER", QByteArray::fromStdString((folder / "logs").string()));
    QApplication app(argc, argv);
    int status = 0;
    try {
        com::registerLibrary(QStringLiteral(BENCH_ENGINE_LIBRARY));
        std::vector<double> registration, creation, direct, directCreate, directUpdate;
        std::printf("documents per round: %d, rounds: %d; ms per document\n", count, rounds);
        std::printf("round  registration  creation  direct (create + update)  whole/direct  listener/update\n");
        const auto ms = [count](double seconds) { return seconds * 1000 / count; };
        for (int round = 0; round < rounds; ++round) {
            const QString registered = makeDatabase(folder / "registered.sqlite3");
            const QString created = makeDatabase(folder / "created.sqlite3");
            const QString directDb = makeDatabase(folder / "direct.sqlite3");
            const DirectTimes d = directRound(directDb, count);
            registration.push_back(registrationRound(registered, folder / "templates", count));
            creation.push_back(creationRound(created, folder / "templates", count));
            direct.push_back(d.create + d.update);
            directCreate.push_back(d.create);
            directUpdate.push_back(d.update);
            std::printf("%5d  %12.3f  %8.3f  %6.3f (%.3f + %.3f)    %12.2f  %15.2f\n", round + 1, ms(registration.back()),
                        ms(creation.back()), ms(direct.back()), ms(d.create), ms(d.update),
                        registration.back() / direct.back(), (registration.back() - creation.back()) / d.update);
            std::filesystem::remove(folder / "templates" / "Portvigil_RegistrationLog.txt");
        }
        const double r = bench::median(registration);
        const double c = bench::median(creation);
        const double d = bench::median(direct);
        const double u = bench::median(directUpdate);
        std::printf("medians:\n");
        std::printf("registration: %8.1f documents/s (%.3f ms each)\n", count / r, ms(r));
        std::printf("direct:       %8.1f documents/s (%.3f ms each)\n", count / d, ms(d));
        std::printf("whole registration / direct work:          %.2f (target: at most 2)\n", r / d);
        std::printf("registration less creation / direct update: %.2f (target: at most 1.5)\n", (r - c) / u);

        // The heap after growing numbers of documents on one window: flat when nothing is kept.
        const QString connectionString = makeDatabase(folder / "memory.sqlite3");
        auto window = newWindow(connectionString, folder / "templates");
        int made = 0;
        for (const int total : {1000, 5000, 10000}) {
            for (; made < total; ++made)
                registerOne(*window, made);
            malloc_trim(0);
            std::printf("heap after %5d documents: %.2f MB outside SQLite, %.2f MB in SQLite\n", total, heapMegabytes(),
                        static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "registration_bench: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
