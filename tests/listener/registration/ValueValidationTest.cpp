/*
 * Checks how a value taken from a document is accepted, rewritten or refused for a database
 * column. In most tests a row of the window's column list carries the column's type and size,
 * ColumnListView::read turns that row into a column description, and ValidateData judges the value
 * against it, changing the variant in place and returning whether it may be stored. Rows are made
 * by hand, except in one test that loads the real columns and carries each accepted value on into
 * SQLite and back. The last two tests call the number cleaner and the type names directly, without
 * a row.
 */
#include "RegistrationTest.h"

#include "listener/registration/ColumnListView.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/ColumnValues.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using registrationtest::RegistrationTest;

// GoogleTest builds a new fixture for each test, so rows added to the column list by one test are
// not there for the next. Within a test they pile up.
class ValueValidationTest : public RegistrationTest {
protected:
    // A row of the column list: name, type number and defined size as the list shows them.
    ui::ListItem* column(const QString& name, const QString& type, const QString& size)
    {
        // Several rows may carry the same name, as the table-driven tests add one per case. The
        // returned pointer, not a lookup by name, is therefore what picks out the row under test.
        ui::ListItem* item = list()->add(QString(), name);
        // ValidateData learns type and size only through ColumnListView::read, so the positions 4
        // and 6 have to stay in step with the ones it reads.
        item->setSubItems(4, type);
        item->setSubItems(6, size);
        return item;
    }

