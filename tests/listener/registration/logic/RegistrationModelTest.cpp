// Registration's logic on its model, without a window: the column checks, the steps of a
// registration, templates, record types and the column list, each on its own.
#include "WindowDouble.h"
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include "listener/registration/ColumnList.h"
#include "listener/registration/DocumentCommit.h"
#include "listener/registration/MappingTemplates.h"
#include "listener/registration/RecordTypes.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/xml/Document.h"
#include "platform/xml/Node.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using listener::ColumnMapping;
using listener::ColumnMappings;
using listener::DocumentCommit;
using listener::MappingTemplates;
using registrationtest::WindowDouble;

// With only name, type and size given, this makes a nullable column with no source, no default and
// no tick. Precision and scale are not parameters, so a test of a numeric shape sets them on the
// result.
ColumnMapping column(const char* name, int32_t type, int32_t size, bool nullable = true, const char* source = "",
                     const char* defaultValue = "", bool ticked = false)
{
    ColumnMapping mapping;
    mapping.column = QString::fromUtf8(name);
    mapping.type = type;
    mapping.size = size;
    mapping.nullable = nullable;
    mapping.source = QString::fromUtf8(source);
    mapping.defaultValue = QString::fromUtf8(defaultValue);
    mapping.ticked = ticked;
    return mapping;
}

class RegistrationModelTest : public quorvane::test::IsolatedTest {
protected:
    // The sample database is created before the destination names it, and the template store is
    // the same directory, so a template written by a test is found by its bare file name. The code
    // `TC` and the schema query on Applications are what the tests below rely on for their
    // expected values.
    RegistrationModelTest()
    {
        quorvane::test::createDatabase(dir() / "quorvane.sqlite3");
        window.given.destination =
            listener::Destination::of(listener::Destination::BuildingControl, connectionString(), QStringLiteral("TC"));
        window.given.templateStore = QString::fromStdString(dir().string());
        window.shared.m_strSchemaQuery = QStringLiteral("Select Top 10 * From Applications");
    }

