/*
 * Scripts the launcher's message boxes and gives its tests a Qt application. ScriptedBoxes
 * installs a hook that takes each box, records it and compares it with the front of a queue, which
 * the expect calls must therefore fill before the box comes up. LauncherTest creates the
 * application on first use, and its static helpers write files for the tests, making the parent
 * folders first.
 */
#include "LauncherTest.h"

#include <QApplication>

#include <fstream>

namespace quorvane::test {

namespace {

QApplication& application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "launcher_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace

ScriptedBoxes::ScriptedBoxes()
{
    m_previous = win32::setMessageBoxHook([this](win32::HWND, const char* text, const char* caption, win32::UINT type) {
        const Box box{caption ? caption : "", text ? text : "", type};
        m_shown.push_back(box);
        // A box beyond the script is already in m_shown by now; it fails the test and is answered
        // with 0.
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected box \"" << box.caption << "\": " << box.text;
            return 0;
        }
        // Copied, because the erase below destroys the front element that a reference would name.
        const Expected next = m_expected.front();
        m_expected.erase(m_expected.begin());
        EXPECT_EQ(box.caption, next.box.caption);
        if (next.startOnly)
            EXPECT_EQ(box.text.substr(0, next.box.text.size()), next.box.text);
        else
            EXPECT_EQ(box.text, next.box.text);
        return next.answer;
    });
}

ScriptedBoxes::~ScriptedBoxes()
{
    // The hook holds this object's address, so it must be gone before the members are.
    win32::setMessageBoxHook(std::move(m_previous));
    for (const Expected& left : m_expected)
        ADD_FAILURE() << "box not shown \"" << left.box.caption << "\": " << left.box.text;
}

void ScriptedBoxes::expect(std::string caption, std::string text, int answer)
{
    m_expected.push_back({Box{std::move(caption), std::move(text), 0}, answer});
}

void ScriptedBoxes::expectStart(std::string caption, std::string textStart, int answer)
{
    m_expected.push_back({Box{std::move(caption), std::move(textStart), 0}, answer, true});
}

LauncherTest::LauncherTest()
{
    application();
}

void LauncherTest::writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void LauncherTest::writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace quorvane::test
