/*
 * Exercises the launcher's older buttons, its sample data install and the helpers for disk space
 * and row output. Scripts stand in for the programs that the window starts: each writes its
 * arguments to a file, and recorded() waits for that file, returns the lines and deletes it. The
 * administrator override sets whether an installer button warns about missing rights, while the
 * message box script of the base fixture fails a test on a box that was not announced. The last
 * two suites call plain functions and need no window.
 */
#include "DiscTest.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/CdSetupUnit1.h"
#include "launcher/PageControl.h"
#include "launcher/SampleData.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/Security.h"

#include "tests/fixtures/RecordingProgram.h"
#include "tests/fixtures/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::test::DiscTest;

// Programs and the desktop's opener that record "started" and their arguments, one a line, in
// a file of the test's folder named after them.
class LegacyControlsTest : public DiscTest {
protected:
    // Starts with administrator rights, so a test meets the warnings after it turns the rights off
    // itself. The two scripts go into the folder that heads PATH.
    LegacyControlsTest()
    {
        win32::setAdministratorOverride(true);
        writeRecorder(dir() / "bin" / "xdg-open", "opened");
        writeRecorder(dir() / "bin" / "regedit.exe", "regedit");
    }
    ~LegacyControlsTest() override { win32::setAdministratorOverride(std::nullopt); }

    // A program that records "started" and its arguments in the file `record` of the test's folder.
    void writeRecorder(const fs::path& script, const std::string& record) const
    {
        quorvane::test::RecordingProgram(script, dir() / record, "echo started");
    }
    // What the program recorded, once it has; the record is removed for the next run.
    std::vector<std::string> recorded(const std::string& record) const
    {
        // Waits before removing, because the program may not have written yet; a record left
        // behind would pass for the next run's.
        std::vector<std::string> lines = quorvane::test::waitForLines(dir() / record);
        fs::remove(dir() / record);
        return lines;
    }

    // Initialised after the DiscTest base, so dir() is usable here. The test's bin folder comes
    // first, which makes the recorders win over installed programs of the same name.
    quorvane::test::ScopedEnv m_path{"PATH", (dir() / "bin").string() + ":/usr/bin:/bin"};
};