    std::string errorLog() const
    {
        // A log that was never created gives an empty string, just like an empty one: the stream
        // fails to open and nothing is copied. A search in the result then simply finds nothing.
        std::ifstream in(logFolder() / "Error.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Checks a value against the column a row of the column list shows.
bool validate(vb::Variant& value, const ui::ListItem& row, uint8_t truncate)
{
    // Going through ColumnListView::read puts the reading of the row under test as well. The value
    // is passed by reference because callers check both the answer and what the value has become.
    return InterfaceRoutines::ValidateData(value, listener::ColumnListView::read(row), truncate);
}

// Absent: the value is left as Empty.
constexpr const char* Unchanged = nullptr;

// The answer and the rewritten value are separate results. An empty Deadline_Extended_ of type 2
// is refused and still turns into 0, while an empty council of type 200 is accepted and turns into
// 0. DEADLINE_EXTENDED without its final underscore stays empty, so the underscore counts as part
// of the name.
TEST_F(ValueValidationTest, EachTypeChecksAndNormalisesItsValue)
{
    // Many cases sit in pairs on either side of a limit: 32767 passes and 32768 fails for type 2,
    // 214748.3647 passes and 214748.3648 fails for type 6 with size 4. Type 2 appears both with
    // words and with numbers: yes becomes -1 there, but 1 for type 11, and -3 stays -3 there, but
    // becomes 1 for type 11.
    const struct {
        const char* column;
        const char* type;
        const char* size;
        const char* value;
        bool valid;
        const char* after; // Unchanged: the value as given
    } cases[] = {
        // Yes/no: zero becomes 0, other numbers 1, words by type; a zero written
        // as an amount is no flag.
        {"FLAG", "2", "2", "yes", true, "-1"},
        {"FLAG", "11", "2", "Yes", true, "1"},
        {"FLAG", "2", "2", "TRUE", true, "-1"},
        {"FLAG", "11", "2", "no", true, "0"},
        {"FLAG", "2", "2", "False", true, "0"},
        {"FLAG", "2", "2", "maybe", false, Unchanged},
        {"FLAG", "11", "2", "-3", true, "1"},
        {"FLAG", "11", "2", "1.5", true, "1"},
        {"FLAG", "11", "2", "0", true, "0"},
        {"FLAG", "11", "2", "0.0", true, "0"},
        {"FLAG", "11", "2", "-           .0", true, "0"},
        {"FLAG", "11", "2", "", false, Unchanged},
        {"FLAG", "11", "2", "$0", false, Unchanged},
        {"FLAG", "11", "2", "(0)", false, Unchanged},
        {"FLAG", "11", "2", "0-", false, Unchanged},
        {"FLAG", "11", "2", "£0", false, Unchanged},
        {"FLAG", "11", "2", "0,000", false, Unchanged},
        // Small integers are counts: a number keeps its value within 16 bits, written plainly.
        {"COUNT", "2", "2", "5", true, Unchanged},
        {"COUNT", "2", "2", "-3", true, Unchanged},
        {"COUNT", "2", "2", "0", true, Unchanged},
        {"COUNT", "2", "2", "0.0", true, "0"},
        {"COUNT", "2", "2", "12.0", true, "12"},
        {"COUNT", "2", "2", " 1,234 ", true, "1234"},
        {"COUNT", "2", "2", "1e3", true, "1000"},
        {"COUNT", "2", "2", "32767", true, Unchanged},
        {"COUNT", "2", "2", "-32768", true, Unchanged},
        {"COUNT", "2", "2", "32768", false, Unchanged},
        {"COUNT", "2", "2", "1.5", false, Unchanged},
        {"COUNT", "2", "2", "$0", false, Unchanged},
        {"COUNT", "2", "2", "(0)", false, Unchanged},
        {"COUNT", "2", "2", "0-", false, Unchanged},
        {"COUNT", "2", "2", "£0", false, Unchanged},
        {"COUNT", "2", "2", "", false, Unchanged},
        // Numbers: decoration goes, the sign stays; a size in bytes limits nothing.
        {"AREA", "5", "8", "1,234.50", true, "1234.50"},
        {"AREA", "5", "8", "-12.5", true, "-12.5"},
        {"AREA", "5", "8", "(12.5)", true, "-12.5"},
        {"AREA", "5", "8", "12.5-", true, "-12.5"},
        {"AREA", "5", "8", " £ 1,000 ", true, "1000"},
        {"AREA", "5", "8", ".5", true, "0.5"},
        {"AREA", "5", "8", "12.", true, "12"},
        {"AREA", "5", "8", "1E5", true, "100000"},
        {"AREA", "5", "8", "1.25e-3", true, "0.00125"},
        {"AREA", "5", "8", "12345678901234567890", true, Unchanged},
        {"AREA", "5", "8", "abc", false, Unchanged},
        {"AREA", "5", "8", "1E999", false, Unchanged},
        {"AREA", "5", "8", "1.2.3", false, Unchanged},
        {"AREA", "5", "8", ",5", false, Unchanged},
        {"AREA", "5", "8", "", false, Unchanged},
        // Integers: whole numbers within 32 bits; a fraction is refused, not rounded.
        {"PLOTS", "3", "4", "123456", true, Unchanged},
        {"PLOTS", "3", "4", "1,234", true, "1234"},
        {"PLOTS", "3", "4", "$1,200", true, "1200"},
        {"PLOTS", "3", "4", "12.0", true, "12"},
        {"PLOTS", "3", "4", "2147483647", true, Unchanged},
        {"PLOTS", "3", "4", "-2147483648", true, Unchanged},
        {"PLOTS", "3", "4", "3000000000", false, Unchanged},
        {"PLOTS", "3", "4", "12.5", false, Unchanged},
        {"PLOTS", "3", "4", "1.5", false, Unchanged},
        {"PLOTS", "3", "4", "0.5e-3", false, Unchanged},
        // Money: within its range and to four decimals.
        {"FEE", "6", "8", "$1,200.00", true, "1200.00"},
        {"FEE", "6", "8", "922337203685477.5807", true, Unchanged},
        {"FEE", "6", "8", "-922337203685477.5808", true, Unchanged},
        {"FEE", "6", "8", "922337203685477.5808", false, Unchanged},
        {"FEE", "6", "8", "1e20", false, Unchanged},
        {"FEE", "6", "8", "1.23450", true, Unchanged},
        {"FEE", "6", "8", "1.23456", false, Unchanged},
        {"FEE", "6", "8", "ten", false, Unchanged},
        {"SMALLFEE", "6", "4", "214748.3647", true, Unchanged},
        {"SMALLFEE", "6", "4", "214748.3648", false, Unchanged},
        // Dates.
        {"RECEIVED", "135", "16", "17/12/2024", true, Unchanged},
        {"RECEIVED", "135", "16", "2024-12-17", true, Unchanged},
        {"RECEIVED", "135", "16", "not a date", false, Unchanged},
        {"RECEIVED", "135", "16", "", false, Unchanged},
        // Text, and types that are never written.
        {"NAME", "200", "10", "0123456789", true, Unchanged},
        {"NAME", "201", "10", "", true, Unchanged},
        {"NAME", "200", "4", "Zoë", true, Unchanged},
        {"BLOB", "128", "50", "abc", false, Unchanged},
        {"WHEN", "7", "8", "17/12/2024", false, Unchanged},
        {"WIDE", "202", "50", "abc", false, Unchanged},
        {"FIXED", "129", "50", "abc", false, Unchanged},
        // An empty flag column becomes 0; the type's answer stands.
        {"council", "200", "10", "", true, "0"},
        {"Deadline_Extended_", "2", "2", "", false, "0"},
        {"DEADLINE_EXTENDED", "200", "10", "", true, Unchanged},
    };
    for (const auto& c : cases) {
        const QString given = QString::fromUtf8(c.value);
        // The trace names column, type and value, since a failure inside the loop would otherwise
        // not tell which case it belongs to.
        SCOPED_TRACE(std::string(c.column) + " " + c.type + " '" + c.value + "'");
        vb::Variant value(given);
        // Truncation is off, so a text longer than its column would ask for a message box. The
        // text cases stay within their size for that reason: 0123456789 fills its ten characters
        // exactly.
        EXPECT_EQ(validate(value,
                           *column(QString::fromUtf8(c.column), QString::fromUtf8(c.type), QString::fromUtf8(c.size)),
                           0),
                  c.valid);
        // The comparison is made on text, so it does not tell whether the variant now holds a
        // number or a string. It also runs for refused values, which shows that a refusal leaves
        // them as given unless the case names another result.
        EXPECT_EQ(vb::CStr(value), c.after ? QString::fromUtf8(c.after) : given);
    }
}

// Precision counts all digits and scale those after the point, so 10,2 leaves eight before it:
// 12345678.99 fits and 123456789, with nine, does not. Trailing zeros in the decimals do not count
// against the scale: 1.230 passes and keeps its zero, but 1.234 is refused.
TEST_F(ValueValidationTest, FixedPointColumnsTakeNumbersThatFitTheirPrecisionAndScale)
{
    const struct {
        const char* type;
        const char* shape; // the row's tag: precision and scale
        const char* value;
        bool valid;
        const char* after;
    } cases[] = {
        {"131", "10,2", "42.5", true, "42.5"},
        {"131", "10,2", "£1,234.50", true, "1234.50"},
        {"131", "10,2", "12345678.99", true, "12345678.99"},
        {"131", "10,2", "-0.01", true, "-0.01"},
        {"131", "10,2", "1.230", true, "1.230"},
        {"131", "10,2", "123456789", false, "123456789"},
        {"131", "10,2", "1.234", false, "1.234"},
        {"131", "10,2", "abc", false, "abc"},
        {"14", "5,0", "99999", true, "99999"},
        {"14", "5,0", "1.5", false, "1.5"},
        {"131", "", "1.5", true, "1.5"}, // a row without its shape only takes the number test
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " (" + c.shape + ") '" + c.value + "'");
        ui::ListItem* row = column(QStringLiteral("AREA"), QString::fromUtf8(c.type), QStringLiteral("19"));
        // An empty shape leaves the tag unset, which gives the case of a row that knows its type
        // but not its precision and scale.
        if (*c.shape)
            row->setTag(QString::fromUtf8(c.shape));
        vb::Variant value(QString::fromUtf8(c.value));
        EXPECT_EQ(validate(value, *row, 0), c.valid);
        EXPECT_EQ(vb::CStr(value), QString::fromUtf8(c.after));
    }
}

// What passes is stored as the document meant it: each value is checked against the row the
// column list gives for a real column, then written as a registration writes it and read back
// with its type (quote() shows 2 for an integer, 2.0 for a real, '2' for a text).
TEST_F(ValueValidationTest, EachValueThatPassesIsStoredAsTheDocumentMeantIt)
{
    // The order matters: the destination and connection must be set before LoadControl, which
    // fills the list that row() searches below. The inserted VV/1 is the one record each UPDATE
    // changes and each SELECT reads back.
    useDestination(1, QStringLiteral("TC"));
    execute(QStringLiteral("INSERT INTO Applications (AltRef) VALUES ('VV/1')"));
    ASSERT_TRUE(registration().LoadControl());

    // The stored text shows the column's type as well as the value: 1.5e3 comes back as 1500 from
    // REFNO but 1.25e3 as 1250.0 from ESTIMATEDCOST, and the quotes around '0123456789' show that
    // the leading zero survived as text.
    const struct {
        const char* column;
        const char* value;
        const char* stored; // nullptr: refused before anything is written
    } cases[] = {
        {"NO_OF_PLOTS", "2", "2"},
        {"NO_OF_PLOTS", "5", "5"},
        {"NO_OF_PLOTS", "12.0", "12"},
        {"NO_OF_PLOTS", "1,234", "1234"},
        {"NO_OF_PLOTS", "yes", "-1"},
        {"NO_OF_PLOTS", "No", "0"},
        {"NO_OF_PLOTS", "32768", nullptr},
        {"NO_OF_PLOTS", "1.5", nullptr},
        {"COUNCIL", "$0", nullptr},
        {"COUNCIL", "(0)", nullptr},
        {"RYEAR", "2004", "2004"},
        {"REFNO", "12.0", "12"},
        {"REFNO", "1.5e3", "1500"},
        {"REFNO", "-2147483648", "-2147483648"},
        {"REFNO", "0.5e-3", nullptr},
        {"REFNO", "3000000000", nullptr},
        {"LISTED", "0.0", "0"},
        {"LISTED", "0", "0"},
        {"LISTED", "-0", "0"},
        {"LISTED", "Yes", "1"},
        {"LISTED", "7", "1"},
        {"LISTED", "0-", nullptr},
        {"LISTED", "£0", nullptr},
        {"FLOORAREA", "42.5", "42.5"},
        {"FLOORAREA", "£1,234.50", "1234.5"},
        {"FLOORAREA", "99999999.99", "99999999.99"},
        {"FLOORAREA", "100000000", nullptr},
        {"FLOORAREA", "1.005", nullptr},
        {"FEE", "$185.50", "185.5"},
        {"FEE", "1e20", nullptr},
        {"ESTIMATEDCOST", "1.25e3", "1250.0"},
        {"APPLICATION_TYPE", "0123456789", "'0123456789'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.value + "'");
        const QString column = QString::fromUtf8(c.column);
        ui::ListItem* item = row(column);
        // An ASSERT ends the whole test here, because a column absent from the list would leave a
        // null pointer to be dereferenced two lines on.
        ASSERT_NE(item, nullptr);
        vb::Variant value(QString::fromUtf8(c.value));
        const bool valid = validate(value, *item, 0);
        EXPECT_EQ(valid, c.stored != nullptr);
        // A refused value has nothing to write, and a value that passed against expectation has no
        // stored text to compare with. Either mismatch has already been reported by the check
        // above.
        if (!valid || !c.stored)
            continue;
        // Written as the registration writes it: the trimmed text, bound for the column's type.
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        // One column and one value go in, so the first parameter is the only one used.
        // ColumnValues needs the open connection and the table's name to bind the text for the
        // column.
        const std::vector<vb::Variant> parameters =
            ado::ColumnValues::forTable(*connection, QStringLiteral("dbo"), QStringLiteral("Applications"), {column},
                                        {vb::Variant(vb::Trim(vb::CStr(value)))});
        // The value is bound to the question mark, but a column name cannot be a parameter and is
        // joined into the statement. That is limited to the fixed names in the table above.
        EXPECT_NO_THROW(connection->Execute(QStringLiteral("UPDATE Applications SET ") + column
                                                + QStringLiteral("=? WHERE AltRef = 'VV/1'"),
                                            {parameters[0]}));
        auto stored = connection->Execute(QStringLiteral("SELECT quote(") + column
                                          + QStringLiteral(") FROM Applications WHERE AltRef = 'VV/1'"));
        // All cases share one record, so after a failed UPDATE this would read what an earlier
        // case left in the column. The check that nothing was thrown tells the two apart.
        EXPECT_EQ(vb::CStr(stored->Fields(0).Value()), QString::fromUtf8(c.stored));
        connection->Close();
    }
}

// The last argument of validate decides what happens to a text that is too long: with 1 it is cut
// to the column's size and accepted, with 0 a box is shown and the value is refused unchanged.
TEST_F(ValueValidationTest, OverlongTextIsCutByCharactersOrRefusedInABox)
{
    ui::ListItem* name = column(QStringLiteral("NAME"), QStringLiteral("200"), QStringLiteral("10"));

    vb::Variant cut(QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_TRUE(validate(cut, *name, 1));
    EXPECT_EQ(vb::CStr(cut), QStringLiteral("ABCDEFGHIJ"));

    // Characters outside the basic plane count once and are never split.
    vb::Variant wide(QStringLiteral("ÀÉ🏠🏠🏠🏠🏠🏠🏠🏠🏠"));
    // The text has 2 letters and 9 houses, 11 characters but 20 UTF-16 units. Cutting to 10
    // characters leaves 8 houses; counting units instead would leave only 4.
    EXPECT_TRUE(validate(wide, *name, 1));
    EXPECT_EQ(vb::CStr(wide), QStringLiteral("ÀÉ🏠🏠🏠🏠🏠🏠🏠🏠"));

    vb::Variant refused(QStringLiteral("ABCDEFGHIJKL"));
    // The expected box has to be announced before validate runs, since the box is asked for, and
    // answered with OK, inside that call.
    prompter().expectMsgBox(
        QStringLiteral("The value ABCDEFGHIJKL exceeds the maximum length of the column NAME. Choose "
                       "'Truncate strings?' from Settings."),
        ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"), ui::vbOK);
    EXPECT_FALSE(validate(refused, *name, 0));
    EXPECT_EQ(vb::CStr(refused), QStringLiteral("ABCDEFGHIJKL"));

    // A refused empty flag column is refused before it would become 0.
    vb::Variant flag(QStringLiteral("ABC"));
    // The size of 2 makes the three letters too long, so the length check is reached for a column
    // that also has the flag rule.
    ui::ListItem* council = column(QStringLiteral("COUNCIL"), QStringLiteral("200"), QStringLiteral("2"));
    prompter().expectMsgBox(QStringLiteral("The value ABC exceeds the maximum length of the column COUNCIL. Choose "
                                           "'Truncate strings?' from Settings."),
                            ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"), ui::vbOK);
    EXPECT_FALSE(validate(flag, *council, 0));
}

TEST_F(ValueValidationTest, OverlongTextIsRefusedWhenNoBoxCanBeShown)
{
    // The prompter of a session without a display: every box fails.
    class NoPerson : public ui::Prompter {
    public:
        // Throwing stands for a box that cannot appear at all, which differs from a box that a
        // person dismisses.
        int msgBox(const ui::MsgBoxRequest&) override { throw vb::Error(5, QStringLiteral("No display")); }
        std::optional<QString> inputBox(const ui::InputBoxRequest&) override
        {
            throw vb::Error(5, QStringLiteral("No display"));
        }
    } noPerson;
    // Declared after noPerson, so it is destroyed first and the prompter outlives the scope that
    // uses it.
    ui::ScopedPrompter scoped(noPerson);

    vb::Variant value(QString(25, u'x'));
    // With 25 characters for a size of 20 the box is attempted and throws. The error must not
    // leave ValidateData: it has to end as a plain refusal with the value untouched.
    EXPECT_FALSE(validate(value, *column(QStringLiteral("NAME"), QStringLiteral("200"), QStringLiteral("20")), 0));
    EXPECT_EQ(vb::CStr(value), QString(25, u'x'));
}

TEST_F(ValueValidationTest, AnUnreadableSizeIsRecordedAndTheFlagStepStillRuns)
{
    // The variant starts as Empty, not as an empty string, and ends as 0 although the column is
    // named REF. In the table of types above, an empty string in an ordinary text column stays
    // empty.
    vb::Variant value;
    // A size of "ten" is no number. The failure does not refuse the value; it only shows in the
    // error log, under the name of the routine that met it.
    EXPECT_TRUE(validate(value, *column(QStringLiteral("REF"), QStringLiteral("200"), QStringLiteral("ten")), 0));
    EXPECT_EQ(vb::CStr(value), QStringLiteral("0"));
    EXPECT_NE(errorLog().find("InterfaceRoutines.ValidateData"), std::string::npos);
}

TEST_F(ValueValidationTest, CleanDecimalOfTextThatIsNoNumberKeepsItsDigits)
{
    // Text that reads as a number is rewritten as one, so 1E5 gives 100000 and (3) gives -3. Other
    // text is only stripped: ab12c keeps 12, 1.2.3 stays as it is, and ..5 loses both points.
    const struct {
        const char* value;
        const char* cleaned;
    } cases[] = {
        {"1,234.50", "1234.50"}, {"-0.75", "-0.75"}, {"1E5", "100000"}, {"(3)", "-3"},
        {"ab12c", "12"},         {"1.2.3", "1.2.3"}, {"..5", "5"},      {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        vb::Variant value(QString::fromUtf8(c.value));
        InterfaceRoutines::CleanDecimal(value);
        EXPECT_EQ(vb::CStr(value), QString::fromUtf8(c.cleaned));
    }
}

TEST_F(ValueValidationTest, TypeNamesOfTheValidatedTypes)
{
    EXPECT_EQ(listener::GetTextForDataType(2), QStringLiteral("adSmallInt"));
    EXPECT_EQ(listener::GetTextForDataType(135), QStringLiteral("adDBTimeStamp"));
    EXPECT_EQ(listener::GetTextForDataType(201), QStringLiteral("adLongVarChar"));
    // A type without a name gives this fixed text, not an empty string or an error. 202 is also
    // among the types whose values ValidateData refuses.
    EXPECT_EQ(listener::GetTextForDataType(202), QStringLiteral("Data type not specified"));
}

} // namespace
