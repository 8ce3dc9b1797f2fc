// The main window's parts that work without the window: the stored settings over a holder of
// their own, a connection box over a bare text box, and the grid design over a bare container.
#include "listener/shell/CRegistry.h"
#include "listener/shell/ConnectionBox.h"
#include "listener/shell/GridDesign.h"
#include "listener/shell/StoredSettings.h"

#include "ShellTest.h"

#include "platform/ui/TextBox.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using listener::CRegistry;
using listener::StoredSettings;

constexpr uint32_t root = 0x80000003u;
const QString key = QStringLiteral(".DEFAULT\\SOFTWARE\\Quorvane\\PartsTest\\");

// Keeps each setting's text as loaded, notes the loads and failures, and refuses one setting.
class NotingHolder : public StoredSettings::Holder {
public:
    int ErrorHandler(const QString& label) override
    {
        failures << label + u' ' + QString::number(vb::Err().Number());
        return vb::ResumeNext;
    }
    void loadSetting(StoredSettings::Setting setting, const QString& stored) override
    {
        loaded << QString::fromUtf8(StoredSettings::name(setting));
        if (refused == setting)
            throw vb::Error(13);
        texts[setting] = stored;
    }
    QString settingText(StoredSettings::Setting setting) override { return texts[setting]; }

    std::array<QString, StoredSettings::Count> texts;
    std::optional<StoredSettings::Setting> refused;
    QStringList loaded;
    QStringList failures;
};

class MainWindowPartsTest : public shelltest::ShellTest {
protected:
    // Stores "<name> value" for every setting.
    static void storeAll()
    {
        for (int setting = 0; setting < StoredSettings::Count; ++setting)
            CRegistry().SaveRegistryValue(root, key, nameOf(setting), nameOf(setting) + QStringLiteral(" value"));
    }
    // "<none>" when the value is missing or empty.
    static QString stored(int setting)
    {
        return CRegistry().GetRegistryValue(root, key, nameOf(setting), QStringLiteral("<none>"));
    }
    static QString nameOf(int setting)
    {
        return QString::fromUtf8(StoredSettings::name(static_cast<StoredSettings::Setting>(setting)));
    }

    StoredSettings settings{root, key};
    NotingHolder holder;
};

TEST_F(MainWindowPartsTest, AStoredSettingsLoadAppliesEverySettingInOrder)
{
    storeAll();
    EXPECT_TRUE(settings.load(holder));
    QStringList all;
    for (int setting = 0; setting < StoredSettings::Count; ++setting) {
        all << nameOf(setting);
        EXPECT_EQ(holder.texts[static_cast<size_t>(setting)], nameOf(setting) + QStringLiteral(" value"));
    }
    EXPECT_EQ(holder.loaded, all);
    EXPECT_TRUE(holder.failures.isEmpty());
    EXPECT_EQ(settings.unreadable(), QString());
}

// A load ends at its first failure; the settings it never reached keep their stored values
// through the saves until they are changed, and the refused one is not kept.
TEST_F(MainWindowPartsTest, ALoadThatEndsEarlyLeavesTheLaterStoredValuesToTheSaves)
{
    storeAll();
    holder.refused = StoredSettings::DDInstalled;
    EXPECT_FALSE(settings.load(holder));
    EXPECT_EQ(holder.loaded.last(), QStringLiteral("DataDictionaryInstalled"));
    EXPECT_EQ(holder.failures, QStringList({"frmMain.LoadSettings 13"}));

    holder.texts[StoredSettings::ControlAppCode] = QStringLiteral("changed before");
    EXPECT_TRUE(settings.save(holder));
    EXPECT_EQ(stored(StoredSettings::DataServerPath), QStringLiteral("DataServerPath value"));
    EXPECT_EQ(stored(StoredSettings::DDInstalled), QStringLiteral("<none>"));
    for (const auto kept : {StoredSettings::DDConnection, StoredSettings::PlanningAppCode,
                            StoredSettings::TruncateStrings, StoredSettings::Destination})
        EXPECT_EQ(stored(kept), nameOf(kept) + QStringLiteral(" value")) << nameOf(kept).toStdString();
    EXPECT_EQ(stored(StoredSettings::ControlAppCode), QStringLiteral("changed before"));

    // A setting changed after the load is saved, and from then on like any other.
    holder.texts[StoredSettings::PlanningAppCode] = QStringLiteral("P2");
    EXPECT_TRUE(settings.save(holder));
    EXPECT_EQ(stored(StoredSettings::PlanningAppCode), QStringLiteral("P2"));
    EXPECT_EQ(stored(StoredSettings::Destination), QStringLiteral("DestinationDatabase value"));
    holder.texts[StoredSettings::PlanningAppCode] = QString();
    EXPECT_TRUE(settings.save(holder));
    EXPECT_EQ(stored(StoredSettings::PlanningAppCode), QStringLiteral("<none>"));
}

