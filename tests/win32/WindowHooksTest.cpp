/*
 * Checks that message box and focus calls answer 0 and null without hooks, and the hooks' own
 * values once installed.
 */
#include "platform/win32/WindowHooks.h"

#include <gtest/gtest.h>

#include <string>

using namespace win32;

TEST(WindowHooksTest, HeadlessAnswersAndInstalledHooks)
{
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0), 0);
    EXPECT_EQ(GetFocus(), nullptr);

    std::string shown;
    setMessageBoxHook([&](HWND, const char* text, const char* caption, UINT type) {
        shown = std::string(caption) + ":" + text + ":" + std::to_string(type);
        return 6;
    });
    auto* window = reinterpret_cast<HWND>(0x1234);
    setFocusHook([window] { return window; });
    EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Setup", 4), 6);
    EXPECT_EQ(shown, "Setup:Sure?:4");
    EXPECT_EQ(GetFocus(), window);

    // The message box hook refers to the local string shown, so it must be removed before this
    // test returns.
    setMessageBoxHook({});
    setFocusHook({});
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0), 0);
    EXPECT_EQ(GetFocus(), nullptr);
}
