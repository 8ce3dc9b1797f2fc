// The templates tab: the store folder, the template list, the column list and the record types.
#include "MainWindowTest.h"

#include "listener/registration/frmBuildMapping.h"

#include "platform/com/MemberTable.h"
#include "platform/com/Object.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using listener::frmBuildMapping;
using listener::frmMain;

// A received document as ZuduZuru hands it over: its type name and its text.
class HeldDocument : public com::Object {
public:
    HeldDocument(QString type, QString xml) : m_type(std::move(type)), m_xml(std::move(xml)) { }
    QString typeName() const override { return QStringLiteral("HeldDocument"); }
    const com::MemberTable& members() const override
    {
        static const com::MemberTable table =
            com::Members<HeldDocument>()
                .get("DocumentType", [](HeldDocument& d, com::Args) { return vb::Variant(d.m_type); })
                .get("XmlText", [](HeldDocument& d, com::Args) { return vb::Variant(d.m_xml); });
        return table;
    }

private:
    QString m_type;
    QString m_xml;
};

class TemplatesTabTest : public shelltest::MainWindowTest {
protected:
    QString makeFolder(const char* name, std::initializer_list<const char*> files) const
    {
        const std::filesystem::path folder = dir() / name;
        std::filesystem::create_directories(folder);
        for (const char* file : files)
            std::ofstream(folder / file) << "x";
        return QString::fromStdString(folder.string());
    }

    QStringList listed() const
    {
        QStringList names;
        for (int index = 0; index < window->fleTemplates()->ListCount(); ++index)
            names << window->fleTemplates()->List(index);
        return names;
    }
};

// Each destination lists its own document types' templates; hidden files never show.
TEST_F(TemplatesTabTest, TheTemplateListShowsTheDestinationsTemplates)
{
    const QString folder = makeFolder("templates",
                                      {"DGSAPFullPlans.csv", "dgsapBN.CSV", "DGSA.csv", "DGPPHouseholder.csv",
                                       ".DGPPHidden.csv", "DGPP.txt", "Other.csv"});
    window->setTemplateStore(folder);
    window->TemplateStore();
    EXPECT_EQ(listed(),
              QStringList({"DGPPHouseholder.csv", "DGSA.csv", "dgsapBN.CSV", "DGSAPFullPlans.csv", "Other.csv"}));

    const struct {
        int32_t destination;
        QStringList templates;
    } cases[] = {
        {1, {"dgsapBN.CSV", "DGSAPFullPlans.csv"}},
        {2, {"DGPPHouseholder.csv"}},
    };
    for (const auto& c : cases) {
        window->setDestinationDatabase(c.destination);
        EXPECT_EQ(listed(), c.templates) << c.destination;
    }
}

