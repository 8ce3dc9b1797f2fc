#pragma once
#include <QString>

#include <string>

namespace listener {

// The listener's error log "Error.log": one six-line record per reported failure, CR LF line
// ends, UTF-8, appended only. The file lives beside the program when that folder can be
// written, else in this system's per-user data folder; QUORVANE_LOG_FOLDER sends it elsewhere.
//
// One short-lived object per record, keeping nothing between calls. Nothing here is shown and
// nothing is retried: a record that cannot be written is lost and the caller goes on.
class CErrorLog {
public:
    static constexpr const char* FileName = "Error.log";

    // Appends one record with the five texts as its values; false when it could not be written.
    bool WriteError(const QString& date, const QString& time, const QString& value, const QString& description,
                    const QString& procedure);

    // Deletes the log; false when there is none or it cannot be deleted.
    bool Delete();

    // The record as it is written, six lines ending in CR LF.
    static QByteArray record(const QString& date, const QString& time, const QString& value, const QString& description,
                             const QString& procedure);

private:
    // The log's full native path; "" when no folder can be found.
    static std::string LogFilePath();
};

} // namespace listener
