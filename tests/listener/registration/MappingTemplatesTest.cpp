#include "RegistrationTest.h"

#include "listener/registration/MappingTemplates.h"

#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using registrationtest::RegistrationTest;

class MappingTemplatesTest : public RegistrationTest {
protected:
    MappingTemplatesTest()
    {
        useDestination(1, QStringLiteral("TC"));
        EXPECT_TRUE(registration().LoadControl());
    }

    void writeTemplate(const std::string& name, const std::string& bytes)
    {
        std::ofstream(templateFolder() / name, std::ios::binary) << bytes;
    }
    QByteArray templateBytes(const std::string& name)
    {
        QFile file(QString::fromStdString((templateFolder() / name).string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString monitoring() { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }
    // "COLUMN=mapped" for every ticked row.
    QStringList mapped()
    {
        QStringList rows;
        for (int index = 1; index <= list()->count(); ++index) {
            ui::ListItem* item = list()->item(index);
            if (item->Checked() || !item->SubItems(2).isEmpty())
                rows << item->Text() + (item->Checked() ? u'=' : u'~') + item->SubItems(2);
        }
        return rows;
    }
};

TEST_F(MappingTemplatesTest, ASavedTemplateHasTheExactLinesAndReadsBack)
{
    row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QStringLiteral("SiteAddress"));
    row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
    row(QStringLiteral("APPLICANT_NAME"))->setSubItems(2, QStringLiteral("FirstName + Surname"));
    row(QStringLiteral("APPLICANT_NAME"))->setChecked(true);
    row(QStringLiteral("POSTCODE"))->setSubItems(2, QStringLiteral("not ticked"));
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("DGSAPTEST.csv"));
    registration().SaveMappingTemplate();
    EXPECT_EQ(templateBytes("DGSAPTEST.csv"),
              QByteArray("SOURCE, DESTINATION\r\n"
                         "SiteAddress, SITE_ADDRESS\r\n"
                         "FirstName + Surname, APPLICANT_NAME\r\n"
                         "TPAPP_CODE, TC\r\n"
                         "DEFAULT_TYPE, Full Plans\r\n"));

    ASSERT_TRUE(registration().LoadControl());
    window->variables().m_strDefaultType.clear();
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("DGSAPTEST.csv")), 0);
    EXPECT_EQ(mapped(), QStringList({"SITE_ADDRESS=SITEADDRESS", "APPLICANT_NAME=FIRSTNAME + SURNAME"}));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("FULL PLANS"));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("FP"));
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 2);
}

// What a row maps comes back in upper case; a joined source keeps its parts in order, and an
// empty part after a last " + " is no part.
TEST_F(MappingTemplatesTest, MappedTextsSurviveARoundTripInUpperCase)
{
    const struct {
        const char* written;
        const char* read;
    } cases[] = {{"SiteAddress", "SITEADDRESS"},
                 {"First + Last", "FIRST + LAST"},
                 {"a + b + c", "A + B + C"},
                 {"x + ", "X"},
                 {"Größe", "GRÖSSE"}};
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("roundtrip.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(registration().LoadControl());
        row(QStringLiteral("DESCRIPTION"))->setSubItems(2, QString::fromUtf8(c.written));
        row(QStringLiteral("DESCRIPTION"))->setChecked(true);
        std::filesystem::remove(templateFolder() / "roundtrip.csv");
        registration().SaveMappingTemplate();
        ASSERT_TRUE(registration().LoadControl());
        EXPECT_EQ(registration().LoadMapping(QStringLiteral("roundtrip.csv")), 0);
        EXPECT_EQ(mapped(), QStringList(QStringLiteral("DESCRIPTION=") + QString::fromUtf8(c.read)));
    }
}

