#include "listener/registration/ColumnListView.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QStringList>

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