// A store that cannot be read: nothing shown is saved over it until the user changes it.
TEST_F(MainWindowPartsTest, SettingsKeptAsStoredAreSavedOnlyOnceChanged)
{
    storeAll();
    settings.keepAllStored(holder);
    EXPECT_TRUE(settings.save(holder));
    for (int setting = 0; setting < StoredSettings::Count; ++setting)
        EXPECT_EQ(stored(setting), nameOf(setting) + QStringLiteral(" value"));
    holder.texts[StoredSettings::TemplateStore] = QStringLiteral("C:\\Templates");
    EXPECT_TRUE(settings.save(holder));
    EXPECT_EQ(stored(StoredSettings::TemplateStore), QStringLiteral("C:\\Templates"));
    EXPECT_EQ(stored(StoredSettings::ProgramMode), QStringLiteral("ProgramMode value"));
}

TEST_F(MainWindowPartsTest, AConnectionBoxShowsThePasswordMaskedAndGivesTheStoredOneBack)
{
    ui::TextBox text(QStringLiteral("txtConnectionString"), nullptr);
    listener::ConnectionBox box(text);
    const QString connection = QStringLiteral("Provider=Q;Data Source=C:\\Data\\first.db;Password=secret");
    box.show(connection);
    EXPECT_FALSE(text.Text().contains(QStringLiteral("secret")));
    EXPECT_TRUE(text.Text().contains(QStringLiteral("****")));
    EXPECT_EQ(box.connection(), connection);
    if (auto* line = qobject_cast<QLineEdit*>(&text.editor())) {
        EXPECT_EQ(line->cursorPosition(), 0);
    }

    const struct {
        const char* typed;
        const char* meant;
    } cases[] = {
        // Another file, the password left masked: the stored password.
        {"Provider=Q;Data Source=C:\\Data\\second.db;Password=****",
         "Provider=Q;Data Source=C:\\Data\\second.db;Password=secret;"},
        // A new password, or none: as typed.
        {"Provider=Q;Data Source=C:\\Data\\first.db;Password=other",
         "Provider=Q;Data Source=C:\\Data\\first.db;Password=other"},
        {"Provider=Q", "Provider=Q"},
    };
    for (const auto& c : cases) {
        text.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(box.connection(), QString::fromUtf8(c.meant)) << c.typed;
    }
}

// Labels are made after the controls, name the control they stand for, and take their cells.
TEST_F(MainWindowPartsTest, AGridDesignPlacesTheControlsAndMakesTheLabels)
{
    QWidget container;
    auto* field = new QLineEdit(&container);
    field->setObjectName(QStringLiteral("txtField"));
    auto* button = new QPushButton(&container);
    button->setObjectName(QStringLiteral("cmdButton"));
    static constexpr listener::GridPlacement design[] = {
        {"txtField", nullptr, nullptr, 0, 1, 1, 2},
        {"cmdButton", nullptr, nullptr, 1, 2, 1, 1},
        {"cmdMissing", nullptr, nullptr, 2, 0, 1, 1},
        {"lblField", "&Field name:", "txtField", 0, 0, 1, 1},
    };
    auto* grid = new QGridLayout(&container);
    listener::layOutGrid(container, *grid, design, {1, 3});

    auto* label = listener::designedChild<QLabel>(container, "lblField");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("&Field name:"));
    EXPECT_EQ(label->buddy(), field);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Field name:"));
    EXPECT_EQ(container.children().last(), label);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), label);
    EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), field);
    EXPECT_EQ(grid->itemAtPosition(1, 2)->widget(), button);
    EXPECT_EQ(grid->itemAtPosition(2, 0), nullptr);
    EXPECT_EQ(grid->columnStretch(1), 1);
    EXPECT_EQ(grid->rowStretch(3), 1);
    EXPECT_EQ(grid->rowStretch(0), 0);
}

} // namespace