TEST_F(MappingTemplatesTest, TheReaderAnswersWhatItFound)
{
    const struct {
        const char* name;
        const char* bytes; // none: no file
        int result;
        const char* mapped;
    } cases[] = {
        {"missing.csv", nullptr, -4, ""},
        {"empty.csv", "", -3, ""},
        {"noheader.csv", "SOURCE,DESTINATION\r\nA, ALTREF\r\n", -3, ""},
        {"lowerheader.csv", "my source, destination list\r\na, altref\r\n", 0, "ALTREF=A"},
        {"unknown.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\nB, NOSUCHCOLUMN\r\n", -2, ""},
        {"joinedunknown.csv", "SOURCE, DESTINATION\r\nA + B, NOSUCHCOLUMN\r\nC, ALTREF\r\n", 0, "ALTREF=C"},
        {"joined.csv", "SOURCE, DESTINATION\r\nFirst + Last + M, APPLICANT_NAME\r\nExtra, APPLICANT_NAME\r\n", 0,
         "APPLICANT_NAME=FIRST + LAST + M + EXTRA"},
        {"stops.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n\r\nB, NOSUCHCOLUMN\r\n", 0, "ALTREF=A"},
        {"nospace.csv", "SOURCE, DESTINATION\r\nA,ALTREF\r\n", -2, ""},
        {"trailing.csv", "SOURCE, DESTINATION\r\nA, ALTREF  \r\n", -2, ""},
        {"linefeeds.csv", "SOURCE, DESTINATION\nA, altref\nTPAPP_CODE, tc\n", 0, "ALTREF=A"},
        {"nocomma.csv", "SOURCE, DESTINATION\r\njust text\r\nA, ALTREF\r\n", 0, "ALTREF=A"},
        {"nothing.csv", "SOURCE, DESTINATION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(registration().LoadControl());
        if (c.bytes)
            writeTemplate(c.name, c.bytes);
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(c.name)), c.result);
        const QString expected = QString::fromUtf8(c.mapped);
        EXPECT_EQ(mapped(), expected.isEmpty() ? QStringList() : QStringList(expected));
    }
}

