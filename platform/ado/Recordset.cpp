/*
 * Runs a statement or opens a table over a connection, keeps the whole result in memory and moves
 * a row position over it. The Open forms lead to openOn, which runs the SQL, passes the result to
 * load and, unless the lock type is read-only, has placeColumns work out which table column each
 * field writes to. Moves skip rows marked as deleted and first write a pending edit through
 * Update. Field reads prefer a pending value to the stored row, and the property setters work only
 * while the recordset is closed.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SelectSource.h"
#include "platform/ado/Session.h"
#include "platform/ado/ValueConversion.h"

#include <QRegularExpression>

namespace ado {

namespace {

constexpr int32_t notUpdatable = 3251;

// A lone table name, possibly qualified and delimited, rather than a statement.
bool isTableName(const QString& source)
{
    // The pattern must match the whole text, so dbo.Orders and [Order Details] pass, while SELECT
    // * FROM Orders fails at its first space outside delimiters.
    static const QRegularExpression name(QStringLiteral(
        R"(^\s*(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z_0-9$#@]*)(\s*\.\s*(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z_0-9$#@]*))*\s*$)"));
    // These one-word statements look like bare names and have to be ruled out, or "commit" would
    // be turned into a SELECT. Written as [commit], the word still counts as a table, because the
    // brackets keep it from matching the list.
    static const QStringList statements{QStringLiteral("BEGIN"),  QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"),
                                        QStringLiteral("VACUUM"), QStringLiteral("ANALYZE"), QStringLiteral("REINDEX")};
    return name.match(source).hasMatch() && !statements.contains(source.trimmed(), Qt::CaseInsensitive);
}

} // namespace

std::shared_ptr<Recordset> Recordset::create()
{
    return std::make_shared<Recordset>(Made{});
}

Recordset::~Recordset()
{
    if (m_ownsConnection && m_connection && m_connection->State() == adStateOpen) {
        // An exception leaving a destructor would end the program, so a vb::Error from closing
        // stops here.
        try {
            m_connection->Close();
        } catch (const vb::Error&) {
        }
    }
}

void Recordset::Open(const QString& source, const std::shared_ptr<Connection>& activeConnection, int32_t cursorType,
                     int32_t lockType, int32_t options, const std::vector<vb::Variant>& parameters)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    if (!activeConnection || activeConnection->State() != adStateOpen)
        raise(Raiser::Recordset, err::ConnectionUnusable);
    openOn(source, activeConnection, cursorType, lockType, options, parameters);
    m_ownsConnection = false;
}

void Recordset::Open(const QString& source, const QString& connectionString, int32_t cursorType, int32_t lockType,
                     int32_t options, const std::vector<vb::Variant>& parameters)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    // The connection is held only by this local until openOn stores it, so this reference goes
    // away if the statement fails.
    auto own = Connection::create();
    own->Open(connectionString);
    openOn(source, own, cursorType, lockType, options, parameters);
    // Marks the connection as private, which makes Close and the destructor close it too.
    m_ownsConnection = true;
}

void Recordset::setCursorType(int32_t cursorType)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    m_cursorType = cursorType == adOpenUnspecified ? adOpenForwardOnly : cursorType;
}

void Recordset::setLockType(int32_t lockType)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    m_lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
}

void Recordset::setSource(const QString& source)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    m_source = source;
}

void Recordset::setActiveConnection(std::shared_ptr<Connection> connection)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    m_connection = std::move(connection);
    // A given connection and a connection string exclude each other. Each setter clears what the
    // other one stored, so that Open without arguments finds one source at most.
    m_ownsConnection = false;
    m_connectionString.clear();
}

void Recordset::setActiveConnection(const QString& connectionString)
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    m_connection.reset();
    m_ownsConnection = false;
    m_connectionString = connectionString;
}

void Recordset::Open()
{
    if (m_state == adStateOpen)
        raise(Raiser::Recordset, err::ObjectOpen);
    // A connection set by the client is used as it is; otherwise the stored string opens a new
    // private one. The options are left at adCmdUnknown, so openOn decides from the text whether
    // the source is a table.
    if (m_connection && !m_ownsConnection)
        Open(m_source, m_connection, m_cursorType, m_lockType);
    else if (!m_connectionString.isEmpty())
        Open(m_source, m_connectionString, m_cursorType, m_lockType);
    else
        raise(Raiser::Recordset, err::ConnectionUnusable);
}

void Recordset::openOn(const QString& source, const std::shared_ptr<Connection>& connection, int32_t cursorType,
                       int32_t lockType, int32_t options, const std::vector<vb::Variant>& parameters)
{
    // With adCmdText the text is not examined: a lone word is then run as SQL, while with
    // adCmdUnknown it would be opened as a table.
    const bool table =
        options == adCmdTable || ((options == adCmdUnknown || options == adCmdUnspecified) && isTableName(source));
    const Dialect& dialect = connection->dialect();
    const QString sql = table ? dialect.selectTable(dialect.tableReference(source)) : source;
    // Runs before any member is changed, so a statement that fails leaves the recordset closed
    // with its earlier source, connection and settings.
    ResultSet result = connection->session().run(sql, parameters);
    m_connection = connection;
    m_source = source;
    m_cursorType = cursorType == adOpenUnspecified ? adOpenForwardOnly : cursorType;
    m_lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    load(std::move(result));
    // Comes after load, because placeColumns fills in the field descriptions that load has just
    // stored. A read-only recordset skips it and so saves a possible describeSource call.
    if (m_lockType != adLockReadOnly)
        placeColumns(table ? dialect.tableReference(source) : QString(), sql);
}

void Recordset::placeColumns(const QString& sourceTable, const QString& sql)
{
    const Dialect& dialect = m_connection->dialect();
    std::vector<FieldInfo>& fields = m_info.edit();
    auto place = [&](FieldInfo& f, const QString& table, const QString& column) {
        f.baseTable = table;
        f.baseColumn = column;
    };
    // A table opened by name: every column is the table's.
    if (!sourceTable.isEmpty()) {
        // A base column that came with the result is kept; the field's own name stands in only
        // where there is none.
        for (FieldInfo& f : fields)
            place(f, sourceTable, f.baseColumn.isEmpty() ? f.name : f.baseColumn);
        return;
    }
    // A statement over one table: its select list says which columns are the table's.
    if (const std::optional<SelectSource> select = SelectSource::read(sql)) {
        const QString table = dialect.tableReference(select->table);
        const auto stars = std::count_if(select->items.begin(), select->items.end(),
                                         [](const SelectSource::Item& item) { return item.star; });
        // A single star covers the fields that the other items leave over. For "a, *, b" with 6
        // fields the width is 6 + 1 - 3 = 4: a is field 0, the star fields 1 to 4, b field 5. With
        // too few fields this unsigned value wraps round, but the test below then fails before it
        // is used. Two stars cannot be divided and are left to the description further down.
        const size_t starWidth = fields.size() + (stars == 1 ? 1 : 0) - select->items.size();
        if (stars <= 1
            && (stars == 1 ? fields.size() + 1 >= select->items.size() : fields.size() == select->items.size())) {
            size_t field = 0;
            for (const SelectSource::Item& item : select->items) {
                const size_t width = item.star ? starWidth : 1;
                for (size_t k = 0; k < width; ++k, ++field) {
                    FieldInfo& f = fields[field];
                    // An item without a column gets no table either, so its value can be read, but
                    // writeChanges refuses it and writeNewRow leaves it out.
                    if (item.star)
                        place(f, table, f.baseColumn.isEmpty() ? f.name : f.baseColumn);
                    else if (!item.column.isEmpty())
                        place(f, table, item.column);
                    else
                        place(f, QString(), QString());
                }
            }
            return;
        }
    }
    // Anything else as the server describes it, where it can (SQL Server); SQLite's own
    // descriptions name the table, which is all SQLite has.
    std::vector<Session::SourceColumn> described;
    try {
        described = m_connection->session().describeSource(sql);
    } catch (const vb::Error&) {
        // Undescribed, the recordset reads but cannot write, and says so when it is asked to.
    }
    // Descriptions are matched to fields by position, so they are used only when there is one for
    // each field. Otherwise a dialect with owners clears the origins, which makes baseTable refuse
    // a write, and one without owners keeps what came with the result.
    if (described.size() == fields.size()) {
        for (size_t i = 0; i < fields.size(); ++i)
            place(fields[i], described[i].table, described[i].column);
    } else if (dialect.hasOwners()) {
        // A name without its owner and database could be another schema's table.
        for (FieldInfo& f : fields)
            place(f, QString(), QString());
    }
}

std::shared_ptr<Recordset> Recordset::fromResult(std::shared_ptr<Connection> connection, const QString& source,
                                                 ResultSet result)
{
    auto rs = create();
    rs->m_connection = std::move(connection);
    rs->m_source = source;
    // A statement that returns no rows leaves the recordset closed, so moves and field reads raise
    // ObjectClosed. The lock type keeps its read-only default, so rows loaded here cannot be
    // edited.
    if (result.returnsRows)
        rs->load(std::move(result));
    return rs;
}

void Recordset::load(ResultSet result)
{
    m_info = std::move(result.fields);
    m_rows = std::move(result.rows);
    m_deleted.clear();
    m_position = 0; // the first row, or EOF and BOF together when there is none
    m_editMode = adEditNone;
    m_pending.clear();
    // The cached key belongs to the table opened before, so keyColumns must look it up again.
    m_keyColumns.reset();
    m_fields.reset(this, m_info.size());
    m_state = adStateOpen;
}

void Recordset::Close()
{
    // Closing a recordset that is already closed is an error. A pending edit is dropped below,
    // whereas a move would write it.
    checkOpen();
    m_state = adStateClosed;
    m_rows.clear();
    m_deleted.clear();
    m_info.clear();
    m_pending.clear();
    m_fields.reset(this, 0);
    m_editMode = adEditNone;
    // Only a private connection is closed and released. A client's connection stays in
    // m_connection, where Open without arguments can use it again.
    if (m_ownsConnection && m_connection && m_connection->State() == adStateOpen)
        m_connection->Close();
    if (m_ownsConnection)
        m_connection.reset();
}

int32_t Recordset::State() const
{
    return m_state;
}

void Recordset::checkOpen() const
{
    if (m_state != adStateOpen)
        raise(Raiser::Recordset, err::ObjectClosed);
}

bool Recordset::hasCurrentRow() const
{
    return m_position >= 0 && m_position < static_cast<int32_t>(m_rows.size()) && !isDeleted(m_position);
}

void Recordset::checkCurrent() const
{
    checkOpen();
    // A row being added has no entry in m_rows yet, so it counts as current even when the
    // recordset is empty.
    if (m_editMode == adEditAdd)
        return;
    if (!hasCurrentRow())
        raise(Raiser::Recordset, err::NoCurrentRecord);
}

void Recordset::checkUpdatable() const
{
    if (m_lockType == adLockReadOnly)
        raise(Raiser::Recordset, notUpdatable,
              QStringLiteral("Current Recordset does not support updating. This may be a limitation "
                             "of the provider, or of the selected locktype."));
}

bool Recordset::Eof() const
{
    // The second test covers a recordset whose rows are all deleted. With two rows, both deleted,
    // and the position still at 1, firstLiveRow(0, 1) gives 2, the row count, so Eof and Bof are
    // both true.
    checkOpen();
    return m_position >= static_cast<int32_t>(m_rows.size())
        || firstLiveRow(0, 1) >= static_cast<int32_t>(m_rows.size());
}

bool Recordset::Bof() const
{
    checkOpen();
    return m_position < 0 || firstLiveRow(0, 1) >= static_cast<int32_t>(m_rows.size());
}

bool Recordset::isDeleted(int32_t row) const
{
    // Once a row has been deleted the index must be in range, so callers test the bounds first.
    return !m_deleted.empty() && m_deleted[row];
}

const std::optional<vb::Variant>& Recordset::pendingValue(size_t index) const
{
    // The function returns a reference, so the unchanged case needs an object that outlives the
    // call.
    static const std::optional<vb::Variant> unchanged;
    return index < m_pending.size() ? m_pending[index] : unchanged;
}

int32_t Recordset::firstLiveRow(int32_t from, int step) const
{
    // Without a live row the search ends just outside the rows: at -1 going back, at the row count
    // going forward. With only row 2 of four deleted, a search forward from 2 gives 3.
    int32_t i = from;
    while (i >= 0 && i < static_cast<int32_t>(m_rows.size()) && isDeleted(i))
        i += step;
    return i;
}

// Moving off a changed row writes it first, as ADO does.
void Recordset::settleEdit()
{
    if (m_editMode != adEditNone)
        Update();
}

void Recordset::MoveFirst()
{
    checkOpen();
    // Has to precede the change of position, since Update writes the row at m_position. If it
    // raises, the position stays where it was.
    settleEdit();
    m_position = firstLiveRow(0, 1);
}

void Recordset::MoveLast()
{
    checkOpen();
    settleEdit();
    const int32_t last = firstLiveRow(static_cast<int32_t>(m_rows.size()) - 1, -1);
    // With no live row the position goes to the end, as in MoveFirst, rather than to -1.
    m_position = last < 0 ? static_cast<int32_t>(m_rows.size()) : last;
}

void Recordset::MoveNext()
{
    checkOpen();
    // Stepping from the last row to EOF is allowed; only a further step raises.
    if (Eof())
        raise(Raiser::Recordset, err::NoCurrentRecord);
    settleEdit();
    m_position = firstLiveRow(m_position + 1, 1);
}

void Recordset::MovePrevious()
{
    checkOpen();
    if (Bof())
        raise(Raiser::Recordset, err::NoCurrentRecord);
    settleEdit();
    // From EOF in five rows, position 5, this goes to row 4; from row 0 it goes to -1, which is
    // BOF.
    m_position = firstLiveRow(m_position - 1, -1);
}

int32_t Recordset::RecordCount() const
{
    checkOpen();
    if (m_cursorType == adOpenForwardOnly || m_cursorType == adOpenDynamic)
        return -1;
    // Deleted rows stay in m_rows and are only marked, so they are subtracted: ten rows with two
    // marked give 8.
    return static_cast<int32_t>(m_rows.size() - std::count(m_deleted.begin(), m_deleted.end(), true));
}

Fields& Recordset::Fields()
{
    return m_fields;
}

// Field access ---------------------------------------------------------------------------------

vb::Variant Recordset::fieldValue(int index) const
{
    checkCurrent();
    // The order matters: a pending value wins, then a new row's unset fields read as Null, and
    // only after that is m_rows indexed, where a new row has no entry.
    if (const auto& pending = pendingValue(index))
        return *pending;
    if (m_editMode == adEditAdd)
        return vb::Variant::null();
    return toVariant(m_rows[m_position][index], m_info[index].type);
}

vb::Variant Recordset::fieldOriginalValue(int index) const
{
    checkCurrent();
    // Pending values are ignored here, so the stored value shows until Update has written the row.
    if (m_editMode == adEditAdd)
        return vb::Variant::null();
    return toVariant(m_rows[m_position][index], m_info[index].type);
}

void Recordset::setFieldValue(int index, const vb::Variant& value)
{
    checkCurrent();
    checkUpdatable();
    if (value.isObject())
        raise(Raiser::Recordset, err::ArgumentsWrong);
    // A row being added keeps adEditAdd, so that Update inserts it instead of updating the row at
    // the old position.
    if (m_editMode == adEditNone)
        m_editMode = adEditInProgress;
    if (m_pending.empty())
        m_pending.resize(m_info.size());
    // Null is a value given to the field, unlike an unset slot, so the column still takes part in
    // the write.
    m_pending[index] = value.isEmpty() || value.isMissing() ? vb::Variant::null() : value;
}

int32_t Recordset::fieldActualSize(int index) const
{
    // Goes through fieldValue, so a pending string is measured at its new length. Kinds other than
    // strings report the column's defined size.
    const vb::Variant v = fieldValue(index);
    if (v.isNull())
        return 0;
    if (v.kind() == vb::Variant::Kind::String)
        return static_cast<int32_t>(v.stringValue().size());
    return m_info[index].type.definedSize;
}

} // namespace ado