    // Built from the test's own directory, so a connection a test opens itself reaches the same
    // database file as the window's destination.
    QString connectionString() const
    {
        return QStringLiteral("Provider=SQLite;Data Source=")
            + QString::fromStdString((dir() / "quorvane.sqlite3").string());
    }
    // Read in binary so that the `\r\n` line ends the tests search for arrive unchanged on any
    // platform. If no log was written the text is empty, and a search in it fails the expectation
    // instead of throwing.
    std::string registrationLog() const
    {
        std::ifstream in(dir() / "Portvigil_RegistrationLog.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Binary mode keeps the `\r\n` in the template text as given. The stream is a temporary,
    // closed at the end of the statement, so the whole text is in the file before a load reads it.
    // An existing file of that name is overwritten.
    void writeTemplate(const char* name, const std::string& text)
    {
        std::ofstream(dir() / name, std::ios::binary) << text;
    }

    // The classes under test are constructed on this window and report through it: the tests read
    // back `status`, `errors` and `applicationCodes`. It lives for the whole test, so what one
    // call leaves there is still present at the next unless the test clears it or skips past it.
    WindowDouble window;
};

// What a template's key lines asked for, in order.
struct RecordedKeys : MappingTemplates::KeyLines {
    // The prefix tells the two kinds of call apart in one shared list, so joining it shows their
    // order too: `type FULL PLANS|code TC` means the type line ran first.
    void applicationCode(const QString& code) override { calls << QStringLiteral("code ") + code; }
    void recordType(const QString& recordType) override { calls << QStringLiteral("type ") + recordType; }
    QStringList calls;
};

} // namespace

// ValidateData takes the value by reference and may rewrite it as well as judge it, so both the
// answer and the text left behind are compared. The check needs no window or database, hence no
// fixture.
TEST(ColumnValidationTest, AValueIsCheckedAgainstTheColumnsTypeSizeAndShape)
{
    // `after` is the text expected once the check has run. A precision and scale of 0 stand for a
    // shape that is not known.
    struct Case {
        int32_t type;
        int32_t size;
        int32_t precision;
        int32_t scale;
        const char* value;
        bool valid;
        const char* after;
    };
    // With precision 5 and scale 2 there is room for three digits before the point and two after:
    // 123.45 fits, 1234.5 has four before it and 1.234 has three after it. The size counts too:
    // 214748.3648 is refused at size 4 and accepted at size 8. Text that is too long is cut and
    // still passes, ABCDEF becoming ABCD at size 4, while the refused values here keep their text.
    const Case cases[] = {
        {3, 4, 0, 0, "1,234", true, "1234"},
        {2, 2, 0, 0, "yes", true, "-1"},
        {6, 4, 0, 0, "214748.3648", false, "214748.3648"},
        {6, 8, 0, 0, "214748.3648", true, "214748.3648"},
        {131, 19, 5, 2, "123.45", true, "123.45"},
        {131, 19, 5, 2, "1234.5", false, "1234.5"},
        {131, 19, 5, 2, "1.234", false, "1.234"},
        // No shape known: only the number test.
        {131, 19, 0, 0, "1234.567", true, "1234.567"},
        {200, 4, 0, 0, "ABCDEF", true, "ABCD"},
        {135, 16, 0, 0, "17/12/2024", true, "17/12/2024"},
        {128, 50, 0, 0, "abc", false, "abc"},
        // A type that could not be read is no type.
        {-1, 4, 0, 0, "1", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.value);
        ColumnMapping mapping = column("AREA", c.type, c.size);
        mapping.precision = c.precision;
        mapping.scale = c.scale;
        // A new variant for each case, because the check may leave a converted value behind, as
        // when `yes` becomes -1.
        vb::Variant value{QString::fromUtf8(c.value)};
        EXPECT_EQ(InterfaceRoutines::ValidateData(value, mapping, 1), c.valid);
        EXPECT_EQ(vb::CStr(value), QString::fromUtf8(c.after));
    }
    // A flag column's empty value becomes 0, found by the column's name.
    vb::Variant empty{QString()};
    // The column is a text type and its name is in lower case, so neither the type nor the
    // spelling's case is what marks it as a flag.
    InterfaceRoutines::DefaultFlagColumns(empty, column("council", 200, 2));
    EXPECT_EQ(vb::CStr(empty), QStringLiteral("0"));
}

// A column that is not nullable passes with either a source or a default value; a nullable one
// passes with neither. The code separates the two refusals: -3 for a document without elements, -2
// for a column left without a value.
TEST_F(RegistrationModelTest, CheckRefusesNoDataAndAColumnThatNeedsAValueAndHasNone)
{
    struct Case {
        int32_t elements;
        ColumnMapping mapping;
        int16_t code;
        const char* status;
    };
    // The first case has a column that is properly mapped, so its refusal can come from the
    // element count of 0 alone.
    const Case cases[] = {
        {0, column("REFNO", 3, 4, false, "REF"), -3, "No XML data loaded - Load failed"},
        {3, column("REFNO", 3, 4, false), -2, "REFNO needs to be assigned a value - Load failed"},
        {3, column("REFNO", 3, 4, false, "REF"), 0, ""},
        {3, column("REFNO", 3, 4, false, "", "BCRefNo"), 0, ""},
        // Ticked or not, a mapping counts.
        {3, column("REFNO", 3, 4, false, "REF", "", true), 0, ""},
        {3, column("REFNO", 3, 4, true), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Cleared because the window is shared by the cases, and those that pass expect an empty
        // status; a refusal's text from the case before would otherwise still be there.
        window.status.clear();
        DocumentCommit commit(window);
        // The column under test comes second, after a nullable one that passes, so the check has
        // to go on beyond the first column.
        EXPECT_EQ(commit.check(c.elements, {column("NAME", 200, 10), c.mapping}), c.code);
        EXPECT_EQ(window.status, QString::fromUtf8(c.status));
    }
    // The log lasts through the loop, so the refusal can be looked for afterwards. Its line end is
    // part of the search.
    EXPECT_NE(registrationLog().find("REFNO needs to be assigned a value - Load failed\r\n"), std::string::npos);
}

// Assign works through the ticked columns, looks up the elements their sources name, validates the
// text and returns what is to be stored. The sources are in upper case and the elements are not,
// so the lookup ignores case.
TEST_F(RegistrationModelTest, AssignTakesTheTickedColumnsValuesValidatedAndJoined)
{
    xml::Document dom;
    ASSERT_TRUE(dom.loadXML(QStringLiteral("<r><Name>Ann</Name><Street>1 High St</Street><Town>Tarn</Town>"
                                           "<Plots>1,200</Plots><Fee>ten</Fee></r>")));
    DocumentCommit commit(window);

    // `STREET + TOWN` takes both elements' texts and joins them with a space, giving `1 High St
    // Tarn`. The plots value `1,200` comes back as validation rewrote it, 1200. A ticked column
    // whose source matches no element is passed over without failing the rest, and the unticked
    // one is left out although its source exists.
    const DocumentCommit::Assigned assigned = commit.assign(
        dom.documentElement(),
        {column("NAME", 200, 10, true, "NAME", "", true), column("ADDRESS", 200, 40, true, "STREET + TOWN", "", true),
         column("PLOTS", 3, 4, true, "PLOTS", "", true), column("UNTICKED", 200, 10, true, "NAME", "", false),
         column("MISSING", 200, 10, true, "NOSUCH", "", true)},
        0, 5);
    ASSERT_EQ(assigned.code, 0);
    QStringList shown;
    for (const DocumentCommit::Assignment& assignment : assigned.assignments)
        shown << assignment.column + u'=' + assignment.text;
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("NAME=Ann|ADDRESS=1 High St Tarn|PLOTS=1200"));

    // A value that fails its column's check stops the registration.
    const DocumentCommit::Assigned refused =
        commit.assign(dom.documentElement(), {column("FEE", 6, 8, true, "FEE", "", true)}, 0, 5);
    // The status names the value and the column; the log line also names the node, spelled as in
    // the document (`Fee`) and not as in the source (`FEE`).
    EXPECT_EQ(refused.code, -3);
    EXPECT_EQ(window.status, QStringLiteral("ten failed validation for field FEE - Load failed"));
    EXPECT_NE(registrationLog().find("ten on Node Fee failed validation for field FEE - Load failed"),
              std::string::npos);

    // Nothing placed: nothing to register.
    const DocumentCommit::Assigned nothing =
        commit.assign(dom.documentElement(), {column("MISSING", 200, 10, true, "NOSUCH", "", true)}, 0, 5);
    // An unmatched source is harmless beside columns that were placed, but with no assignment at
    // all the result is -1. The log's `5/0` sets the element count passed in, 5, against the 0
    // values placed.
    EXPECT_EQ(nothing.code, -1);
    EXPECT_EQ(window.status, QStringLiteral("No records affected - Load failed"));
    EXPECT_NE(registrationLog().find("Element count error (5/0)\r\n"), std::string::npos);
}

// Undo works on the caller's open connection and takes the error to report, so the insert has to
// be made on that same connection after BeginTrans. Without the transaction the row would be
// stored at once and there would be nothing to roll back.
TEST_F(RegistrationModelTest, UndoRollsTheTransactionBackAndLogsTheFailure)
{
    auto connection = ado::Connection::create();
    connection->Open(connectionString());
    connection->BeginTrans();
    connection->Execute(QStringLiteral("INSERT INTO Applications (AltRef, AppCode) VALUES ('UNDO/1', 'TC')"));

    DocumentCommit commit(window);
    // The log line is put together from the message and the error: the text, then ` - error `, the
    // number 3021, a colon and the description.
    EXPECT_EQ(commit.undo(connection.get(), QStringLiteral("Record creation error for UNDO/1"),
                          vb::Error(3021, QStringLiteral("No current record"))),
              -1);
    // Each line as written and the log's own line end.
    EXPECT_NE(registrationLog().find("Record creation error for UNDO/1 - error 3021: No current record\r\n\r\n"
                                     "Nothing created; the record and its numbers were rolled back\r\n\r\n"),
              std::string::npos);

    // A second connection sees what was committed and not another's pending work, so an empty
    // result shows that the insert did not reach the database.
    auto check = ado::Connection::create();
    check->Open(connectionString());
    EXPECT_TRUE(check->Execute(QStringLiteral("SELECT 1 FROM Applications WHERE AltRef = 'UNDO/1'"))->Eof());
}

// Loading rewrites the given column list in place and hands the key lines to the RecordedKeys
// object as they come: DEFAULT_TYPE stands before TPAPP_CODE in this file, so the type is reported
// first.
TEST_F(RegistrationModelTest, ATemplateMapsItsColumnsAndRunsItsKeyLinesInOrder)
{
    // Two lines go to ADDRESS. The second is appended to the first with ` + `, so `Street + Town`
    // and `Town` end as `STREET + TOWN + TOWN`; the sources are put in upper case on reading.
    writeTemplate("DGSAP.csv",
                  "SOURCE, DESTINATION\r\nName, NAME\r\nStreet + Town, ADDRESS\r\nTown, ADDRESS\r\n"
                  "DEFAULT_TYPE, Full Plans\r\nTPAPP_CODE, TC\r\n");
    // NAME and OTHER start with a source of their own to show that a load replaces the old mapping
    // instead of adding to it.
    ColumnMappings columns{column("NAME", 200, 10, true, "OLD"), column("ADDRESS", 200, 40),
                           column("OTHER", 200, 10, true, "OLD", "", true)};
    RecordedKeys keys;
    MappingTemplates templates(window);
    ASSERT_EQ(templates.LoadMapping(QStringLiteral("DGSAP.csv"), columns, keys), 0);
    EXPECT_EQ(keys.calls.join(u'|'), QStringLiteral("type FULL PLANS|code TC"));
    EXPECT_EQ(window.shared.m_strDefaultType, QStringLiteral("FULL PLANS"));
    EXPECT_EQ(columns[0].source, QStringLiteral("NAME"));
    EXPECT_TRUE(columns[0].ticked);
    EXPECT_EQ(columns[1].source, QStringLiteral("STREET + TOWN + TOWN"));
    // A column the template does not map loses its source and keeps its tick.
    EXPECT_EQ(columns[2].source, QString());
    EXPECT_TRUE(columns[2].ticked);

    // The codes tell the failures apart: -2 for a line naming a column the list lacks, -3 for a
    // missing header line, -4 for a file that is absent or whose name leads out of the store. A
    // null text means that no file is written for the case.
    const struct {
        const char* file;
        const char* text;
        int16_t code;
    } failures[] = {
        {"Unmapped.csv", "SOURCE, DESTINATION\r\nName, NOSUCH\r\n", -2},
        {"NoHeader.csv", "Name, NAME\r\n", -3},
        {"Absent.csv", nullptr, -4},
        {"..\\Outside.csv", nullptr, -4},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file);
        if (f.text)
            writeTemplate(f.file, f.text);
        // A failed load must leave the caller's columns as they were, so it is given a copy that
        // is then compared with the original.
        ColumnMappings unchanged = columns;
        EXPECT_EQ(templates.LoadMapping(QString::fromUtf8(f.file), unchanged, keys), f.code);
        EXPECT_EQ(unchanged, columns);
    }
}

