#pragma once
#include <QString>

#include <memory>
#include <optional>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace defaults {

class clsCreateNewRecord;
class DefaultEvaluator;

// Moves a stored record to another record type, possibly of another application: the fields
// whose configured defaults differ between the two types get the destination type's default,
// every composite of the destination type is recomputed over the stored row, and the links in
// AssociatedApps follow the record to its (possibly new) key.
//
// Everything one change writes (the row, the numbers drawn, the links) runs in one transaction
// on the engine's DBConnection, so a change either completes or leaves record, sequences and
// links as they were. When the caller already has a transaction open on that connection, the
// change writes inside it, and the caller's commit or rollback decides for the change as for the
// rest of its work. The row is saved optimistically: a row another user changed since it was
// read fails the change instead of being overwritten.
class RecordTypeChange {
public:
    struct Request {
        QString sourceType;
        QString sourceCode;
        QString sourceRef;
        QString destType;
        QString destCode;
        QString foreignKey;
    };

    explicit RecordTypeChange(clsCreateNewRecord& engine);

    // The record's key after the change; "" when a passed-parameter default differs and there
    // is no foreign key; "False" when the user confirmed cancelling a pick list. A failure before
    // the record is open is raised as it came; a later one with its number as the engine's
    // errors carry it (plus 0x80040000) and its source and description unchanged.
    QString run(const Request& request);

private:
    // The application row's table and key column, and the stored record open for saving.
    void openRecord(const Request& request);
    QString change(const Request& request);
    bool kindDiffers(const Request& request, int kind);
    // Answers false when the change ends early ("" or "False" in `exit`).
    bool applyKind(const Request& request, int kind, DefaultEvaluator& evaluator, QString& exit);
    void recomputeComposites(const Request& request);
    void store(const QString& field, const std::optional<QString>& value);
    void rollBack();

    clsCreateNewRecord& m_engine;
    std::shared_ptr<ado::Connection> m_db;
    std::shared_ptr<ado::Connection> m_reading;
    std::shared_ptr<ado::Recordset> m_record;
    QString m_keyColumn;
    bool m_ownTransaction = false;
};

} // namespace defaults
