#pragma once
#include "listener/registration/ColumnMapping.h"
#include "listener/registration/MainWindowServices.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace listener {

// The record types of the current application: the defaults catalogue read from the database,
// and the defaults of one record type given to the columns. The catalogue of an application is
// kept once read, until it is read again or forgotten.
class RecordTypes {
public:
    // One default of the catalogue: a record type (under its description) sets `field` to `value`.
    struct Entry {
        QString description;
        QString recordType;
        QString field;
        QString value;
    };

    explicit RecordTypes(MainWindowServices& window) : m_window(window) { }

    // Reads the catalogue of the current application code; false when nothing could be read.
    bool CollectDefaults();
    // The catalogue of the current application code as read before on the same connection, or
    // read now when it never was or the last read failed.
    bool collectOnce();
    // Whatever was read is read again next time.
    void forget() { m_kept.clear(); }

    // Gives every column the default the record type sets for it (none for the others); a
    // default of "AppCode" becomes the current application code when there are columns.
    bool LoadDefaults(ColumnMappings& columns, const QString& defaultType);

    // The catalogue, ordered by description and record type.
    const std::vector<Entry>& catalogue() const { return m_arrDefaults; }

private:
    // The connection string and application code a catalogue was read for.
    using Key = std::pair<QString, QString>;
    Key currentKey() const;

    MainWindowServices& m_window;
    std::vector<Entry> m_arrDefaults;
    std::map<Key, std::vector<Entry>> m_kept;
};

} // namespace listener
