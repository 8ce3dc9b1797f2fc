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
    const QStringList numbers = row.Tag().toString().split(u',');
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
    list.Clear();
    for (const ColumnMapping& column : columns) {
        ui::ListItem* row = list.add();
        row->setSubItems(AllowNulls, column.nullable ? QStringLiteral("YES") : QStringLiteral("NO"));
        row->setText(column.column);
        if (!column.description.isEmpty())
            row->setToolTipText(column.description);
        row->setKey(column.column);
        row->setSubItems(Datatype, QString::number(column.type));
        row->setSubItems(Length, QString::number(column.size));
        // A fixed-point column's defined size says nothing of the numbers it holds.
        if (isFixedPoint(column.type))
            row->setTag(QString::number(column.precision) + u',' + QString::number(column.scale));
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
