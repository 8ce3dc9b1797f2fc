// What the benchmarks share: the empty SQLite database they start from (the schema from db/,
// application "BC" keyed on Applications.AltRef and the sequence "Refs" from 0; each benchmark
// adds the defaults of its own record types), the timing of some work, the median of a round's
// figures, and a Qt message filter so the figures are the only output.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/vb/Variant.h"

#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <time.h>

namespace bench {

inline QString makeDatabase(const std::filesystem::path& file, const char* sourceDir)
{
    QProcess create;
    create.start(QString::fromUtf8(sourceDir) + QStringLiteral("/db/create-sqlite"),
                 {QStringLiteral("--empty"), QStringLiteral("--force"), QString::fromStdString(file.string())});
    if (!create.waitForFinished(60000) || create.exitCode() != 0)
        throw std::runtime_error("could not create " + file.string());
    const QString connectionString =
        QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file.string());
    auto db = ado::Connection::create();
    db->Open(connectionString);
    db->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                               "VALUES ('BC', 'Applications', 'AltRef')"));
    db->Execute(
        QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval) VALUES ('Refs', 0, 1)"));
    return connectionString;
}

// One configured default of application "BC": field, kind and value, for a record type.
inline void addDefault(ado::Connection& db, const char* recordType, const char* field, int kind, const char* value)
{
    db.Execute(
        QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                       "DefaultType, DefaultValue) VALUES ('BC', ?, 'Applications', ?, ?, ?)"),
        {QString::fromLatin1(recordType), QString::fromLatin1(field), vb::Variant(kind), QString::fromLatin1(value)});
}

// Wall-clock and processor time of some work: on a busy machine the wall time also counts the
// time spent waiting for a processor, the processor time does not.
struct Timing {
    double wall = 0;
    double processor = 0;
};

inline double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename F>
Timing timed(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double processor = processorSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processorSeconds() - processor};
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window system's notes (a window that cannot be raised offscreen, once per creation) are
// dropped; critical and fatal messages still go out.
inline void keepOnlySeriousQtMessages()
{
    static QtMessageHandler qtDefaultHandler = nullptr;
    qtDefaultHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if ((type == QtCriticalMsg || type == QtFatalMsg) && qtDefaultHandler)
                qtDefaultHandler(type, context, message);
        });
}

} // namespace bench
