// The empty SQLite database every benchmark starts from: the schema from db/, application "BC"
// keyed on Applications.AltRef and the sequence "Refs" from 0. Each benchmark adds the defaults
// of its own record types.
#pragma once

#include "platform/ado/Connection.h"

#include <QProcess>
#include <QString>

#include <filesystem>
#include <stdexcept>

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

} // namespace bench
