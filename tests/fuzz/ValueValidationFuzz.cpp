// A document value checked against a destination column and then written as the registration
// writes it. The first byte chooses the column ('0' small integer, '1' integer, '2' yes/no,
// '3' double, '4' decimal(10,2), '5' money, '6' varchar(20), '7' text), the second's lowest bit
// the truncate setting ('0' off, '1' on), the rest is the value (UTF-8). The property: a value that passes is stored
// without the database refusing it and means what the document said (the same number, the same flag, the same text or
// its cut); a value that fails has been refused before anything is written.
#include "FuzzSupport.h"

#include "listener/registration/ColumnListView.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>

using namespace quorvane::fuzz;

namespace {

// The kinds of column a destination table has, each with the checks its server makes.
const char* const Schema =
    "CREATE TABLE Destination ("
    " Id INTEGER PRIMARY KEY,"
    " Count SMALLINT CHECK (Count IS NULL OR (typeof(Count) = 'integer' AND Count BETWEEN -32768 AND 32767)),"
    " Number INTEGER CHECK (Number IS NULL OR (typeof(Number) = 'integer' AND Number BETWEEN -2147483648 AND "
    "2147483647)),"
    " Flag BIT CHECK (Flag IS NULL OR Flag IN (0, 1)),"
    " Measure FLOAT CHECK (Measure IS NULL OR typeof(Measure) IN ('integer', 'real')),"
    " Area DECIMAL(10,2) CHECK (Area IS NULL OR (typeof(Area) IN ('integer', 'real') AND Area > -100000000 AND Area < "
    "100000000)),"
    " Fee MONEY CHECK (Fee IS NULL OR (typeof(Fee) IN ('integer', 'real') AND Fee BETWEEN -922337203685477.5808 AND "
    "922337203685477.5807)),"
    " Name VARCHAR(20) CHECK (Name IS NULL OR length(Name) <= 20),"
    " Note TEXT)";

struct World {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<ui::ListView> list;
    QString connection;
};

World& world()
{
    static World* w = [] {
        auto* made = new World;
        const std::string folder = privateFolder();
        setenv("QUORVANE_LOG_FOLDER", folder.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz_value_validation";
        static char* argv[] = {name, nullptr};
        made->app = std::make_unique<QApplication>(argc, argv);
        // The data layer opens databases, it does not make them: an empty file is an empty one.
        const std::string file = folder + "/destination.sqlite3";
        std::ofstream(file, std::ios::binary).flush();
        made->connection = QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(file);
        auto db = ado::Connection::create();
        db->Open(made->connection);
        db->Execute(QString::fromLatin1(Schema));
        db->Execute(QStringLiteral("INSERT INTO Destination (Id) VALUES (1)"));
        // The rows as the column list builds them from the table's fields.
        made->list = std::make_unique<ui::ListView>(QStringLiteral("lstControl"));
        for (const char* header :
             {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"})
            made->list->addColumnHeader(QString::fromLatin1(header));
        auto fields = db->Execute(QStringLiteral("SELECT * FROM Destination"));
        for (int32_t index = 1; index < fields->Fields().Count(); ++index) {
            ado::Field& field = fields->Fields(index);
            ui::ListItem* row = made->list->add(field.Name().toUpper(), field.Name().toUpper());
            row->setSubItems(4, QString::number(field.Type()));
            row->setSubItems(6, QString::number(field.DefinedSize()));
            if (field.Type() == ado::adNumeric || field.Type() == ado::adDecimal)
                row->setTag(QString::number(field.Precision()) + u',' + QString::number(field.NumericScale()));
        }
        db->Close();
        return made;
    }();
    return *w;
}

bool near(double stored, double meant)
{
    return std::fabs(stored - meant) <= 1e-9 * std::max(1.0, std::fabs(meant));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    World& w = world();
    ui::ListItem* row = w.list->item(1 + data[0] % w.list->count());
    const uint8_t truncate = data[1] & 1;
    const QString given = text(bytes(data + 2, size - 2));
    if (given.contains(QChar(u'\0')))
        return 0; // a document's text holds no null characters

    vb::Variant value(given);
    if (!InterfaceRoutines::ValidateData(value, listener::ColumnListView::read(*row), truncate))
        return 0;
    const QString column = row->Text();
    const QString written = vb::Trim(vb::CStr(value));
    const int type = row->SubItems(4).toInt();

    auto db = ado::Connection::create();
    db->Open(w.connection);
    bool stored = true;
    try {
        const std::vector<vb::Variant> parameters = ado::ColumnValues::forTable(
            *db, QString(), QStringLiteral("Destination"), {column}, {vb::Variant(written)});
        db->Execute(QStringLiteral("UPDATE Destination SET ") + column + QStringLiteral(" = ? WHERE Id = 1"),
                    {parameters[0]});
    } catch (const std::exception&) {
        stored = false;
    }
    require(stored, "a value that passed validation is stored");
    const vb::Variant back =
        db->Execute(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Destination WHERE Id = 1"))
            ->Fields(0)
            .Value();
    db->Close();

    const std::optional<double> meant = listener::readNumber(given);
    switch (type) {
    case ado::adSmallInt:
    case ado::adInteger:
        // A number keeps its value exactly; the words of a flag give -1 and 0.
        if (meant)
            require(vb::CDbl(back) == *meant, "a whole number keeps its value");
        break;
    case ado::adBoolean:
        // (The column's check keeps it 0 or 1; read back it is a yes/no value. A number too
        // small for a double reads as 0 here and is still no zero.)
        if (meant && *meant != 0)
            require(vb::CLng(back) != 0, "a number other than zero sets the flag");
        break;
    case ado::adDouble:
    case ado::adNumeric:
    case ado::adCurrency:
        require(meant.has_value(), "only numbers pass for a number column");
        require(near(vb::CDbl(back), *meant), "a number keeps its value");
        break;
    case ado::adVarChar:
    case ado::adLongVarChar:
        require(vb::CStr(back) == written, "text is stored as it passed");
        require(given.startsWith(vb::CStr(value)), "text is the document's or its cut");
        break;
    default: break;
    }
    return 0;
}
