#pragma once
#include <QString>

#include <optional>
#include <vector>

namespace ado {

// The table a SELECT over one table reads, and where each item of its select list comes from,
// for writing a recordset's rows back without asking the driver (SQL Server's drivers name no
// base table outside server cursors, and name it without owner or database when they do).
// Only the plain form is read: SELECT [TOP n] items FROM table [[AS] alias] followed by
// nothing, WHERE, ORDER BY or LIMIT, without a join, a second table, a subquery in FROM, a
// union, DISTINCT or grouping. Anything else has no value.
struct SelectSource {
    struct Item {
        bool star = false; // * or alias.*: the table's columns, as many as the result has left
        QString column; // the table's column an item names; empty for an expression
    };
    QString table; // as the text writes it ("[Planning].[dbo].[Applications]", "qsysDefaultsMain")
    std::vector<Item> items;

    static std::optional<SelectSource> read(const QString& sql);
};

} // namespace ado