// A template is read again whenever its file changed since it was last read: edited (also within
// the same second, to the same size), replaced by another file, made unreadable as a template,
// deleted. Edits that close together are caught by the file times alone once the file settled.
TEST_F(MappingTemplatesTest, ATemplateChangedBetweenTwoDocumentsIsReadAgain)
{
    const std::string name = "DGSAPFULL.csv";
    const auto load = [&] {
        EXPECT_TRUE(registration().LoadControl());
        const int16_t result = registration().LoadMapping(QString::fromStdString(name));
        return result == 0 ? mapped().join(u' ') : QString::number(result);
    };
    const struct {
        const char* change;
        std::function<void()> make;
        const char* mapped;
    } cases[] = {
        {"first read", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nA, ALTREF\r\n"); }, "ALTREF=A"},
        {"read again unchanged", [] {}, "ALTREF=A"},
        {"edited to the same size", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nB, ALTREF\r\n"); }, "ALTREF=B"},
        {"edited longer", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nB + C, ALTREF\r\n"); }, "ALTREF=B + C"},
        {"replaced",
         [&] {
             std::ofstream(dir() / "new.csv", std::ios::binary) << "SOURCE, DESTINATION\r\nD + E, ALTREF\r\n";
             fs::rename(dir() / "new.csv", templateFolder() / name);
         },
         "ALTREF=D + E"},
        {"header lost", [&] { writeTemplate(name, "SOURCE,DESTINATION\r\nD + E, ALTREF\r\n"); }, "-3"},
        {"header back", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nF + G, ALTREF\r\n"); }, "ALTREF=F + G"},
        {"deleted", [&] { fs::remove(templateFolder() / name); }, "-4"},
        {"written again", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nH + I, ALTREF\r\n"); }, "ALTREF=H + I"},
    };
    // Trusted late, at the file system's own grain, and at once.
    for (const std::optional<int64_t> settling :
         {std::optional<int64_t>(2'000'000'000), std::optional<int64_t>(), std::optional<int64_t>(0)}) {
        listener::MappingTemplates::setSettlingTime(settling);
        fs::remove(templateFolder() / name);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.change) + " settling " + std::to_string(settling.value_or(-1)));
            // Trusted at once, a change is only told by the file's status: made at least a tick
            // of the file times apart.
            if (settling == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c.make();
            EXPECT_EQ(load(), QString::fromUtf8(c.mapped));
            EXPECT_EQ(load(), QString::fromUtf8(c.mapped));
        }
    }
    listener::MappingTemplates::setSettlingTime(std::nullopt);
}

// A template loaded while the column list can be seen shows its mappings whole.
TEST_F(MappingTemplatesTest, ALoadedTemplatesMappingsShowWhole)
{
    // Shown as it stands, without the window's start-up.
    window->show();
    window->tabOptions()->setSelectedIndex(2);
    writeTemplate("long.csv",
                  "SOURCE, DESTINATION\r\nSiteAddress + SiteTown + SiteCounty, SITE_ADDRESS\r\n"
                  "TPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n");
    for (int document = 0; document < 2; ++document) {
        ASSERT_TRUE(registration().LoadControl());
        ASSERT_EQ(registration().LoadMapping(QStringLiteral("long.csv")), 0);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QFontMetrics texts(list()->font());
        for (int index = 1; index <= list()->count(); ++index) {
            const ui::ListItem* item = list()->item(index);
            EXPECT_GE(list()->header()->sectionSize(0), texts.horizontalAdvance(item->Text()));
            EXPECT_GE(list()->header()->sectionSize(2), texts.horizontalAdvance(item->SubItems(2)));
            EXPECT_GE(list()->header()->sectionSize(3), texts.horizontalAdvance(item->SubItems(3)));
        }
    }
}

// Key lines take effect even when the template fails.
TEST_F(MappingTemplatesTest, KeyLinesApplyEvenWhenTheTemplateFails)
{
    useDestination(1, QStringLiteral("XX"));
    ASSERT_TRUE(registration().LoadControl());
    writeTemplate("keys.csv",
                  "SOURCE, DESTINATION\r\nA, NOSUCHCOLUMN\r\nTPAPP_CODE, tc\r\nDEFAULT_TYPE, building notice\r\n");
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("keys.csv")), -2);
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    EXPECT_EQ(window->tvwDefaults()->count(), 3);
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("BUILDING NOTICE"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("BN"));
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
    EXPECT_TRUE(mapped().isEmpty());
}

// Document elements named as the keys map like any other: key lines are only the run of one
// of each key that ends the template, where the writer puts them.
TEST_F(MappingTemplatesTest, ElementsNamedAsKeysAreMappedLikeAnyOther)
{
    const struct {
        const char* column;
        const char* element;
    } rows[] = {
        {"SITE_ADDRESS", "TPAPP_CODE"}, {"DESCRIPTION", "default_type"}, {"POSTCODE", "Tpapp_Code + DEFAULT_TYPE"}};
    for (const auto& r : rows) {
        row(QString::fromUtf8(r.column))->setSubItems(2, QString::fromUtf8(r.element));
        row(QString::fromUtf8(r.column))->setChecked(true);
    }
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("keys.csv"));
    registration().SaveMappingTemplate();
    ASSERT_TRUE(registration().LoadControl());
    window->variables().m_strDefaultType.clear();
    window->setCurrentApplicationCode(QString());
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("keys.csv")), 0);
    EXPECT_EQ(
        mapped(),
        QStringList({"DESCRIPTION=DEFAULT_TYPE", "SITE_ADDRESS=TPAPP_CODE", "POSTCODE=TPAPP_CODE + DEFAULT_TYPE"}));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("FULL PLANS"));

    // A key line followed by a mapping line is a mapping too (here of a column the list lacks).
    ASSERT_TRUE(registration().LoadControl());
    writeTemplate("early.csv", "SOURCE, DESTINATION\r\nTPAPP_CODE, XX\r\nA, ALTREF\r\nDEFAULT_TYPE, Full Plans\r\n");
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("early.csv")), -2);
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
}

// What the format cannot carry is refused when saving, with the reason, and nothing is
// written; a record type holding ", " ends its line and is carried.
TEST_F(MappingTemplatesTest, TheWriterRefusesWhatTheFormatCannotCarry)
{
    window->txtTemplateName()->setText(QStringLiteral("refused.csv"));
    const struct {
        const char* mapped;
        const char* recordType;
        const char* code;
        const char* status;
    } cases[] = {
        {"Site, Address", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"a,b", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Line\r\nBreak", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Site\r", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Site", "Full\nPlans", "TC", "The default type holds a line break. Save failed"},
        {"Site", "Full Plans", "T\rC", "The application code holds a line break. Save failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapped);
        ASSERT_TRUE(registration().LoadControl());
        row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QString::fromUtf8(c.mapped));
        row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
        window->variables().m_strDefaultType = QString::fromUtf8(c.recordType);
        window->setCurrentApplicationCode(QString::fromUtf8(c.code));
        registration().SaveMappingTemplate();
        EXPECT_EQ(monitoring(), QString::fromUtf8(c.status));
        EXPECT_FALSE(fs::exists(templateFolder() / "refused.csv"));
    }

    ASSERT_TRUE(registration().LoadControl());
    row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QStringLiteral("Site"));
    row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
    window->variables().m_strDefaultType = QStringLiteral("Plans, Full");
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    registration().SaveMappingTemplate();
    ASSERT_TRUE(registration().LoadControl());
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("refused.csv")), 0);
    EXPECT_EQ(mapped(), QStringList(QStringLiteral("SITE_ADDRESS=SITE")));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("PLANS, FULL"));
}