// A template read once is applied to whatever column list it is loaded onto next: other names,
// another order, names in another case, the same names in text of their own, a list that lacks
// a column. Each time the list, the answer and the key lines are those of a template read afresh.
TEST_F(RegistrationModelTest, WhatATemplateGivesFollowsTheColumnList)
{
    // A joined source is treated more leniently than a single one: no list here has a MISSING
    // column, yet `A + B, MISSING` does not stop the load onto `named`, which returns 0, whereas
    // `Name, NOSUCH` in the test above gives -2.
    writeTemplate("T.csv",
                  "SOURCE, DESTINATION\r\nName, NAME\r\nStreet + Town, ADDRESS\r\n + Extra, ADDRESS\r\n"
                  "A + B, MISSING\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n");
    const ColumnMappings named{column("NAME", 200, 10, true, "OLD"), column("ADDRESS", 200, 40),
                               column("OTHER", 200, 10, true, "OLD", "", true)};
    const ColumnMappings reordered{column("ADDRESS", 200, 40, true, "", "", true), column("OTHER", 200, 10),
                                   column("NAME", 200, 10)};
    const ColumnMappings withoutAddress{column("NAME", 200, 10), column("OTHER", 200, 10)};
    const ColumnMappings lowerCase{column("name", 200, 10), column("address", 200, 40)};
    const ColumnMappings withoutName{column("ADDRESS", 200, 40), column("OTHER", 200, 10, true, "OLD")};
    // The same names as `named`, each made anew.
    ColumnMappings namedAnew = named;
    // A copied QString shares its text with the original until one of them changes. The way
    // through UTF-8 gives each name separate storage with equal content, so names have to be
    // matched by what they say and not by where they are stored.
    for (ColumnMapping& c : namedAnew)
        c.column = QString::fromUtf8(c.column.toUtf8());
    // The list comes back to `named` between the others, so a result kept for one column list and
    // wrongly used for another would show. The members are references; the temporary empty list
    // bound in the braces lives as long as the array.
    const struct {
        const char* what;
        const ColumnMappings& columns;
    } loads[] = {{"named", named},
                 {"named again", named},
                 {"reordered", reordered},
                 {"without the joined lines' column", withoutAddress},
                 {"named once more", named},
                 {"lower case", lowerCase},
                 {"without a mapped column", withoutName},
                 {"named anew", namedAnew},
                 {"empty", ColumnMappings()},
                 {"named at last", named}};
    // Trusted by its status from the first read on: the template is read once.
    listener::MappingTemplates::setSettlingTime(0);
    MappingTemplates kept(window);
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        ColumnMappings loaded = load.columns;
        RecordedKeys keys;
        const int16_t result = kept.LoadMapping(QStringLiteral("T.csv"), loaded, keys);

        // The same starting columns are loaded by a new object that has kept nothing, and its
        // result is the measure. The return codes are compared with each other, so a list the
        // template cannot be loaded onto is covered as well.
        ColumnMappings expected = load.columns;
        RecordedKeys expectedKeys;
        MappingTemplates afresh(window);
        EXPECT_EQ(result, afresh.LoadMapping(QStringLiteral("T.csv"), expected, expectedKeys));
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(keys.calls, expectedKeys.calls);
    }
    // The loop compares two loads with each other and would miss a mistake common to both, so the
    // last load is checked against fixed texts.
    ColumnMappings loaded = named;
    RecordedKeys keys;
    ASSERT_EQ(kept.LoadMapping(QStringLiteral("T.csv"), loaded, keys), 0);
    // The source ` + Extra` keeps its leading space and is joined with ` + ` like any other, which
    // gives the doubled space and plus sign.
    EXPECT_EQ(loaded[1].source, QStringLiteral("STREET + TOWN +  + EXTRA"));
    EXPECT_EQ(keys.calls.join(u'|'), QStringLiteral("code TC|type FULL PLANS"));
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u',').toStdString();
    // The setting belongs to the class and not to `kept`, so it would otherwise still hold for
    // templates loaded later in the same process.
    listener::MappingTemplates::setSettlingTime(std::nullopt);
}

