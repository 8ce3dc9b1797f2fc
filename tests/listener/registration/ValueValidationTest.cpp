#include "RegistrationTest.h"

#include "listener/registration/ValueValidation.h"

#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using registrationtest::RegistrationTest;

class ValueValidationTest : public RegistrationTest {
protected:
    // A row of the column list: name, type number and defined size as the list shows them.
    ui::ListItem* column(const QString& name, const QString& type, const QString& size)
    {
        ui::ListItem* item = list()->add(QString(), name);
        item->setSubItems(4, type);
        item->setSubItems(6, size);
        return item;
    }

    std::string errorLog() const
    {
        std::ifstream in(logFolder() / "Error.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Absent: the value is left as Empty.
constexpr const char* Unchanged = nullptr;

TEST_F(ValueValidationTest, EachTypeChecksAndNormalisesItsValue)
{
    const struct {
        const char* column;
        const char* type;
        const char* size;
        const char* value;
        bool valid;
        const char* after;  // Unchanged: the value as given
    } cases[] = {
        // Flags: zero stays as written, other numbers become 1, words by type.
        {"FLAG", "2", "2", "yes", true, "-1"},
        {"FLAG", "11", "2", "Yes", true, "1"},
        {"FLAG", "2", "2", "TRUE", true, "-1"},
        {"FLAG", "11", "2", "no", true, "0"},
        {"FLAG", "2", "2", "False", true, "0"},
        {"FLAG", "2", "2", "maybe", false, Unchanged},
        {"FLAG", "2", "2", "5", true, "1"},
        {"FLAG", "11", "2", "-3", true, "1"},
        {"FLAG", "2", "2", "0", true, Unchanged},
        {"FLAG", "2", "2", "0.0", true, Unchanged},
        {"FLAG", "2", "2", "", false, Unchanged},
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
        {"PLOTS", "3", "4", "12.5", true, Unchanged},
        {"PLOTS", "3", "4", "123456", true, Unchanged},
        {"PLOTS", "3", "4", "1,234", true, "1234"},
        {"FEE", "6", "8", "$1,200.00", true, "1200.00"},
        {"FEE", "6", "8", "ten", false, Unchanged},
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
        {"DEC", "131", "19", "1.5", false, Unchanged},
        // An empty flag column becomes 0; the type's answer stands.
        {"council", "200", "10", "", true, "0"},
        {"Deadline_Extended_", "2", "2", "", false, "0"},
        {"DEADLINE_EXTENDED", "200", "10", "", true, Unchanged},
    };
    for (const auto& c : cases) {
        const QString given = QString::fromUtf8(c.value);
        SCOPED_TRACE(std::string(c.column) + " " + c.type + " '" + c.value + "'");
        vb::Variant value(given);
        EXPECT_EQ(InterfaceRoutines::ValidateData(value, *column(QString::fromUtf8(c.column), QString::fromUtf8(c.type),
                                                                 QString::fromUtf8(c.size)),
                                                  0),
                  c.valid);
        EXPECT_EQ(vb::CStr(value), c.after ? QString::fromUtf8(c.after) : given);
    }
}

TEST_F(ValueValidationTest, OverlongTextIsCutByCharactersOrRefusedInABox)
{
    ui::ListItem* name = column(QStringLiteral("NAME"), QStringLiteral("200"), QStringLiteral("10"));

    vb::Variant cut(QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_TRUE(InterfaceRoutines::ValidateData(cut, *name, 1));
    EXPECT_EQ(vb::CStr(cut), QStringLiteral("ABCDEFGHIJ"));

    // Characters outside the basic plane count once and are never split.
    vb::Variant wide(QStringLiteral("ÀÉ🏠🏠🏠🏠🏠🏠🏠🏠🏠"));
    EXPECT_TRUE(InterfaceRoutines::ValidateData(wide, *name, 1));
    EXPECT_EQ(vb::CStr(wide), QStringLiteral("ÀÉ🏠🏠🏠🏠🏠🏠🏠🏠"));

    vb::Variant refused(QStringLiteral("ABCDEFGHIJKL"));
    prompter().expectMsgBox(QStringLiteral("The value ABCDEFGHIJKL exceeds the maximum length of the column NAME. Choose "
                                           "'Truncate strings?' from Settings."),
                            ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"), ui::vbOK);
    EXPECT_FALSE(InterfaceRoutines::ValidateData(refused, *name, 0));
    EXPECT_EQ(vb::CStr(refused), QStringLiteral("ABCDEFGHIJKL"));

    // A refused empty flag column is refused before it would become 0.
    vb::Variant flag(QStringLiteral("ABC"));
    ui::ListItem* council = column(QStringLiteral("COUNCIL"), QStringLiteral("200"), QStringLiteral("2"));
    prompter().expectMsgBox(QStringLiteral("The value ABC exceeds the maximum length of the column COUNCIL. Choose "
                                           "'Truncate strings?' from Settings."),
                            ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"), ui::vbOK);
    EXPECT_FALSE(InterfaceRoutines::ValidateData(flag, *council, 0));
}

TEST_F(ValueValidationTest, AnUnreadableSizeIsRecordedAndTheFlagStepStillRuns)
{
    vb::Variant value;
    EXPECT_TRUE(InterfaceRoutines::ValidateData(value, *column(QStringLiteral("REF"), QStringLiteral("200"),
                                                               QStringLiteral("ten")),
                                                0));
    EXPECT_EQ(vb::CStr(value), QStringLiteral("0"));
    EXPECT_NE(errorLog().find("InterfaceRoutines.ValidateData"), std::string::npos);
}

TEST_F(ValueValidationTest, CleanDecimalOfTextThatIsNoNumberKeepsItsDigits)
{
    const struct {
        const char* value;
        const char* cleaned;
    } cases[] = {
        {"1,234.50", "1234.50"}, {"-0.75", "-0.75"}, {"1E5", "100000"}, {"(3)", "-3"},
        {"ab12c", "12"},         {"1.2.3", "1.2.3"}, {"..5", "5"},     {"", ""},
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
    EXPECT_EQ(listener::GetTextForDataType(202), QStringLiteral("Data type not specified"));
}

} // namespace
