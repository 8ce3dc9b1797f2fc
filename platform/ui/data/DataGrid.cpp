/*
 * Shows a recordset's records as table rows and writes edits back one row at a time. A changed
 * cell passes through onItemChanged to stageEdit, which converts the text and holds the value in
 * m_edits under m_editRow; commitRow and writeRow later hand the held values to writeEdits, which
 * updates the recordset. Rows are found by counting, so row numbers must match record positions.
 * m_filling makes the change handlers ignore what code puts into cells, and m_writing turns away a
 * write begun inside another.
 */
#include "platform/ui/data/DataGrid.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ErrorRouting.h"
#include "platform/ui/KeyIndex.h"
#include "platform/ui/data/BoundValue.h"
#include "platform/vb/Error.h"

#include <QStyledItemDelegate>

#include <algorithm>
#include <map>
#include <utility>

namespace ui {

namespace {

constexpr int errPropertyReadOnly = 383;

// Knows the open cell editor, so that leaving the grid can keep what was typed in it.
class EditorTracker : public QStyledItemDelegate {
public:
    // Holds a reference to the grid's own m_openEditor, so the const delegate methods can update
    // it and the grid sees the change at once.
    EditorTracker(QObject* parent, QPointer<QWidget>& editor) : QStyledItemDelegate(parent), m_editor(editor) { }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Another editor may have been opened before this one is destroyed; its pointer must then
        // stay.
        if (m_editor == editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    QPointer<QWidget>& m_editor;
};

} // namespace

struct DataGrid::Edits {
    std::map<int, vb::Variant> values;
};

DataGrid::DataGrid(const QString& name, QWidget* parent) : QTableWidget(parent), m_edits(std::make_unique<Edits>())
{
    setObjectName(name);
    setItemDelegate(new EditorTracker(this, m_openEditor));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, &DataGrid::onItemChanged);
    connect(this, &QTableWidget::currentCellChanged, this, &DataGrid::onCurrentCellChanged);
}

DataGrid::~DataGrid()
{
    // The receivers of this grid's events may already be gone; the row is still written and
    // a refusal still routed.
    blockSignals(true);
    guarded(objectName() + QStringLiteral("_Error"), [this] { commitRow(); });
}

void DataGrid::addColumn(const QString& dataField, const QString& caption)
{
    m_layout.push_back({dataField, caption.isEmpty() ? dataField : caption});
}

QString DataGrid::columnDataField(int col) const
{
    if (col < 0 || col >= static_cast<int>(m_columns.size()))
        throw vb::Error(errIndexOutOfBounds);
    return m_columns[col].dataField;
}

QString DataGrid::columnCaption(int col) const
{
    if (col < 0 || col >= static_cast<int>(m_columns.size()))
        throw vb::Error(errIndexOutOfBounds);
    return m_columns[col].caption;
}

void DataGrid::setDataSource(const std::shared_ptr<ado::Recordset>& recordset)
{
    // Pending edits belong to the old recordset, so they are written before it is replaced. The
    // commit inside ReBind then normally finds nothing left.
    commitRow();
    m_recordset = recordset;
    ReBind();
}

void DataGrid::ReBind()
{
    commitRow();
    bindColumns();
    readRows();
}

void DataGrid::Refresh()
{
    commitRow();
    readRows();
}

void DataGrid::setAllowUpdate(bool allow)
{
    m_allowUpdate = allow;
    // Editability is set item by item in readRows, so the rows are read again. Edits already held
    // are still written, because the write does not look at m_allowUpdate.
    if (m_recordset)
        Refresh();
}

void DataGrid::bindColumns()
{
    // The shown columns are rebuilt from m_layout, or from the fields when it is empty. m_layout
    // itself is kept, so a later ReBind starts from the same design.
    m_columns.clear();
    if (m_recordset) {
        if (m_recordset->State() != ado::adStateOpen)
            ado::raise(ado::Raiser::Recordset, ado::err::ObjectClosed);
        if (!m_layout.empty()) {
            for (const Column& c : m_layout) {
                m_recordset->Fields(c.dataField); // 3265 for a field the recordset lacks
                m_columns.push_back(c);
            }
        } else {
            ado::Fields& fields = m_recordset->Fields();
            for (int i = 0; i < fields.Count(); ++i)
                m_columns.push_back({fields.Item(i).Name(), fields.Item(i).Name()});
        }
    }
    // Emptying the table would otherwise report a change of current cell to the handlers.
    const QSignalBlocker quiet(this);
    setRowCount(0);
    setColumnCount(static_cast<int>(m_columns.size()));
    QStringList captions;
    for (const Column& c : m_columns)
        captions << c.caption;
    setHorizontalHeaderLabels(captions);
}

void DataGrid::readRows()
{
    // Read before the rows are removed, since that also loses the current cell.
    const int keepRow = currentRow();
    const int keepCol = currentColumn();
    m_filling = true;
    // Clears the flag on each way out, including an exception from the recordset; a flag left set
    // would make the grid ignore later edits.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_filling};
    setRowCount(0);
    if (!m_recordset || m_columns.empty())
        return;
    std::vector<Qt::ItemFlags> flags;
    for (const Column& c : m_columns) {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // A cell is editable only if the grid allows updates and the field's attributes include
        // the updatable bit.
        if (m_allowUpdate && (m_recordset->Fields(c.dataField).Attributes() & ado::adFldUpdatable))
            f |= Qt::ItemIsEditable;
        flags.push_back(f);
    }
    m_recordset->MoveFirst();
    for (int row = 0; !m_recordset->Eof(); ++row) {
        insertRow(row);
        for (int col = 0; col < static_cast<int>(m_columns.size()); ++col) {
            auto* item = new QTableWidgetItem(displayText(m_recordset->Fields(m_columns[col].dataField).Value()));
            item->setFlags(flags[col]);
            setItem(row, col, item);
        }
        m_recordset->MoveNext();
    }
    // Goes back to the old cell as nearly as possible: with row 7 current and 5 rows now read, 7
    // is clamped to 4, and -1 (no current cell) becomes 0. m_filling is still set, so no
    // RowColChange is sent.
    if (rowCount() > 0)
        setCurrentCell(std::clamp(keepRow, 0, rowCount() - 1), std::clamp(keepCol, 0, columnCount() - 1));
}

// The recordset's rows stay in the order the grid shows them; the grid finds a row by
// counting from the first.
void DataGrid::moveTo(int row)
{
    // Row 3 means MoveFirst and then three MoveNext. If the records end sooner, the loop stops at
    // Eof and the error below is raised, so no other record is taken for the row.
    m_recordset->MoveFirst();
    for (int i = 0; i < row && !m_recordset->Eof(); ++i)
        m_recordset->MoveNext();
    if (m_recordset->Eof())
        ado::raise(ado::Raiser::Recordset, ado::err::NoCurrentRecord);
}

void DataGrid::setCell(int row, int col, const QString& text)
{
    // The earlier value is put back instead of false, so a call made during a fill does not end
    // that fill's protection.
    const bool wasFilling = std::exchange(m_filling, true);
    if (QTableWidgetItem* cell = item(row, col))
        cell->setText(text);
    m_filling = wasFilling;
}

void DataGrid::showRow(int row)
{
    moveTo(row);
    for (int col = 0; col < static_cast<int>(m_columns.size()); ++col)
        setCell(row, col, displayText(m_recordset->Fields(m_columns[col].dataField).Value()));
}

void DataGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        throw vb::Error(errIndexOutOfBounds);
    // With no current column, -1 becomes column 0.
    setCurrentCell(row, std::max(currentColumn(), 0));
}

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount() || currentRow() < 0)
        throw vb::Error(errIndexOutOfBounds);
    setCurrentCell(currentRow(), col);
}