TEST_F(RegistrationModelTest, ATemplateIsWrittenFromTheTickedColumnsAndReadsBackTheSame)
{
    // OTHER has a source but no tick, so it must be missing from the written template: the tick
    // decides, not the mapping.
    const ColumnMappings columns{column("NAME", 200, 10, true, "NAME", "", true),
                                 column("ADDRESS", 200, 40, true, "STREET + TOWN", "", true),
                                 column("OTHER", 200, 10, true, "IGNORED", "", false)};
    const listener::MappingTemplate mapping =
        MappingTemplates::of(columns, QStringLiteral("TC"), QStringLiteral("Full Plans"));
    // The key lines follow the column lines, and the record type is written in the case it was
    // given; it turns to upper case on reading, as the key calls below show.
    EXPECT_EQ(MappingTemplates::text(mapping),
              QStringLiteral("SOURCE, DESTINATION\r\nNAME, NAME\r\nSTREET + TOWN, ADDRESS\r\nTPAPP_CODE, TC\r\n"
                             "DEFAULT_TYPE, Full Plans\r\n"));

    // SaveMappingTemplate is not passed a record type but takes it from the window's shared state,
    // so this has to be set before the call.
    window.shared.m_strDefaultType = QStringLiteral("Full Plans");
    MappingTemplates templates(window);
    templates.SaveMappingTemplate(columns, QStringLiteral("Saved.csv"));
    // These columns start unmapped and unticked, so the sources found afterwards can only have
    // come from the file.
    ColumnMappings read{column("NAME", 200, 10), column("ADDRESS", 200, 40), column("OTHER", 200, 10)};
    RecordedKeys keys;
    ASSERT_EQ(templates.LoadMapping(QStringLiteral("Saved.csv"), read, keys), 0);
    EXPECT_EQ(read[0].source, QStringLiteral("NAME"));
    EXPECT_EQ(read[1].source, QStringLiteral("STREET + TOWN"));
    EXPECT_FALSE(read[2].ticked);
    EXPECT_EQ(keys.calls.join(u'|'), QStringLiteral("code TC|type FULL PLANS"));

    // Without a record type nothing is written.
    window.shared.m_strDefaultType.clear();
    templates.SaveMappingTemplate(columns, QStringLiteral("Unsaved.csv"));
    EXPECT_EQ(window.status, QStringLiteral("No default type selected. Save failed"));
    EXPECT_FALSE(std::filesystem::exists(dir() / "Unsaved.csv"));
}

