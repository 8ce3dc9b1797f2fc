#pragma once
#include "listener/registration/ColumnMapping.h"
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/MappingTemplate.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <sys/types.h>

#include <cstdint>

namespace listener {

// Mapping templates: one text file per document type in the template store, saying which
// document elements fill which destination column, with the application code and the record
// type of the new records.
//
// The file: UTF-8, lines ended by CR LF (a lone LF is read too), no quoting:
//   SOURCE, DESTINATION
//   <source>[ + <source>...], <COLUMN>      one per mapped column
//   TPAPP_CODE, <application code>
//   DEFAULT_TYPE, <record type>
// The key lines are read as such only where the writer puts them, as the run of distinct key
// lines that ends the template, so an element named "TPAPP_CODE" can be mapped like any other.
// The writer refuses what the format cannot carry: a mapping's source holding a comma, and a
// line break in any value.
class MappingTemplates {
public:
    // What a template's key lines do, called in the order the template holds them.
    class KeyLines {
    public:
        virtual ~KeyLines() = default;
        // "TPAPP_CODE": the application code of the new records.
        virtual void applicationCode(const QString& code) = 0;
        // "DEFAULT_TYPE": the record type whose defaults the columns get.
        virtual void recordType(const QString& recordType) = 0;
    };

    explicit MappingTemplates(MainWindowServices& window) : m_window(window) { }

    // Reads a template onto the columns: 0 loaded, -2 a mapped column is not among them, -3 no
    // header line, -4 no such template. Loaded, every column's source is the template's (or
    // none) and every mapped column is ticked; the other ticks stay.
    int16_t LoadMapping(const QString& fileName, ColumnMappings& columns, KeyLines& keys);
    // Writes the ticked columns' mappings as the template `name` (the document type's when
    // empty), asking before it overwrites one.
    void SaveMappingTemplate(const ColumnMappings& columns, const QString& name);

    // The template of the ticked columns, with the current application code and record type.
    static MappingTemplate of(const ColumnMappings& columns, const QString& applicationCode, const QString& recordType);
    // The template's text as its file holds it.
    static QString text(const MappingTemplate& mapping);

    // A name that may be used as a template file name inside the template store: no folder
    // part, no "..", no drive colon, no control character.
    static bool isSafeFileName(const QString& name);

    // How long after its last change a template file read is trusted by its status alone: the
    // grain of its file system's times when none (a tick on the usual local ones, else two
    // seconds); tests set it to see the kept lines used, or not.
    static void setSettlingTime(std::optional<int64_t> nanoseconds);

private:
    // A template as its file was read: what its lines ask for, in their order, with what they
    // give the column list they were last applied to.
    struct Parsed;
    // A template file as last read: what it holds, and the status of the file it was read from.
    // It is read again when the file's device, inode, size, change time or modification time
    // differ, or when its change time was too close to the read to tell a later edit by it.
    struct ReadTemplate {
        dev_t device = 0;
        ino_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0; // nanoseconds
        int64_t changed = 0; // nanoseconds
        bool settled = false; // changed long enough before the read
        std::shared_ptr<Parsed> parsed;
    };
    // The template file at `path` as read now or kept (missing: -4, unreadable or without the
    // header: -3).
    int16_t read(const QString& path, std::shared_ptr<Parsed>& parsed);

    MainWindowServices& m_window;
    std::map<QString, ReadTemplate> m_read;
};

} // namespace listener
