/*
 * Lays out a small launcher disc in the test's own folder and gives tests the helpers to change
 * it: settings, versioned program files, a registry value and a lookup of widgets by name. The
 * program folder points at the disc while the current folder is set to another place. Code that
 * looks up a relative path without first going to the program folder therefore misses the disc's
 * files.
 */
#pragma once
#include "LauncherTest.h"

#include "launcher/CdSetupUnit1.h"
#include "launcher/samples/AviBuilder.h"
#include "launcher/samples/PeImage.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SystemInfo.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <string>

namespace quorvane::test {

namespace fs = std::filesystem;
using samples::AviBuilder;
using samples::AviFrame;
using samples::AviOptions;
using samples::PeImage;
using samples::PeImageOptions;

inline const char* const kPages[] = {"welcome.htm", "instatl.htm", "finish.htm", "sysupd.htm"};

// A disc in the test's folder: the pages, the icon and a logo clip, with the program folder
// pointed at it.
class DiscTest : public LauncherTest {
protected:
    // By the time this body runs the base class has supplied dir() and m_program has pointed the
    // program folder at the disc.
    DiscTest()
    {
        // Each page's body is its own file name, so a test can tell which page is shown.
        for (const char* page : kPages)
            writeFile(disc() / "cdsetup" / page, std::string("<html><body>") + page + "</body></html>");
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        // QImage::save does not create folders, so the folder must exist before the icon is
        // written.
        fs::create_directories(disc() / "cdsetup");
        icon.save(QString::fromStdString((disc() / "cdsetup" / "cdsetup.ico").string()), "ICO");
        AviOptions clip;
        clip.compression = 1;
        clip.palette = {0x000000, 0x336699};
        writeBytes(disc() / "cdsetup" / "logo.avi",
                   AviBuilder::build(clip, {{AviBuilder::encodeRle8(std::vector<uint8_t>(8, 1), 4, 2), "00dc"}}));
        writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\n");
        fs::create_directories(dir() / "elsewhere");
        fs::current_path(dir() / "elsewhere");
    }

    fs::path disc() const { return dir() / "disc"; }
    void writeSettings(const std::string& text) { writeFile(disc() / "cdsetup" / "cdsetup.ini", text); }

    // A program file with the version a.b.c.d at a Windows path.
    static void writeVersion(const std::string& windowsPath, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        PeImageOptions options;
        // Two 16-bit parts go into each 32-bit word, the first in the upper half: 2.0.2600.0 gives
        // 0x00020000 and 0x0A280000. Widening to uint32_t first keeps the shift out of signed int.
        options.fileVersionMS = uint32_t{a} << 16 | b;
        options.fileVersionLS = uint32_t{c} << 16 | d;
        const fs::path file = win32::nativePath(windowsPath);
        fs::create_directories(file.parent_path());
        PeImage::write(file, PeImage::build(options));
    }
    static std::string system(const std::string& name) { return win32::systemFolder() + "\\" + name; }

    // Returns void because ASSERT_EQ needs it. A failed assertion leaves this helper only, not the
    // calling test.
    static void writeCommonFilesDir(const std::string& folder)
    {
        win32::HKEY key{};
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                         nullptr, 0, win32::access::KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        // The size counts the terminating null, which belongs to the data of a REG_SZ value.
        win32::RegSetValueExA(key, "CommonFilesDir", 0, win32::regtype::REG_SZ,
                              reinterpret_cast<const win32::BYTE*>(folder.c_str()),
                              static_cast<win32::DWORD>(folder.size() + 1));
        win32::RegCloseKey(key);
    }

    // Searches the form's children at any depth. A missing or differently typed widget is recorded
    // as a failure, but the test goes on and gets null, so a caller must check before using the
    // result.
    template <class T = QPushButton>
    static T* child(const QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            ADD_FAILURE() << "no " << name;
        return found;
    }
    static QWidget* page(const TMainForm& form, const char* name) { return child<QWidget>(form, name); }

    // Holds the program folder on the disc for the fixture's lifetime; as a member it is destroyed
    // before the base class that owns dir().
    win32::ScopedProgramFolder m_program{(dir() / "disc").string()};
};

} // namespace quorvane::test
