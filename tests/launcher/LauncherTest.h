#pragma once
#include "tests/fixtures/IsolatedTest.h"

#include "platform/win32/WindowHooks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::test {

// Message boxes answered from a script: each box must be the next one expected (caption and
// text), anything else fails the test; boxes left unshown fail it at the end.
class ScriptedBoxes {
public:
    struct Box {
        std::string caption;
        std::string text;
        win32::UINT type = 0;
    };

    ScriptedBoxes();
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void expect(std::string caption, std::string text, int answer = 1);
    // A box whose text begins with `textStart`.
    void expectStart(std::string caption, std::string textStart, int answer = 1);
    const std::vector<Box>& shown() const { return m_shown; }

private:
    struct Expected {
        Box box;
        int answer;
        bool startOnly = false;
    };
    std::vector<Expected> m_expected;
    std::vector<Box> m_shown;
    win32::MessageBoxHook m_previous;
};

// Base fixture of the launcher's tests: an isolated test with a GUI application (offscreen)
// and scripted message boxes.
class LauncherTest : public IsolatedTest {
protected:
    LauncherTest();

    ScriptedBoxes& boxes() { return m_boxes; }

    static void writeFile(const std::filesystem::path& path, const std::string& text);
    static void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

private:
    ScriptedBoxes m_boxes;
};

} // namespace quorvane::test