// CollectDefaults reads the catalogue from the database and LoadDefaults then applies one record
// type of it to the columns. The type is matched without regard to case: `full plans` finds what
// the database spells `Full Plans`.
TEST_F(RegistrationModelTest, ARecordTypesDefaultsGoToItsColumnsAndTheCatalogueIsKept)
{
    listener::RecordTypes recordTypes(window);
    ASSERT_TRUE(recordTypes.CollectDefaults());
    // REFNO carries an old default to show that it is overwritten; NAME has no default in the
    // catalogue and stays empty.
    ColumnMappings columns{column("APPLICATION_TYPE", 200, 10), column("REFNO", 3, 4, true, "", "stale"),
                           column("NAME", 200, 10)};
    ASSERT_TRUE(recordTypes.LoadDefaults(columns, QStringLiteral("full plans")));
    EXPECT_EQ(columns[0].defaultValue, QStringLiteral("FP"));
    EXPECT_EQ(columns[1].defaultValue, QStringLiteral("BCRefNo"));
    EXPECT_EQ(columns[2].defaultValue, QString());
    EXPECT_EQ(window.applicationCodes.join(u','), QStringLiteral("TC"));

    // Kept: a catalogue changed in the database is seen when it is read again, not before.
    auto db = ado::Connection::create();
    db->Open(connectionString());
    db->Execute(QStringLiteral("DELETE FROM qsysDefaultsMain WHERE AppCode = 'TC'"));
    // With a catalogue already held, collectOnce answers true without going back to the database,
    // so the deleted rows are still in it. After `forget` it has to read again, finds nothing and
    // answers false.
    EXPECT_TRUE(recordTypes.collectOnce());
    EXPECT_FALSE(recordTypes.catalogue().empty());
    recordTypes.forget();
    EXPECT_FALSE(recordTypes.collectOnce());
    EXPECT_TRUE(recordTypes.catalogue().empty());
}

