#pragma once
#include "platform/ado/FieldList.h"

#include <QVariant>

#include <vector>

namespace ado {

// The whole result of one statement, read before the statement's cursor is released, so that
// an open recordset never holds the connection.
struct ResultSet {
    bool returnsRows = false;
    FieldList fields;
    std::vector<std::vector<QVariant>> rows; // values as the database gave them
    int rowsAffected = -1;
    QVariant lastInsertId;
};

} // namespace ado
