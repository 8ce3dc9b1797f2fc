#pragma once
#include "listener/registration/MainWindowServices.h"

#include <QString>

#include <vector>

namespace listener {

// The record types of the current application: the defaults catalogue read from the
// database, the tree that shows it, and the Default column of the column list for one type.
class RecordTypes {
public:
    explicit RecordTypes(MainWindowServices& window) : m_window(window) {}

    // Reads the catalogue of the current application code; false when nothing could be read.
    bool CollectDefaults();
    // Fills the Default column from the catalogue for one record type.
    bool LoadDefaults(const QString& defaultType);
    // Rebuilds tvwDefaults from the catalogue, re-selects the current record type and runs the
    // tree's click handler.
    void DisplayDefaults();
    // The tree's click: a record-type node becomes the current record type.
    void tvwDefaults_Click();

private:
    struct Entry {
        QString description;
        QString recordType;
        QString field;
        QString value;
    };

    MainWindowServices& m_window;
    std::vector<Entry> m_arrDefaults;
};

} // namespace listener
