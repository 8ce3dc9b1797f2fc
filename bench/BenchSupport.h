// What the benchmarks share: the empty SQLite database they start from (the schema from db/,
// application "BC" keyed on Applications.AltRef and the sequence "Refs" from 0; each benchmark
// adds the defaults of its own record types), the median of a round's figures, and a Qt message
// filter so the figures are the only output.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/vb/Variant.h"

#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bench {

inline QString makeDatabase(const std::filesystem::path& file, const char* sourceDir)
{
    QProcess create;
    create.start(QString::fromUtf8(sourceDir) + QStringLiteral("/db/create-sqlite"),
                 {QStringLiteral("--empty"), QStringLiteral("--force"), QString::fromStdString(file.string())});
    if (!create.waitForFinished(60000) || create.exitCode() != 0)
        throw std::runtime_error("could not create " + file.string());
    const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file.string());
    auto db = ado::Connection::create();
    db->Open(connectionString);
    db->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                               "VALUES ('BC', 'Applications', 'AltRef')"));
    db->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval) VALUES ('Refs', 0, 1)"));
    return connectionString;
}

// One configured default of application "BC": field, kind and value, for a record type.
inline void addDefault(ado::Connection& db, const char* recordType, const char* field, int kind, const char* value)
{
    db.Execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                              "DefaultType, DefaultValue) VALUES ('BC', ?, 'Applications', ?, ?, ?)"),
               {QString::fromLatin1(recordType), QString::fromLatin1(field), vb::Variant(kind), QString::fromLatin1(value)});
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
    qtDefaultHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if ((type == QtCriticalMsg || type == QtFatalMsg) && qtDefaultHandler)
            qtDefaultHandler(type, context, message);
    });
}

} // namespace bench
