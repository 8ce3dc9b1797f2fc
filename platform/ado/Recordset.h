#pragma once
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Fields.h"
#include "platform/ado/ResultSet.h"
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ado {

class Connection;

enum CommandTypeEnum : int32_t {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdUnknown = 8,
};

enum EditModeEnum : int32_t {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
};

// An ADO recordset. Its rows are read whole when it opens, so an open recordset never keeps
// its connection busy. A recordset opened with locking other than read-only writes a changed
// row back to its table through the table's primary key, and only when the row still holds
// what was read (optimistic locking); a row that another connection changed meanwhile is
// refused with the provider's "row changed" error, 0x80040E38.
class Recordset final : public com::Object {
public:
    static std::shared_ptr<Recordset> create();
    ~Recordset() override;
    QString typeName() const override { return QStringLiteral("Recordset"); }
    const com::MemberTable& members() const override;

    std::shared_ptr<Recordset> shared_from_this()
    {
        return std::static_pointer_cast<Recordset>(com::Object::shared_from_this());
    }

    // Opens on a statement, or on a table named by itself (adCmdTable, or a lone name),
    // over an open connection or over a private connection of its own made from a connection
    // string. Parameters fill the statement's ? marks in order.
    void Open(const QString& source, const std::shared_ptr<Connection>& activeConnection,
              int32_t cursorType = adOpenForwardOnly, int32_t lockType = adLockReadOnly, int32_t options = adCmdUnknown,
              const std::vector<vb::Variant>& parameters = {});
    void Open(const QString& source, const QString& connectionString, int32_t cursorType = adOpenForwardOnly,
              int32_t lockType = adLockReadOnly, int32_t options = adCmdUnknown,
              const std::vector<vb::Variant>& parameters = {});
    void Close();
    int32_t State() const;

    bool Eof() const; // ADO's EOF
    bool Bof() const; // ADO's BOF
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // -1 for forward-only and dynamic cursors, as ADO reports; otherwise the number of rows.
    int32_t RecordCount() const;

    ado::Fields& Fields();
    Field& Fields(int32_t index) { return Fields().Item(index); }
    Field& Fields(const QString& name) { return Fields().Item(name); }

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int32_t EditMode() const { return m_editMode; }

    int32_t CursorType() const { return m_cursorType; }
    int32_t LockType() const { return m_lockType; }
    QString Source() const { return m_source; }
    std::shared_ptr<Connection> ActiveConnection() const { return m_connection; }

    // What a client may set before opening, as in ADO: an Open that leaves these out uses
    // them. A connection string gives the recordset a private connection when it opens.
    // Error 3705 while open.
    void setCursorType(int32_t cursorType);
    void setLockType(int32_t lockType);
    void setSource(const QString& source);
    void setActiveConnection(std::shared_ptr<Connection> connection);
    void setActiveConnection(const QString& connectionString);
    // Opens with the properties set before.
    void Open();

    // A recordset over a statement's result, as Connection.Execute gives it.
    static std::shared_ptr<Recordset> fromResult(std::shared_ptr<Connection> connection, const QString& source,
                                                 ResultSet result);

private:
    friend class Field;
    // Only create() makes recordsets, in one allocation with their count.
    struct Made {
        explicit Made() = default;
    };

public:
    explicit Recordset(Made) { }

private:
    void openOn(const QString& source, const std::shared_ptr<Connection>& connection, int32_t cursorType,
                int32_t lockType, int32_t options, const std::vector<vb::Variant>& parameters);
    void load(ResultSet result);
    void checkOpen() const;
    void checkCurrent() const;
    void checkUpdatable() const;
    bool hasCurrentRow() const;
    void settleEdit();
    int32_t firstLiveRow(int32_t from, int step) const;
    bool isDeleted(int32_t row) const;
    // The value a field was given and the row has not had written yet, if any.
    const std::optional<vb::Variant>& pendingValue(size_t index) const;

    // Where the columns of a recordset that may write come from: the table opened by name, the
    // one table a plain SELECT reads, or what the server describes; never a table name without
    // its owner and database where the server has them.
    void placeColumns(const QString& sourceTable, const QString& sql);
    QString baseTable() const;
    QStringList keyColumns(const QString& table);
    // The current row as it was read, for finding it again only while it still holds that;
    // the values of its ? marks are appended to `values`.
    std::vector<Dialect::ReadValue> readRow(const QString& table, std::vector<QVariant>& values);
    void writeChanges();
    void writeNewRow();
    // Reads the current row back, so that it holds what the database made of the values written
    // (defaults, conversions) and the next optimistic check compares like with like.
    void resync(const QString& table);

    vb::Variant fieldValue(int index) const;
    vb::Variant fieldOriginalValue(int index) const;
    void setFieldValue(int index, const vb::Variant& value);
    int32_t fieldActualSize(int index) const;

    std::shared_ptr<Connection> m_connection;
    bool m_ownsConnection = false;
    QString m_connectionString; // set before opening, for a private connection
    QString m_source;
    int32_t m_state = adStateClosed;
    int32_t m_cursorType = adOpenForwardOnly;
    int32_t m_lockType = adLockReadOnly;

    FieldList m_info;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<bool> m_deleted; // empty until a row is deleted
    int32_t m_position = -1; // -1: before the first row (BOF); rows.size(): after the last (EOF)
    int32_t m_editMode = adEditNone;
    std::vector<std::optional<vb::Variant>> m_pending; // empty until a field is given a value
    std::optional<QStringList> m_keyColumns;
    ado::Fields m_fields;
};

} // namespace ado
