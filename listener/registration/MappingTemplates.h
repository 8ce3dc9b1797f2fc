#pragma once
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/RecordTypes.h"

#include <QString>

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
    MappingTemplates(MainWindowServices& window, RecordTypes& recordTypes)
        : m_window(window), m_recordTypes(recordTypes)
    {
    }

    // Reads a template into the column list: 0 loaded, -2 a mapped column is not in the list,
    // -3 no header line, -4 no such template.
    int16_t LoadMapping(const QString& fileName);
    // Writes the column list's mapped rows as a template, asking before it overwrites one.
    void SaveMappingTemplate();

    // A name that may be used as a template file name inside the template store: no folder
    // part, no "..", no drive colon, no control character.
    static bool isSafeFileName(const QString& name);

private:
    MainWindowServices& m_window;
    RecordTypes& m_recordTypes;
};

} // namespace listener