TEST_F(LegacyControlsTest, TheLegacyControlsExistHiddenWithTheirTexts)
{
    const TMainForm form;
    struct Case {
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {"InstallAtlavieButton", "&Install"},
        {"ViewReadme", "View &Readme"},
        {"Button1", "&Explore CD"},
        {"ShapeFileBDEButton", "Install &Shapefile Support (BDE)"},
        {"CheckSQLiteButton", "Check SQLite"},
        {"InstallDCOMButton", "&DCOM (95)"},
        {"InstallMDAC21Button", "MDAC 2.&1 SP2"},
        {"InstallMDAC20Button", "MDAC 2.&0 SP2"},
        {"SupportExploreButton", "&Misc"},
        {"SysUpdExploreButton", "Sys&Upd"},
        {"ExploreNT4SPButton", "NT&4 SP5"},
        {"InstallMDAC20Button2", "MDAC 2.&0 SP2"},
        {"InstallShFolderButton", "Shell &Folders 5.5"},
        {"InstallHTMLHelpUpdateButton", "&HTML Help 1.3"},
        {"InstallCommonControlsUpdateButton", "&Common Controls 4.71"},
        {"InstallDCOMButton2", "DCOM &95  1.3"},
        {"ShapeFileSupportButton2", "&BDE (for shapefile support)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(child(form, c.name)->text(), QString::fromLatin1(c.caption)) << c.name;
    EXPECT_FALSE(form.WizardPages()->isTabVisible(page(form, "StandardSheet")));
    EXPECT_FALSE(form.WizardPages()->isTabVisible(page(form, "DemoWizardDataInstall")));
    // isHidden() tells whether a child was hidden explicitly, so it works although the form itself
    // is not shown; isVisible() would be false for them either way.
    for (const char* hidden : {"InstallMDAC20Button2", "InstallShFolderButton", "InstallHTMLHelpUpdateButton",
                               "InstallCommonControlsUpdateButton", "InstallDCOMButton2", "ShapeFileSupportButton2"})
        EXPECT_TRUE(child(form, hidden)->isHidden()) << hidden;
}

TEST_F(LegacyControlsTest, FixedPathUpdatesWarnWithoutRightsAndOpenTheirInstallerWithThem)
{
    const std::string first = "You are not running under a user account with Local Administrator rights.\n";
    const std::string suggest = "It is suggested you have your 'system administrator' assign youlocal administrator "
                                "rights on this machine, at least on a temporary basis.";
    struct Case {
        const char* button;
        std::string message;
        const char* installer;
    };
    // The message is compared whole, so a change of wording in the launcher has to be repeated
    // here. The MDAC 2.0 and shell folder messages end without the suggestion that the other four
    // carry.
    const Case cases[] = {
        {"InstallAtlavieButton",
         first + "Atlavie normally requires 'local administrator' rights to install (though not to run).\n.\n"
             + suggest,
         "Atl3/Setup.exe"},
        {"InstallDCOMButton2",
         first + "System updates such as DCOM95 require local administrator rights to install (though not to run).\n.\n"
             + suggest,
         "Support/SysUpd/DCOM95.exe"},
        {"InstallMDAC20Button2",
         first
             + "System updates such as MDAC 2.0 require local administrator rights to install (though not to "
               "run).\n.\n",
         "support/system_updates/mdac/2.0/mdac20p2.exe"},
        {"InstallCommonControlsUpdateButton",
         first
             + "System updates such as Common Controls 4.71 require local administrator rights to install (though not "
               "to run).\n.\n"
             + suggest,
         "Support/SysUpd/401COMUPD.EXE"},
        {"InstallHTMLHelpUpdateButton",
         first
             + "System updates such as HTML Help 1.3 equire local administrator rights to install (though not to "
               "run).\n.\n"
             + suggest,
         "Support/SysUpd/HHUPD.EXE"},
        {"InstallShFolderButton",
         first
             + "System updates such as the shell folder update require local administrator rights to install (though "
               "not to run).\n.\n",
         "support/system_updates/os_specific/winnt4/shfolder/ShFolder.Exe"},
    };
    TMainForm form;
    win32::setAdministratorOverride(false);
    for (const Case& c : cases) {
        boxes().expect("Warning", c.message);
        child(form, c.button)->click();
    }
    win32::setAdministratorOverride(true);
    // The box script is still in force but holds no boxes now, so a warning in this pass fails the
    // test. The six installers share one record name, which works because recorded() clears it
    // each time.
    for (const Case& c : cases) {
        writeRecorder(disc() / c.installer, "installer");
        child(form, c.button)->click();
        EXPECT_EQ(recorded("installer"), std::vector<std::string>{"started"}) << c.button; // no arguments
        fs::remove(disc() / c.installer);
        child(form, c.button)->click(); // missing: nothing to see
    }
    // The BDE setup starts without a rights check.
    win32::setAdministratorOverride(false);
    writeRecorder(disc() / "support" / "bde" / "setup.exe", "bde");
    child(form, "ShapeFileSupportButton2")->click();
    EXPECT_EQ(recorded("bde"), std::vector<std::string>{"started"});
}

TEST_F(LegacyControlsTest, FolderButtonsOpenTheirFolders)
{
    fs::create_directories(disc() / "support" / "misc");
    fs::create_directories(disc() / "support" / "sysupd");
    fs::create_directories(disc() / "nt4sp5");
    TMainForm form;
    // Each button has a folder of its own, so one that opened another's would show up. The path
    // must reach the opener as a single argument, since the record has one a line.
    const std::pair<const char*, fs::path> cases[] = {
        {"SupportExploreButton", disc() / "support" / "misc"},
        {"SysUpdExploreButton", disc() / "support" / "sysupd"},
        {"ExploreNT4SPButton", disc() / "nt4sp5"},
        {"Button1", disc()},
    };
    for (const auto& [name, folder] : cases) {
        child(form, name)->click();
        EXPECT_EQ(recorded("opened"), (std::vector<std::string>{"started", folder.string()})) << name;
    }
}

TEST_F(LegacyControlsTest, TheSampleDataInstallChecksTheSpaceThenMergesAndCopies)
{
    writeRecorder(disc() / "cdsetup" / "copysamp.bat", "copysamp");
    // Asks for more than a disk is likely to have: the total alone is 2147483647 KB, just under 2
    // TiB, and a spare cluster for each of the 2147483647 files comes on top.
    const std::string huge =
        "[Misc]\nLogoPath=cdsetup\\logo.avi\n[SampleData]\nNumFiles=2147483647\nTotalFileSizeInKB=2147483647\n";
    const std::string tooLittle =
        "Atlavie setup launcher has not found enough disk space to install the sample data on the C: drive.";
    {
        writeSettings(huge);
        TMainForm form;
        boxes().expectStart("Insufficient disk space", tooLittle);
        form.InstallSampleDataButtonClick();
        EXPECT_FALSE(boxes().shown().back().text.ends_with("This is NOT recommended\n"));
        EXPECT_EQ(boxes().shown().back().type, win32::mb::OK);
    }
    {
        writeSettings(
            "[Misc]\nLogoPath=cdsetup\\logo.avi\nAllowDiskSpaceOverride=1\n[SampleData]\nNumFiles=2147483647\n"
            "TotalFileSizeInKB=2147483647\n");
        TMainForm form;
        boxes().expectStart("Insufficient disk space", tooLittle, win32::id::CANCEL);
        form.InstallSampleDataButtonClick();
        EXPECT_EQ(boxes().shown().back().type, win32::mb::OKCANCEL);
        EXPECT_TRUE(
            boxes().shown().back().text.ends_with(" Do you wish to proceed anyway ?.  This is NOT recommended\n"));
        // Cancel must stop the install before the registry merge, so regedit leaves no record.
        EXPECT_FALSE(fs::exists(dir() / "regedit"));
    }
    // No files and no data need 0 bytes, so the check passes without a box and both programs run.
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\n[SampleData]\nNumFiles=0\nTotalFileSizeInKB=0\n");
    TMainForm form;
    form.InstallSampleDataButtonClick();
    EXPECT_EQ(recorded("regedit"), (std::vector<std::string>{"started", "/s", "cdsetup\\mergeaft.reg"}));
    EXPECT_EQ(recorded("copysamp"), (std::vector<std::string>{"started", disc().string()}));
    EXPECT_TRUE(child(form, "InstallSampleDataNextButton")->isDefault());
    EXPECT_FALSE(child(form, "InstallSampleDataButton")->isDefault());

    // With regedit gone the merge cannot start: the click handler throws, yet the working folder
    // must be back where it was.
    fs::remove(dir() / "bin" / "regedit.exe");
    EXPECT_THROW(form.InstallSampleDataButtonClick(), LauncherError);
    EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
}

TEST(SampleDataTest, RequiredSpaceCountsASpareClusterPerFile)
{
    // 500000 KB is 512000000 bytes, and one file adds a spare cluster of 4096, giving 512004096.
    EXPECT_EQ(RequiredDiskSpace(1, nullptr, 500000ull * 1024, 4096), 512004096u);
    // The required figure is cut to whole megabytes and raised by one: 512004096 / 1048576 is
    // 488.3 and prints as 489, and 0 prints as 1. The available figure is just cut, so 5 Mb and 7
    // bytes print as 5.
    EXPECT_NE(InsufficientDiskSpaceText(0, 512004096, false).find("\n489 Mb is required. \n\n"), std::string::npos);
    EXPECT_EQ(InsufficientDiskSpaceText(5 * 1048576 + 7, 0, false),
              "Atlavie setup launcher has not found enough disk space to install the sample data on the C: drive.\n\n"
              "5 Mb is available. \n1 Mb is required. \n\n");
    // With sizes given, a file takes size / 4096 + 1 clusters: 4096 takes 2, 0 takes 1 and 5000
    // takes 2, together 5 clusters or 20480 bytes.
    const uint64_t sizes[] = {4096, 0, 5000};
    EXPECT_EQ(RequiredDiskSpace(1, sizes, 0, 4096), 8192u); // a whole cluster counts two
    EXPECT_EQ(RequiredDiskSpace(1, sizes + 1, 0, 4096), 4096u); // an empty file one
    EXPECT_EQ(RequiredDiskSpace(3, sizes, 999, 4096), 20480u); // the total is not used with sizes

    // Starts at 1 so that the 0 expected below shows the function wrote it.
    uint64_t required = 1, freeBytes = 0;
    EXPECT_TRUE(IsDiskSpaceSufficientForTotal("C:\\", 0, 0, &required, &freeBytes));
    EXPECT_EQ(required, 0u);
    EXPECT_GT(freeBytes, 0u);
    // The largest 64-bit total with no files, so no cluster is added that could wrap the sum round
    // to a small number.
    EXPECT_FALSE(IsDiskSpaceSufficientForTotal("C:\\", 0, ~uint64_t{0}, &required, &freeBytes));
}

TEST(RowOutputTest, PrintsNameEqualsValueAndNullForMissingValues)
{
    char name1[] = "Code", name2[] = "Note", value1[] = "TC";
    char* names[] = {name1, name2};
    char* values[] = {value1, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(PrintRowValues(2, values, names), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Code = TC\nNote = NULL\n\n");
}

} // namespace
