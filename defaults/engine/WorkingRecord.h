#pragma once
#include <QString>

#include <optional>
#include <vector>

namespace defaults {

// The new record while its defaults are evaluated: one text field per configured field, in the
// order the configuration rows were read, each Null until a default gives it a value. Every
// value passes through here as text of at most 255 characters, so a longer one fails where it is
// stored, naming nothing more than the field (the creation adds which one it was handling).
class WorkingRecord {
public:
    static constexpr qsizetype FieldSize = 255;

    struct Field {
        QString name;
        std::optional<QString> value;
    };

    WorkingRecord() = default;
    // A record whose fields hold longer values: the stored record's columns, which a change of
    // record type uses for its tokens.
    explicit WorkingRecord(qsizetype fieldSize) : m_fieldSize(fieldSize) { }

    void append(const QString& name);
    // Sets the field of that name (any letter case); raises when the value is longer than the
    // field, or when there is no such field (3265, as a missing field of a recordset).
    void setValue(const QString& name, const std::optional<QString>& value);
    // The field of that name (any letter case), or null when there is none.
    const Field* find(const QString& name) const;

    const std::vector<Field>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }

private:
    std::vector<Field> m_fields;
    qsizetype m_fieldSize = FieldSize;
};

} // namespace defaults
