#include "listener/registration/ColumnListView.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QStringList>

#include <algorithm>

namespace listener::ColumnListView {

namespace {

int32_t number(const QString& text)
{
    bool readable = false;
    const int32_t value = text.trimmed().toInt(&readable);
    return readable ? value : -1;
}

bool isFixedPoint(int32_t type)
{
    return type == ado::adNumeric || type == ado::adDecimal;
}

// A fixed-point column's precision and scale from the row's tag; 0 and 0 when it holds none.
void readShape(const ui::ListItem& row, ColumnMapping& column)
{
    const QVariant tag = row.Tag();
    if (!tag.isValid())
        return;
    const QStringList numbers = tag.toString().split(u',');
    if (numbers.size() != 2)
        return;
    bool precisionRead = false;
    bool scaleRead = false;
    const int32_t precision = numbers[0].toInt(&precisionRead);
    const int32_t scale = numbers[1].toInt(&scaleRead);
    if (precisionRead && scaleRead) {
        column.precision = precision;
        column.scale = scale;
    }
}

QString nullability(const ColumnMapping& column)
{
    return column.nullable ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString shape(const ColumnMapping& column)
{
    return QString::number(column.precision) + u',' + QString::number(column.scale);
}

// Whether the list's rows are the columns' rows already, one for one and in order.
bool showsColumns(const ui::ListView& list, const ColumnMappings& columns)
{
    if (static_cast<size_t>(list.count()) != columns.size())
        return false;
    for (size_t index = 0; index < columns.size(); ++index) {
        const ui::ListItem& row = *list.item(static_cast<int>(index) + 1);
        if (row.Key() != columns[index].column || row.Text() != columns[index].column)
            return false;
    }
    return true;
}

void setSubItem(ui::ListItem& row, int index, const QString& text)
{
    if (row.SubItems(index) != text)
        row.setSubItems(index, text);
}

// A row of the column that the list holds already, set to what a row made for it afresh shows
// and gives back: only what differs is changed. An empty text is no text, as in a new row.
void refreshRow(ui::ListItem& row, const ColumnMapping& column)
{
    const QString none;
    if (row.ToolTipText() != column.description)
        row.setToolTipText(column.description.isEmpty() ? none : column.description);
    setSubItem(row, SampleData, column.sample.isEmpty() ? none : column.sample);
    setSubItem(row, MappedColumn, column.source.isEmpty() ? none : column.source);
    setSubItem(row, DefaultColumn, column.defaultValue.isEmpty() ? none : column.defaultValue);
    setSubItem(row, Datatype, QString::number(column.type));
    setSubItem(row, AllowNulls, nullability(column));
    setSubItem(row, Length, QString::number(column.size));
    const QVariant tag = isFixedPoint(column.type) ? QVariant(shape(column)) : QVariant();
    if (row.Tag() != tag)
        row.setTag(tag);
    if (row.Checked() != column.ticked)
        row.setChecked(column.ticked);
    // What the mapping builder may have left on a row it copied back: pictures and the keys
    // of the sub-items.
    if (row.SmallIcon().isValid())
        row.setSmallIcon(QVariant());
    if (row.Icon().isValid())
        row.setIcon(QVariant());
    for (int index = SampleData; index <= Length; ++index) {
        if (!row.subItemKey(index).isEmpty())
            row.setSubItemKey(index, none);
    }
}

// What a row made for the column reads back as: a precision and scale only for a fixed-point
// column, whose tag holds them.
ColumnMapping readBack(const ColumnMapping& column)
{
    ColumnMapping row = column;
    if (!isFixedPoint(column.type)) {
        row.precision = 0;
        row.scale = 0;
    }
    return row;
}

// The same columns, by name and in order.
bool sameColumns(const ColumnMappings& shown, const ColumnMappings& columns)
{
    if (shown.size() != columns.size())
        return false;
    for (size_t index = 0; index < columns.size(); ++index) {
        if (shown[index].column != columns[index].column)
            return false;
    }
    return true;
}

// What refreshRow does to a row known to read back as `shown`, which is a row made for its
// column: each cell is compared with what the row is known to show, and `shown` follows. The row
// is looked up (`row()`) only to be changed.
template <typename Row>
void refreshKnownRow(const Row& row, ColumnMapping& shown, const ColumnMapping& column)
{
    const QString none;
    const auto setText = [&](QString& known, const QString& text, const auto& show) {
        if (known != text) {
            show(text.isEmpty() ? none : text);
            known = text;
        }
    };
    setText(shown.description, column.description, [&](const QString& text) { row().setToolTipText(text); });
    setText(shown.sample, column.sample, [&](const QString& text) { row().setSubItems(SampleData, text); });
    setText(shown.source, column.source, [&](const QString& text) { row().setSubItems(MappedColumn, text); });
    setText(shown.defaultValue, column.defaultValue,
            [&](const QString& text) { row().setSubItems(DefaultColumn, text); });
    // The tag is the shape of a fixed-point column, and no tag for any other (readBack).
    const bool fixedPoint = isFixedPoint(column.type);
    const int32_t precision = fixedPoint ? column.precision : 0;
    const int32_t scale = fixedPoint ? column.scale : 0;
    if (isFixedPoint(shown.type) != fixedPoint || shown.precision != precision || shown.scale != scale) {
        row().setTag(fixedPoint ? QVariant(shape(column)) : QVariant());
        shown.precision = precision;
        shown.scale = scale;
    }
    if (shown.type != column.type) {
        row().setSubItems(Datatype, QString::number(column.type));
        shown.type = column.type;
    }
    if (shown.nullable != column.nullable) {
        row().setSubItems(AllowNulls, nullability(column));
        shown.nullable = column.nullable;
    }
    if (shown.size != column.size) {
        row().setSubItems(Length, QString::number(column.size));
        shown.size = column.size;
    }
    if (shown.ticked != column.ticked) {
        row().setChecked(column.ticked);
        shown.ticked = column.ticked;
    }
    // A row made by showColumns has no pictures nor keys of sub-items, and registration's own
    // changes add none.
}

} // namespace

ColumnMapping read(const ui::ListItem& row)
{
    ColumnMapping column;
    column.column = row.Text();
    column.description = row.ToolTipText();
    column.sample = row.SubItems(SampleData);
    column.source = row.SubItems(MappedColumn);
    column.defaultValue = row.SubItems(DefaultColumn);
    column.type = number(row.SubItems(Datatype));
    column.size = number(row.SubItems(Length));
    column.nullable = row.SubItems(AllowNulls).compare(u"NO", Qt::CaseInsensitive) != 0;
    column.ticked = row.Checked();
    readShape(row, column);
    return column;
}

ColumnMappings read(const ui::ListView& list)
{
    ColumnMappings columns;
    columns.reserve(static_cast<size_t>(list.count()));
    for (int index = 1; index <= list.count(); ++index)
        columns.push_back(read(*list.item(index)));
    return columns;
}

void showColumns(ui::ListView& list, ui::ImageList* icons, const ColumnMappings& columns)
{
    list.setSmallIcons(icons);
    if (showsColumns(list, columns)) {
        // The same columns in the same order: each row is brought to what a new row shows.
        for (size_t index = 0; index < columns.size(); ++index)
            refreshRow(*list.item(static_cast<int>(index) + 1), columns[index]);
        // As after the rows were made again: nothing selected, the first rows in sight.
        list.showFromTheTop();
        return;
    }
    list.Clear();
    for (const ColumnMapping& column : columns) {
        ui::ListItem* row = list.add();
        row->setSubItems(AllowNulls, nullability(column));
        row->setText(column.column);
        if (!column.description.isEmpty())
            row->setToolTipText(column.description);
        row->setKey(column.column);
        row->setSubItems(Datatype, QString::number(column.type));
        row->setSubItems(Length, QString::number(column.size));
        // A fixed-point column's defined size says nothing of the numbers it holds.
        if (isFixedPoint(column.type))
            row->setTag(shape(column));
        if (!column.sample.isEmpty())
            row->setSubItems(SampleData, column.sample);
        if (!column.source.isEmpty())
            row->setSubItems(MappedColumn, column.source);
        if (!column.defaultValue.isEmpty())
            row->setSubItems(DefaultColumn, column.defaultValue);
        if (column.ticked)
            row->setChecked(true);
    }
}

void showMappings(ui::ListView& list, const ColumnMappings& columns)
{
    for (int index = 1; index <= list.count() && static_cast<size_t>(index) <= columns.size(); ++index) {
        ui::ListItem& row = *list.item(index);
        const ColumnMapping& column = columns[static_cast<size_t>(index) - 1];
        if (row.SubItems(MappedColumn) != column.source)
            row.setSubItems(MappedColumn, column.source);
        if (row.SubItems(DefaultColumn) != column.defaultValue)
            row.setSubItems(DefaultColumn, column.defaultValue);
        if (row.Checked() != column.ticked)
            row.setChecked(column.ticked);
    }
}

} // namespace listener::ColumnListView

namespace listener {

using namespace ColumnListView;

bool ShownColumns::holds(const ui::ListView& list) const
{
    return m_list == &list && list.changes() == m_seen;
}

void ShownColumns::forget()
{
    m_list = nullptr;
}

// Taken right after registration's own changes: the list raises no event of its own for them
// (a tick set from code raises no ItemCheck), so nothing else can have changed it meanwhile.
void ShownColumns::leave(const ui::ListView& list)
{
    // A sorted list may move a row for a change of its text: its rows are not known by index.
    if (list.isSortingEnabled())
        return;
    m_list = &list;
    m_seen = list.changes();
}

ColumnMappings ShownColumns::read(const ui::ListView& list) const
{
    return holds(list) ? m_rows : ColumnListView::read(list);
}

void ShownColumns::showColumns(ui::ListView& list, ui::ImageList* icons, const ColumnMappings& columns)
{
    const bool known = holds(list) && sameColumns(m_rows, columns);
    // Unknown until the list is left as shown, should anything fail on the way.
    forget();
    if (!known) {
        ColumnListView::showColumns(list, icons, columns);
        m_rows.clear();
        m_rows.reserve(columns.size());
        for (const ColumnMapping& column : columns)
            m_rows.push_back(readBack(column));
        leave(list);
        return;
    }
    list.setSmallIcons(icons);
    for (size_t index = 0; index < columns.size(); ++index) {
        const auto row = [&]() -> ui::ListItem& { return *list.item(static_cast<int>(index) + 1); };
        refreshKnownRow(row, m_rows[index], columns[index]);
    }
    list.showFromTheTop();
    leave(list);
}

void ShownColumns::showMappings(ui::ListView& list, const ColumnMappings& columns)
{
    if (!holds(list)) {
        ColumnListView::showMappings(list, columns);
        return;
    }
    forget();
    const size_t rows = std::min(m_rows.size(), columns.size());
    for (size_t index = 0; index < rows; ++index) {
        ColumnMapping& shown = m_rows[index];
        const ColumnMapping& column = columns[index];
        if (shown.source != column.source) {
            list.item(static_cast<int>(index) + 1)->setSubItems(MappedColumn, column.source);
            shown.source = column.source;
        }
        if (shown.defaultValue != column.defaultValue) {
            list.item(static_cast<int>(index) + 1)->setSubItems(DefaultColumn, column.defaultValue);
            shown.defaultValue = column.defaultValue;
        }
        if (shown.ticked != column.ticked) {
            list.item(static_cast<int>(index) + 1)->setChecked(column.ticked);
            shown.ticked = column.ticked;
        }
    }
    leave(list);
}

} // namespace listener
