/*
 * Tests the About box: its texts and button sizes, the ways to close it, the registry reader
 * GetKeyValue, and the System Info button that starts an outside program. The fixture writes the
 * registry values that point to that program and makes small programs that leave a marker file, so
 * a test can tell which one was started. The path registered for the program is tried before the
 * folder registered for it, and a message box appears when neither leads to a program.
 */
#include "listener/shell/frmAbout.h"

#include "ShellTest.h"
#include "tests/fixtures/RecordingProgram.h"

#include "platform/ui/Application.h"
#include "platform/ui/VbConstants.h"
#include "platform/win32/Registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using listener::frmAbout;

class FrmAboutTest : public shelltest::ShellTest {
protected:
    // Writes one value below HKEY_LOCAL_MACHINE in this test's registry store.
    static void writeValue(const QString& path, const char* name, win32::DWORD type, const std::vector<uint8_t>& data)
    {
        win32::HKEY key{};
        // A failed assertion here returns from this helper only; the calling test carries on
        // without the value.
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, path.toStdString().c_str(), 0, nullptr, 0,
                                         win32::access::KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        ASSERT_EQ(win32::RegSetValueExA(key, name, 0, type, data.data(), static_cast<win32::DWORD>(data.size())), 0);
        win32::RegCloseKey(key);
    }
    static void writeText(const QString& path, const char* name, const std::string& text)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // Adds the closing null that REG_SZ text normally has. The "Unterminated" case calls
        // writeValue directly to do without it.
        bytes.push_back(0);
        writeValue(path, name, win32::regtype::REG_SZ, bytes);
    }

    // A program that leaves "<its path>.ran" behind when it runs.
    std::filesystem::path makeProgram(const std::filesystem::path& path) const
    {
        // The marker name must stay the same as the one ran waits for.
        quorvane::test::RecordingProgram(path, path.string() + ".ran");
        return path;
    }

    // Whether the program left its mark; it runs on its own, so it is given time to.
    static bool ran(const std::filesystem::path& program)
    {
        return quorvane::test::waitForFile(program.string() + ".ran", std::chrono::seconds(20));
    }

    // Called before each action that should bring up the box, once per attempt, since the
    // expectation has to be in place when the box opens.
    void expectUnavailable()
    {
        prompter().expectMsgBox(frmAbout::UnavailableText, ui::vbOKOnly, ui::Application::programName(), ui::vbOK);
    }
};

TEST_F(FrmAboutTest, LoadShowsTheProgramsTitleAndVersion)
{
    frmAbout about;
    about.Load();
    EXPECT_EQ(about.Caption(), QStringLiteral("About Portvigil"));
    EXPECT_EQ(about.lblTitle()->text(), QStringLiteral("Portvigil"));
    EXPECT_EQ(about.lblVersion()->text(), QStringLiteral("Version 1.1.7"));
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("lblDescription"))->text(), QStringLiteral("App Description"));
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("lblDisclaimer"))->text(), QStringLiteral("Warning: ..."));
    EXPECT_EQ(about.cmdSysInfo()->text(), QStringLiteral("&System Info..."));
    // Each button shows its whole caption, inside the box.
    for (QPushButton* button : {about.cmdSysInfo(), find<QPushButton>(about, QStringLiteral("cmdOK"))}) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        EXPECT_TRUE(about.rect().contains(button->geometry())) << button->objectName().toStdString();
    }
}

TEST_F(FrmAboutTest, OkEnterAndEscAllCloseTheBox)
{
    const std::function<void(frmAbout&)> closers[] = {
        [](frmAbout& box) { box.cmdOK()->click(); },
        [](frmAbout& box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](frmAbout& box) { QTest::keyClick(&box, Qt::Key_Escape); },
    };
    for (const auto& close : closers) {
        frmAbout about;
        // Set up before ShowModal, which returns only once the box has closed; the closer
        // therefore has to run from inside that call. It is handed a ui::Form, hence the cast to
        // reach cmdOK.
        modals().expect(QStringLiteral("frmAbout"), [&](ui::Form& form) { close(static_cast<frmAbout&>(form)); });
        about.ShowModal();
        EXPECT_FALSE(about.isLoaded());
    }
}