TEST_F(TemplatesTabTest, ClickingATemplateLoadsItsColumnsAndMapping)
{
    window->setTemplateStore(makeFolder("templates", {"DGSAPFullPlans.csv", "DGSAPBN.csv"}));
    window->TemplateStore();
    window->fleTemplates()->setListIndex(1);
    EXPECT_EQ(window->txtTemplateName()->Text(), QStringLiteral("DGSAPFullPlans.csv"));
    EXPECT_EQ(window->variables().m_strDocumentType, QStringLiteral("DGSAPFullPlans"));
    EXPECT_EQ(calls, QStringList({"LoadControl", "LoadMapping DGSAPFullPlans.csv"}));

    // No entry chosen: nothing happens.
    calls.clear();
    window->fleTemplates()->setListIndex(-1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(window->txtTemplateName()->Text(), QStringLiteral("DGSAPFullPlans.csv"));
}

// Getting the focus lists the folder again; leaving the store box compares it with the stored
// folder and points the list at the stored folder again.
TEST_F(TemplatesTabTest, TheStoreBoxRefreshesTheListAndFlagsAnotherFolder)
{
    const QString stored = makeFolder("stored", {"DGSAPOne.csv"});
    const QString other = makeFolder("other", {"DGSAPTwo.csv"});
    window->setTemplateStore(stored);
    window->TemplateStore();
    makeFolder("stored", {"DGSAPThree.csv"});
    emit window->txtApplicationStore()->GotFocus();
    EXPECT_EQ(listed(), QStringList({"DGSAPOne.csv", "DGSAPThree.csv"}));
    makeFolder("stored", {"DGSAPFour.csv"});
    emit window->fleTemplates()->GotFocus();
    EXPECT_EQ(listed(), QStringList({"DGSAPFour.csv", "DGSAPOne.csv", "DGSAPThree.csv"}));

    window->txtApplicationStore()->setText(stored.toUpper());
    emit window->txtApplicationStore()->LostFocus();
    EXPECT_FALSE(window->IsDirty());

    window->SetTemplateStore(other);
    EXPECT_EQ(listed(), QStringList({"DGSAPTwo.csv"}));
    emit window->txtApplicationStore()->LostFocus();
    EXPECT_TRUE(window->IsDirty());
    EXPECT_EQ(window->fleTemplates()->Path(), stored);
    EXPECT_EQ(window->TemplateStore(), stored);
}

// The stored folder's list follows the folder by itself, keeping its selection; reading the
// setting (as every line of the registration log does) neither reads the folder nor moves the
// list.
TEST_F(TemplatesTabTest, TheListFollowsTheStoredFolderAndReadingTheSettingLeavesItAlone)
{
    const QString stored = makeFolder("stored", {"DGSAPOne.csv"});
    const QString other = makeFolder("other", {"DGSAPTwo.csv"});
    window->setTemplateStore(stored);
    EXPECT_EQ(listed(), QStringList({"DGSAPOne.csv"}));
    window->fleTemplates()->setListIndex(0);
    makeFolder("stored", {"DGSAPThree.csv"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return listed().size() == 2; }, 10000));
    EXPECT_EQ(listed(), QStringList({"DGSAPOne.csv", "DGSAPThree.csv"}));
    EXPECT_EQ(window->fleTemplates()->FileName(), QStringLiteral("DGSAPOne.csv"));

    window->SetTemplateStore(other);
    EXPECT_EQ(window->TemplateStore(), stored);
    EXPECT_EQ(listed(), QStringList({"DGSAPTwo.csv"}));
}

// The folder dialog fills the box when a folder was chosen, or when the box is empty; the
// folder is stored only when the settings are next applied.
TEST_F(TemplatesTabTest, TheFolderDialogFillsTheBoxWhenAFolderIsChosen)
{
    const QString chosen = makeFolder("chosen", {});
    const struct {
        QString before;
        bool choose;
        QString after;
    } cases[] = {
        {QString(), false, QString()},
        {QStringLiteral("/kept"), false, QStringLiteral("/kept")},
        {QStringLiteral("/kept"), true, chosen},
        {QString(), true, chosen},
    };
    for (const auto& c : cases) {
        window->txtApplicationStore()->setText(c.before);
        modals().expect(QStringLiteral("SHBrowseForFolder"), [&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Select Templates Folder"));
            EXPECT_EQ(form.parentWidget(), window.get());
            auto* dialog = form.findChild<QFileDialog*>();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
            if (!c.choose) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(chosen + u'/');
            // The file dialog hides its accept; the person's OK goes through the dialog's.
            static_cast<QDialog*>(dialog)->accept();
        });
        window->imgFiles()->click();
        EXPECT_EQ(window->txtApplicationStore()->Text(), c.after) << c.before.toStdString() << " " << c.choose;
        EXPECT_EQ(window->TemplateStore(), QString());
    }
}

