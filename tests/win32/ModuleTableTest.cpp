/*
 * Checks a table that maps module paths to handles and procedure names to functions. Built-in
 * modules are found without registration, registered ones can be added or hide them, and a handle
 * stays usable until it is freed.
 */
#include "platform/win32/ModuleTable.h"

#include "platform/win32/LastError.h"
#include "platform/win32/SpecialFolders.h"

#include "tests/fixtures/IsolatedTest.h"

namespace {

using namespace win32;
using quorvane::test::ScopedEnv;

int answerSeven()
{
    return 7;
}

class ModuleTableTest : public quorvane::test::IsolatedTest {
protected:
    // The built-in module answers to its bare name or to its path in this folder, in any letter
    // case.
    ScopedEnv m_system{"QUORVANE_SYSTEM_FOLDER", "C:\\WIN\\sys"};
};

TEST_F(ModuleTableTest, TheShellFolderModuleIsFoundInTheSystemFolderOnly)
{
    for (const char* path : {"SHFolder.dll", "shfolder.DLL", "C:\\WIN\\sys\\SHFOLDER.dll"}) {
        SCOPED_TRACE(path);
        HMODULE module = LoadLibraryA(path);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(GetProcAddress(module, "SHGetFolderPathW"), toProc(&SHGetFolderPathW));
        EXPECT_EQ(GetProcAddress(module, "SHGetFolderPathA"), toProc(&SHGetFolderPathA));
        // Procedure names, unlike module names, must match in case.
        EXPECT_EQ(GetProcAddress(module, "shgetfolderpatha"), nullptr);
        EXPECT_EQ(GetLastError(), 127u);
        EXPECT_TRUE(FreeLibrary(module));
    }
    EXPECT_EQ(LoadLibraryA("C:\\Program\\SHFolder.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModuleTableTest, RegisteredModulesAreCountedAndHideBuiltInOnes)
{
    registerModule("C:\\Program\\SHFolder.dll", {{"Seven", toProc(&answerSeven)}});
    HMODULE module = LoadLibraryA("c:\\program\\shfolder.dll");
    ASSERT_NE(module, nullptr);
    // Loaded under a lowercase path and counted under the registered spelling: both reach the same
    // entry.
    EXPECT_EQ(moduleLoadCount("C:\\Program\\SHFolder.dll"), 1);
    // toProc drops the signature, so the cast has to restore the exact type of answerSeven before
    // the call.
    EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(module, "Seven"))(), 7);

    // A registration under the built-in's name hides it until it is removed.
    registerModule("SHFolder.dll", {});
    // The hiding module exports nothing, so a pointer here would mean that the lookup had fallen
    // through to the built-in.
    EXPECT_EQ(GetProcAddress(LoadLibraryA("SHFolder.dll"), "SHGetFolderPathW"), nullptr);
    EXPECT_TRUE(unregisterModule("SHFolder.dll"));
    EXPECT_NE(GetProcAddress(LoadLibraryA("SHFolder.dll"), "SHGetFolderPathW"), nullptr);

    EXPECT_TRUE(unregisterModule("C:\\Program\\SHFolder.dll"));
    EXPECT_FALSE(unregisterModule("C:\\Program\\SHFolder.dll"));
    // The handle outlives its registration.
    EXPECT_TRUE(FreeLibrary(module));
    // The single load has been given back, so a second release is refused, as is an address that
    // was never a handle.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(&module));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INVALID_HANDLE));
}

} // namespace
