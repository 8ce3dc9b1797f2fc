#pragma once
#include "listener/registration/MainWindowServices.h"

#include <QString>

#include <utility>
#include <vector>

namespace listener {

// The main window's column list: one row per column of the destination table, with a sample
// value, the data type, nullability, length and, with the data dictionary installed, the
// column's description as the row's tool tip.
class ColumnList {
public:
    explicit ColumnList(MainWindowServices& window) : m_window(window) {}

    // Rebuilds lstControl from the current destination; false when any step failed.
    bool LoadControl();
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