TEST_F(FrmAboutTest, KeyValuesGiveTextNumbersOrNothing)
{
    const QString key = QStringLiteral("SOFTWARE\\Quorvane\\AboutTest");
    writeText(key, "Text", "C:\\Tools\\info.exe");
    writeValue(key, "Unterminated", win32::regtype::REG_SZ, {'a', 'b', 'c'});
    // The bytes are stored lowest first, so they make 0x0A0B0C0D, which is 168496141 in decimal.
    // Reading them in the wrong order would give another number, which the "Small" value alone
    // would show less plainly.
    writeValue(key, "Number", win32::regtype::REG_DWORD, {0x0D, 0x0C, 0x0B, 0x0A});
    writeValue(key, "Small", win32::regtype::REG_DWORD, {5, 0, 0, 0});
    writeValue(key, "Binary", 3 /* REG_BINARY */, {1, 2, 3});
    writeValue(key, "Long", win32::regtype::REG_SZ, std::vector<uint8_t>(2000, 'x'));

    // There are three outcomes: found with its text, found but of a type that is not converted, so
    // the text is left alone, and not found or too long, where the text is emptied.
    struct Case {
        const char* name;
        bool found;
        QString text; // from "before"
    } cases[] = {
        {"Text", true, QStringLiteral("C:\\Tools\\info.exe")},
        {"Unterminated", true, QStringLiteral("abc")},
        {"Number", true, QStringLiteral("168496141")},
        {"Small", true, QStringLiteral("5")},
        {"Binary", true, QStringLiteral("before")}, // other types leave the text as it was
        {"Long", false, QString()}, // longer than the buffer
        {"Missing", false, QString()},
    };
    for (const Case& c : cases) {
        // Starts from a known word each round, so that text left untouched can be told from text
        // that was cleared.
        QString text = QStringLiteral("before");
        EXPECT_EQ(frmAbout::GetKeyValue(win32::HKEY_LOCAL_MACHINE, key, QString::fromUtf8(c.name), text), c.found)
            << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    // A missing key acts like a missing value: false, with the text emptied.
    QString text = QStringLiteral("before");
    EXPECT_FALSE(frmAbout::GetKeyValue(win32::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Nowhere"),
                                       QStringLiteral("Text"), text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(FrmAboutTest, WithoutARegisteredProgramTheButtonSaysItIsUnavailable)
{
    frmAbout about;
    about.Show();
    expectUnavailable();
    about.cmdSysInfo()->click();

    // A folder without the program in it, and a path that names no program.
    writeText(frmAbout::SysInfoLocationKey, "MSINFO", (dir() / "empty").string());
    // The folder exists but holds nothing, so the location value is good and only the program is
    // absent.
    std::filesystem::create_directories(dir() / "empty");
    expectUnavailable();
    about.StartSysInfo();

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // start is tried. The location value still names the empty folder, so neither route finds a
    // program.
    std::ofstream(dir() / "notes.txt") << "not a program\n";
    writeText(frmAbout::SysInfoPathKey, "PATH", (dir() / "notes.txt").string());
    expectUnavailable();
    about.StartSysInfo();
}

TEST_F(FrmAboutTest, TheRegisteredProgramIsStarted)
{
    // Its path comes first ...
    const auto program = makeProgram(dir() / "tools" / "system info");
    // The file name has a space in it, so the start also shows that the path is not split there.
    writeText(frmAbout::SysInfoPathKey, "PATH", program.string());
    // The location value holds only the folder; MSINFO32.EXE is the file name looked for inside
    // it. Both programs are registered at once so that the first start has a choice to make.
    const auto other = makeProgram(dir() / "location" / "MSINFO32.EXE");
    writeText(frmAbout::SysInfoLocationKey, "MSINFO", (dir() / "location").string());
    frmAbout about;
    about.StartSysInfo();
    EXPECT_TRUE(ran(program));
    // Looked at only after the first program has left its mark, when the start has surely
    // happened.
    EXPECT_FALSE(std::filesystem::exists(other.string() + ".ran"));

    // ... then the folder that holds it.
    win32::RegDeleteKeyA(win32::HKEY_LOCAL_MACHINE, frmAbout::SysInfoPathKey.toStdString().c_str());
    about.StartSysInfo();
    EXPECT_TRUE(ran(other));
}

} // namespace