// What a record type's defaults give is worked out once per catalogue, name and column list:
// each time the columns and the application codes are those a catalogue read afresh gives,
// once the kept catalogue is read again after another connection changed it.
TEST_F(RegistrationModelTest, TheDefaultsGivenFollowTheCatalogueTheTypeAndTheColumns)
{
    const ColumnMappings first{column("APPLICATION_TYPE", 200, 10), column("REFNO", 3, 4, true, "", "stale"),
                               column("NAME", 200, 10), column("DESCRIPTION", 200, 40)};
    // The same columns in another order and with one name in lower case, so a result kept by
    // position for the first list would put defaults in the wrong places.
    const ColumnMappings second{column("DESCRIPTION", 200, 40), column("application_type", 200, 10),
                                column("REFNO", 3, 4), column("NAME", 200, 10)};
    auto db = ado::Connection::create();
    db->Open(connectionString());
    listener::RecordTypes kept(window);
    ASSERT_TRUE(kept.CollectDefaults());
    const struct {
        const char* what;
        std::function<void()> change;
        const char* recordType;
        const ColumnMappings& columns;
    } steps[] = {
        {"first", [] {}, "full plans", first},
        {"the same again", [] {}, "full plans", first},
        {"as the tree spells it", [] {}, "Full Plans", first},
        {"another type", [] {}, "building notice", first},
        {"other columns", [] {}, "full plans", second},
        {"back to the first columns", [] {}, "full plans", first},
        {"a type without defaults", [] {}, "No Such Type", first},
        {"no columns", [] {}, "full plans", ColumnMappings()},
        {"changed by another connection, read again",
         [&] {
             // The change is made through a separate connection, which gives the kept catalogue no
             // notice of it. CollectDefaults reads the database again even though a catalogue is
             // held.
             db->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'ZZ' WHERE AppCode = 'TC' AND "
                                        "AppDefaultType = 'Full Plans' AND FieldName = 'APPLICATION_TYPE'"));
             ASSERT_TRUE(kept.CollectDefaults());
         },
         "full plans", first},
        {"a default added by another connection, kept catalogue forgotten",
         [&] {
             // The catalogue stays filed under the code TC while the default for its field AppCode
             // becomes TX; that default is what the window then receives as the application code.
             // A default for Name is added too, where there was none before.
             db->Execute(QStringLiteral(
                 "INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, "
                 "DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'Name', 1, 'Someone')"));
             db->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'TX' WHERE AppCode = 'TC' AND "
                                        "AppDefaultType = 'Full Plans' AND FieldName = 'AppCode'"));
             kept.forget();
             ASSERT_TRUE(kept.collectOnce());
         },
         "full plans", first},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The same window as the kept catalogue's, before its load sets an application code.
        WindowDouble other = window;
        // Emptied so that, after the fresh load, this window holds just the codes that load set.
        other.applicationCodes.clear();

        ColumnMappings loaded = step.columns;
        // The kept catalogue's window gathers codes from one step to the next, so the count before
        // the load marks where this step's codes begin. With three already there, `mid(3)` returns
        // what was added.
        const qsizetype codesBefore = window.applicationCodes.size();
        // True is expected even for a record type without defaults and for an empty column list:
        // having nothing to apply is not a failure.
        EXPECT_TRUE(kept.LoadDefaults(loaded, QString::fromUtf8(step.recordType)));
        const QStringList codes = window.applicationCodes.mid(codesBefore);

        // Built on the other window so that its codes do not mix with those of the kept catalogue,
        // which are compared with them below.
        listener::RecordTypes afresh(other);
        afresh.CollectDefaults();
        ColumnMappings expected = step.columns;
        EXPECT_TRUE(afresh.LoadDefaults(expected, QString::fromUtf8(step.recordType)));
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(codes, other.applicationCodes);
    }
    // The steps compare the kept catalogue with a fresh one; these fixed values show that both
    // database changes really arrived: ZZ from the first, Someone and TX from the second.
    ColumnMappings loaded = first;
    EXPECT_TRUE(kept.LoadDefaults(loaded, QStringLiteral("FULL PLANS")));
    EXPECT_EQ(loaded[0].defaultValue, QStringLiteral("ZZ"));
    EXPECT_EQ(loaded[1].defaultValue, QStringLiteral("BCRefNo"));
    EXPECT_EQ(loaded[2].defaultValue, QStringLiteral("Someone"));
    EXPECT_EQ(loaded[3].defaultValue, QString());
    EXPECT_EQ(window.applicationCodes.last(), QStringLiteral("TX"));
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u',').toStdString();
}

