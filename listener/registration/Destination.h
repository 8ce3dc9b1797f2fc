#pragma once
#include <QString>

#include <cstdint>

namespace listener {

// Where registered documents go: building control (1, table Applications) or planning (2,
// table Planning_Applications), with that destination's connection string and application
// code. Any other code names no destination: no table, no product.
struct Destination {
    static constexpr int32_t BuildingControl = 1;
    static constexpr int32_t Planning = 2;

    int32_t code = 0;
    QString table;
    QString connectionString;
    QString applicationCode;
    // "TarnCONTROL" or "TarnPLANNING".
    QString productName;

    // The destination of a code, with its table and product filled in.
    static Destination of(int32_t code, const QString& connectionString = QString(),
                          const QString& applicationCode = QString());

    bool isKnown() const { return code == BuildingControl || code == Planning; }
    // The kind of link written for a registered document: "Submit-A_Plan" or "Planning Portal".
    QString linkDescription() const;
    // The data dictionary's product code and table name of the destination table.
    QString dictionarySystem() const;
    QString dictionaryTable() const;
    // The pattern of the destination's template files: "DGSAP*.csv" or "DGPP*.csv".
    QString templatePattern() const;
};

} // namespace listener
