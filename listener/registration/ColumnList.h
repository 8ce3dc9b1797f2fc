#pragma once
#include "listener/registration/ColumnMapping.h"
#include "listener/registration/MainWindowServices.h"

#include <QString>

#include <utility>
#include <vector>

namespace listener {

// The columns of the destination table as registration works on them: one per column, with a
// sample value, the data type, nullability, length and, with the data dictionary installed, the
// column's description. The main window's column list shows them.
class ColumnList {
public:
    explicit ColumnList(MainWindowServices& window) : m_window(window) { }

    // Reads the columns of the current destination into `columns`, without mapping, default or
    // tick; false when any step failed (`columns` then holds those read before it).
    bool LoadControl(ColumnMappings& columns);
    // Loads the column descriptions of the current destination from the data dictionary;
    // false when nothing could be loaded.
    bool DataDictionaryDescription();
    // The description of a column, compared without case; the last entry that matches wins.
    QString FindColumnDescription(const QString& column) const;

private:
    MainWindowServices& m_window;
    // Column name and description, in the order the dictionary gave them.
    std::vector<std::pair<QString, QString>> m_arrColumnDescriptions;
};

} // namespace listener