// Ticks are the template's and the mapping builder's: whatever the user does to one is undone.
TEST_F(TemplatesTabTest, TheUsersTicksAreUndone)
{
    for (const bool ticked : {false, true}) {
        window->lstControl()->Clear();
        ui::ListItem* row = window->lstControl()->add(QStringLiteral("K"), QStringLiteral("APPNO"));
        row->setChecked(ticked);
        row->setCheckState(0, ticked ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(row->Checked(), ticked);
        EXPECT_EQ(row->checkState(0), ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// A record-type node chooses the record type; an application node does nothing, even when the
// application's name holds "_C" itself.
TEST_F(TemplatesTabTest, OnlyARecordTypeNodeChoosesTheRecordType)
{
    frmMain real;
    ui::TreeView* tree = real.tvwDefaults();
    tree->add(QString(), ui::tvwLast, QStringLiteral("Building_Control_P"), QStringLiteral("Building_Control"));
    tree->add(QStringLiteral("Building_Control_P"), ui::tvwChild, QStringLiteral("Full Plans_C"),
              QStringLiteral("Full Plans"));
    for (const char* key : {"Building_Control_P", "Full Plans_C"}) {
        ui::Node* node = tree->node(QString::fromUtf8(key));
        tree->setSelectedItem(node);
        emit tree->itemClicked(node, 0);
    }
    EXPECT_EQ(real.variables().m_strDefaultType, QStringLiteral("Full Plans"));
    EXPECT_EQ(tree->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 2);
    EXPECT_EQ(tree->node(QStringLiteral("Building_Control_P"))->Image().toInt(), 0);

    // The click reaches document registration's handler.
    ui::Node* node = window->tvwDefaults()->add(QString(), ui::tvwLast, QStringLiteral("X_C"), QStringLiteral("X"));
    emit window->tvwDefaults()->itemClicked(node, 0);
    EXPECT_EQ(calls, QStringList({"tvwDefaults_Click"}));
}

// In Configure mode a double click anywhere in the column list opens the mapping builder on
// the held document, one builder at a time.
TEST_F(TemplatesTabTest, DoubleClickingTheColumnsOpensOneMappingBuilderInConfigureMode)
{
    installListener();
    window->setProgramMode(3);
    ASSERT_EQ(window->ProgramMode(), 3);
    const auto document = std::make_shared<HeldDocument>(QStringLiteral("DGSAPFULL"),
                                                         QStringLiteral("<DGSAPFULL><APPNO>7</APPNO></DGSAPFULL>"));
    window->variables().m_objDGXML = vb::Variant(document);
    window->variables().m_strDocumentType = QStringLiteral("dgsap");
    const auto builders = [&] {
        QList<frmBuildMapping*> loaded;
        for (frmBuildMapping* builder : window->findChildren<frmBuildMapping*>())
            if (builder->isLoaded())
                loaded << builder;
        return loaded;
    };

    for (int click = 0; click < 2; ++click)
        QTest::mouseDClick(window->lstControl()->viewport(), Qt::LeftButton);
    ASSERT_EQ(builders().size(), 1);
    frmBuildMapping* builder = builders().front();
    EXPECT_TRUE(builder->isVisible());
    EXPECT_EQ(com::objectOf(builder->XMLObject()), document);
    EXPECT_EQ(window->MappingFormLoaded(), -1);

    // Closed, it lets a new one open.
    builder->Unload();
    EXPECT_EQ(window->MappingFormLoaded(), 0);
    window->lstControl_DblClick();
    EXPECT_EQ(builders().size(), 1);
    EXPECT_EQ(window->MappingFormLoaded(), -1);
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

TEST_F(TemplatesTabTest, DoubleClickingTheColumnsOpensNothingOtherwise)
{
    installListener();
    const auto planning = std::make_shared<HeldDocument>(QStringLiteral("DGPPHOUSE"), QStringLiteral("<DGPPHOUSE/>"));
    const struct {
        const char* name;
        int32_t mode;
        bool held;
        const char* documentType;
        const char* status;
        bool stillHeld;
    } cases[] = {
        // Nothing received yet.
        {"no document", 3, false, "", "before", false},
        // Outside Configure mode the user is sent to the mode options.
        {"Auto Register", 2, true, "", "Please choose configure mode", true},
        // A template of another type: the document is let go.
        {"another type", 3, true, "DGSAPFULL", "before", false},
    };
    for (const auto& c : cases) {
        window->setProgramMode(c.mode);
        window->variables().m_objDGXML = c.held ? vb::Variant(planning) : vb::Variant::nothing();
        window->variables().m_strDocumentType = QString::fromUtf8(c.documentType);
        window->tabOptions()->setSelectedIndex(3);
        window->stbStatusBar()->panel(QStringLiteral("monitoring"))->setText(QStringLiteral("before"));

        QTest::mouseDClick(window->lstControl()->viewport(), Qt::LeftButton);
        EXPECT_EQ(monitoring(), QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(window->tabOptions()->selectedIndex(), c.mode == 3 ? 3 : 1) << c.name;
        EXPECT_EQ(!window->variables().m_objDGXML.isNothing(), c.stillHeld) << c.name;
        EXPECT_EQ(window->MappingFormLoaded(), 0) << c.name;
        EXPECT_TRUE(window->findChildren<frmBuildMapping*>().isEmpty()) << c.name;
    }
}

} // namespace