// LoadControl replaces what the list held with the columns of the destination's table, so the
// LEFTOVER entry must be gone afterwards.
TEST_F(RegistrationModelTest, TheColumnListReadsTheDestinationsColumns)
{
    listener::ColumnList list(window);
    ColumnMappings columns{column("LEFTOVER", 200, 1)};
    ASSERT_TRUE(list.LoadControl(columns));
    // The lookup ignores case, and the column comes back in upper case although the table spells
    // it `AltRef`. A name that is not in the list gives a null pointer, so the result is asserted
    // before it is used.
    const ColumnMapping* altRef = listener::findColumn(columns, QStringLiteral("altref"));
    ASSERT_NE(altRef, nullptr);
    EXPECT_EQ(altRef->column, QStringLiteral("ALTREF"));
    // A type that could not be read would be -1, which the value checks refuse.
    EXPECT_GT(altRef->type, 0);
    EXPECT_EQ(listener::findColumn(columns, QStringLiteral("LEFTOVER")), nullptr);
    // A newly read list carries no mapping: source, default and tick are filled in later by a
    // template or a record type's defaults.
    for (const ColumnMapping& c : columns) {
        EXPECT_EQ(c.column, c.column.toUpper());
        EXPECT_TRUE(c.source.isEmpty() && c.defaultValue.isEmpty() && !c.ticked);
    }
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u',').toStdString();
}