QString DataGrid::Text() const
{
    const QTableWidgetItem* cell = currentItem();
    return cell ? cell->text() : QString();
}

void DataGrid::setText(const QString& text)
{
    QTableWidgetItem* cell = currentItem();
    if (!cell)
        throw vb::Error(errIndexOutOfBounds);
    if (!(cell->flags() & Qt::ItemIsEditable))
        throw vb::Error(errPropertyReadOnly);
    // Fires itemChanged as a typed edit does, so the value is converted and held by the same path.
    cell->setText(text);
}

void DataGrid::onItemChanged(QTableWidgetItem* cell)
{
    if (m_filling || !m_recordset)
        return;
    // The handlers called from here may rebind, clear or close the grid, which deletes the
    // item: nothing of it is read after the first call out.
    const int row = cell->row();
    const int col = cell->column();
    const QString text = cell->text();
    guarded(objectName() + QStringLiteral("_Error"), [&] {
        stageEdit(row, col, text);
        // An edit that arrives after its row was left comes from the editor the grid is
        // closing on the move; the row is written at once.
        if (row != currentRow())
            writeRow();
    });
}

void DataGrid::stageEdit(int row, int col, const QString& text)
{
    // m_edits has no row of its own beyond m_editRow, so edits of one row must be written before
    // another's are held.
    if (m_editRow >= 0 && m_editRow != row && !m_writing)
        commitRow();
    vb::Variant value;
    try {
        // Converted now and not at the write, so text that does not fit is refused at its own cell
        // while the row's other edits stay.
        value = valueFromText(text, m_recordset->Fields(m_columns[col].dataField));
    } catch (...) {
        // The cell is put right before the error is routed. It returns to the last accepted edit
        // if there is one: stored 10, edited to 12, then "abc" typed, shows 12 again and not 10.
        const auto error = std::current_exception();
        guarded(objectName() + QStringLiteral("_Error"), [&] {
            moveTo(row);
            auto& pending = m_edits->values;
            const auto edited = m_editRow == row ? pending.find(col) : pending.end();
            setCell(row, col,
                    displayText(edited != pending.end() ? edited->second
                                                        : m_recordset->Fields(m_columns[col].dataField).Value()));
        });
        routeError(objectName() + QStringLiteral("_Error"), error);
        return;
    }
    // Held before AfterColUpdate is emitted, so its handler already finds DataChanged true.
    m_editRow = row;
    m_edits->values[col] = value;
    guarded(objectName() + QStringLiteral("_AfterColUpdate"), [&] { emit AfterColUpdate(col); });
}

