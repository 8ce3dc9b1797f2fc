#pragma once
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <vector>

namespace ado {
class Recordset;
}

namespace ui {

// A grid bound to a recordset: one column per field (or per column laid out with addColumn),
// one grid row per record. An edited cell is kept with its row until the row is left; leaving
// the row (moving to another row, rebinding, hiding or destroying the grid) writes the row's
// changes through the recordset's Update. A write the database refuses, or text that does not
// read as the column's kind, goes to the error routing as "<name>_Error" and the row shows its
// stored values again, so a lost edit is always reported. Rows and columns are numbered from
// 0, as a data grid numbers them.
class DataGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit DataGrid(const QString& name, QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns(i).DataField and Caption, laid out before binding. Without any, binding shows
    // every field under its name.
    void addColumn(const QString& dataField, const QString& caption = {});
    int columnCount() const { return QTableWidget::columnCount(); }
    QString columnDataField(int col) const;
    QString columnCaption(int col) const;

    // DataSource: binds and reads the rows. The recordset must be open; a column naming a
    // field it lacks raises 3265. A row still being edited is written first.
    void setDataSource(const std::shared_ptr<ado::Recordset>& recordset);
    std::shared_ptr<ado::Recordset> DataSource() const { return m_recordset; }
    // Reads the fields and rows of the bound recordset again (after it was reopened).
    void ReBind();
    // Reads the rows again under the same columns.
    void Refresh();

    bool AllowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool allow);

    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    // Moving to another row writes the row left. 35600 for a row or column out of range.
    void setRow(int row);
    void setCol(int col);
    // Text of the current cell; setting it edits the cell as typing would.
    QString Text() const;
    void setText(const QString& text);
    // Whether the grid holds edits not yet written.
    bool DataChanged() const { return m_editRow >= 0; }

    // Writes the row being edited, committing an open cell editor first. Returns false when
    // the write was refused (the error is routed and the row shows its stored values).
    bool commitRow();

signals:
    // A cell's edit was accepted into its row (not yet written).
    void AfterColUpdate(int colIndex);
    // A changed row was written to the database.
    void AfterUpdate();
    void RowColChange(int lastRow, int lastCol);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Column {
        QString dataField;
        QString caption;
    };
    void bindColumns();
    void readRows();
    void showRow(int row);
    void moveTo(int row);
    void stageEdit(int row, int col, const QString& text);
    bool writeRow();
    bool writeEdits();
    void onItemChanged(QTableWidgetItem* item);
    void onCurrentCellChanged(int row, int col, int previousRow, int previousCol);
    void setCell(int row, int col, const QString& text);

    std::shared_ptr<ado::Recordset> m_recordset;
    std::vector<Column> m_layout; // laid out by addColumn
    std::vector<Column> m_columns; // shown
    bool m_allowUpdate = true;
    bool m_filling = false;
    bool m_writing = false;
    int m_editRow = -1;
    struct Edits; // column -> new value, for the row m_editRow
    std::unique_ptr<Edits> m_edits;
    QPointer<QWidget> m_openEditor;
};

} // namespace ui
