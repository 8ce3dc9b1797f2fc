#pragma once
#include "listener/registration/ColumnMapping.h"
#include "listener/registration/ColumnNames.h"
#include "listener/registration/MainWindowServices.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace listener {

// The record types of the current application: the defaults catalogue read from the database,
// and the defaults of one record type given to the columns. The catalogue of an application is
// kept once read, until it is read again or forgotten. Each catalogue read carries a number of
// its own, so whoever shows it can tell whether the current one is still the one it showed; what
// a record type's defaults give a column list is worked out once per catalogue number.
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
    const std::vector<Entry>& catalogue() const;
    // The current catalogue's number: a new one for every catalogue read (a catalogue taken
    // back from those kept keeps its number); 0 before any.
    uint64_t generation() const { return m_current ? m_current->generation : 0; }

private:
    // The connection string and application code a catalogue was read for.
    using Key = std::pair<QString, QString>;
    struct Catalogue {
        uint64_t generation = 0;
        std::vector<Entry> entries;
    };
    Key currentKey() const;
    // What a record type's defaults give the columns of one list, in one catalogue.
    struct TypeDefaults {
        QString recordType;
        ColumnNames columns;
        // Each column's default, by its place in the list.
        std::vector<QString> values;
        // The "AppCode" defaults' values, in catalogue order.
        std::vector<QString> applicationCodes;
    };
    // The defaults of `recordType` for `columns` in the current catalogue, worked out once per
    // catalogue, name and column list.
    std::shared_ptr<const TypeDefaults> defaultsOf(const QString& recordType, const ColumnMappings& columns);

    MainWindowServices& m_window;
    std::shared_ptr<const Catalogue> m_current;
    std::map<Key, std::shared_ptr<const Catalogue>> m_kept;
    uint64_t m_lastGeneration = 0;
    // The defaults of the record types last looked for (by the name as given: a document's
    // template names its type in capitals, the tree as the catalogue spells it), in the
    // catalogue numbered m_typesGeneration.
    uint64_t m_typesGeneration = 0;
    std::vector<std::shared_ptr<const TypeDefaults>> m_types;
};

} // namespace listener