bool DataGrid::commitRow()
{
    // Reached when a handler asks for a commit during a write; the write under way goes on
    // undisturbed.
    if (m_writing)
        return true;
    if (QPointer<QWidget> editor = m_openEditor) {
        // Cleared before commitData, which runs handlers: a commitRow called from one of them must
        // not commit the same editor again.
        m_openEditor = nullptr;
        commitData(editor);
        // A handler of the committed edit may have closed the editor with its row.
        if (editor)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return writeRow();
}

bool DataGrid::writeRow()
{
    // Having nothing to write counts as success.
    if (m_writing || m_editRow < 0 || !m_recordset)
        return true;
    m_writing = true;
    const bool written = writeEdits();
    // Reset before AfterUpdate, so that its handler can edit and commit again.
    m_writing = false;
    if (written)
        guarded(objectName() + QStringLiteral("_AfterUpdate"), [this] { emit AfterUpdate(); });
    return written;
}

bool DataGrid::writeEdits()
{
    // Row and values are taken out of the members first. The grid then holds no edits whatever the
    // outcome, so a refused write is not tried again at the next commit.
    const int row = std::exchange(m_editRow, -1);
    const auto edits = std::exchange(m_edits->values, {});
    std::exception_ptr refused;
    try {
        // Inside the try, so a record that can no longer be reached is handled as a refused write.
        moveTo(row);
        for (const auto& [col, value] : edits)
            m_recordset->Fields(m_columns[col].dataField).setValue(value);
        m_recordset->Update();
    } catch (...) {
        refused = std::current_exception();
        // The recordset must not keep the refused values: its next move would try them again.
        try {
            m_recordset->CancelUpdate();
        } catch (...) {
        }
    }
    // Written or not, the row shows what the recordset now holds for it.
    guarded(objectName() + QStringLiteral("_Error"), [&] { showRow(row); });
    // Reported last, when the row already shows its stored values.
    if (refused)
        routeError(objectName() + QStringLiteral("_Error"), refused);
    return !refused;
}

void DataGrid::onCurrentCellChanged(int row, int, int previousRow, int previousCol)
{
    if (m_filling)
        return;
    // Moving within the row keeps its edits: from row 2 to row 3 writes row 2, from column 1 to
    // column 2 does not. An editor still open with nothing held yet is left to onItemChanged.
    if (row != previousRow && m_editRow >= 0 && m_editRow != row)
        commitRow();
    // Sent for a change of column too, and after the write of the row that was left.
    guarded(objectName() + QStringLiteral("_RowColChange"), [&] { emit RowColChange(previousRow, previousCol); });
}

void DataGrid::hideEvent(QHideEvent* event)
{
    // Committed before the base class handles the hiding, with errors routed so that none escapes
    // into Qt's event handling.
    guarded(objectName() + QStringLiteral("_Error"), [this] { commitRow(); });
    QTableWidget::hideEvent(event);
}

} // namespace ui