// A document type or typed name that would lead out of the template store names no template.
TEST_F(MappingTemplatesTest, NamesThatLeaveTheTemplateStoreAreRefused)
{
    writeTemplate("../outside.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n");
    writeTemplate("inside.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n");
    for (const char* name :
         {"../outside.csv", "..", "sub/inside.csv", "sub\\..\\inside.csv", "C:inside.csv", "ins\x01ide.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(listener::MappingTemplates::isSafeFileName(QString::fromUtf8(name)));
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(name)), -4);
    }
    EXPECT_TRUE(mapped().isEmpty());

    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("..\\..\\evil.csv"));
    registration().SaveMappingTemplate();
    EXPECT_EQ(monitoring(), QStringLiteral("Template name is not valid. Save failed"));
    EXPECT_FALSE(fs::exists(dir() / "evil.csv"));
}

TEST_F(MappingTemplatesTest, TheWriterNeedsARecordTypeAndAsksBeforeOverwriting)
{
    window->setTemplateStore(QString::fromStdString((dir() / "newstore").string()));
    registration().SaveMappingTemplate();
    EXPECT_EQ(monitoring(), QStringLiteral("No default type selected. Save failed"));
    EXPECT_FALSE(fs::exists(dir() / "newstore"));

    // Without a name the document type names the file; the missing folder is made.
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->variables().m_strDocumentType = QStringLiteral("DGSAPFULL");
    registration().SaveMappingTemplate();
    const fs::path saved = dir() / "newstore" / "DGSAPFULL.csv";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::file_size(saved),
              std::string("SOURCE, DESTINATION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n").size());

    const QString question = QStringLiteral("Do you want to overwrite the exisiting file DGSAPFULL.csv?");
    const int buttons = ui::vbYesNo + ui::vbInformation + ui::vbSystemModal;
    window->variables().m_strDefaultType = QStringLiteral("Building Notice");
    prompter().expectMsgBox(question, buttons, QStringLiteral("Overwrite file?"), ui::vbNo);
    registration().SaveMappingTemplate();
    std::ifstream first(saved);
    std::string content((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("Full Plans"), std::string::npos);

    prompter().expectMsgBox(question, buttons, QStringLiteral("Overwrite file?"), ui::vbYes);
    registration().SaveMappingTemplate();
    std::ifstream second(saved);
    content.assign((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("DEFAULT_TYPE, Building Notice\r\n"), std::string::npos);
}

// The sample templates fit the sample documents' types and the sample database.
TEST_F(MappingTemplatesTest, EverySampleTemplateLoads)
{
    const fs::path samples = sourceDir() / "listener" / "samples" / "templates";
    const struct {
        const char* name;
        int destination;
        const char* code;
        const char* recordType;
    } cases[] = {{"DGSAPFULL.csv", 1, "TC", "FULL PLANS"},
                 {"DGSAPBN.csv", 1, "TC", "FULL PLANS"},
                 {"DGPPHOUSE.csv", 2, "TP", "HOUSEHOLDER"},
                 {"DGPPFULL.csv", 2, "TP", "HOUSEHOLDER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDestination(c.destination, QString());
        window->setTemplateStore(QString::fromStdString(samples.string()));
        ASSERT_TRUE(registration().LoadControl());
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(c.name)), 0);
        EXPECT_EQ(window->CurrentApplicationCode(), QString::fromUtf8(c.code));
        EXPECT_EQ(window->variables().m_strDefaultType, QString::fromUtf8(c.recordType));
        EXPECT_GE(mapped().size(), 11);
    }
}

} // namespace
