#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace defaults {

// The list part of a pick-list text: an SQL statement whose rows give the items (first column),
// or the items themselves separated by "|".
struct ListSource {
    bool queryMode = false;
    QString source;
};

// What a pick-list text ("Caption|0North|South" or "Caption|1SELECT Name FROM Officers") says.
// The parts are read from left to right; a text that fails keeps what was read before the
// failure, as the pick list keeps it.
struct RowSourceParse {
    // The window caption: the text before the first "|", or the whole text when it starts
    // with "|". Nothing when the text has no "|".
    std::optional<QString> caption;
    // Nothing when the text failed before its flag was read.
    std::optional<ListSource> list;
    // Value-list items in the order written, empty items left out (they could never be chosen).
    QStringList items;
    // Why the text gives no list; nothing when it does.
    std::optional<QString> failure;
};

// Parses a pick-list text without touching a window or a database.
RowSourceParse ParseRowSource(const QString& text);

// The list part of a pick-list text, as the administration's row-source builder and editor hold
// it: "0" and the value list's items joined by "|", or "1" and the query.
QString BuildRowSource(const ListSource& list);
// The value list of the given items; raises error 5 when an item holds a "|", which would make
// it two items when read back.
ListSource ValueList(const QStringList& items);
// The whole pick-list text that ParseRowSource reads back: the caption, "|", then the list part.
// Raises error 5 when the caption is empty or holds a "|": the text would not read back as
// that caption and list.
QString BuildRowSource(const QString& caption, const ListSource& list);

} // namespace defaults
