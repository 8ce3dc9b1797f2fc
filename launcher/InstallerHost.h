#pragma once
// What the launcher's install flows need of the window that runs them: the console, the owner
// of their boxes and the waiting state around a run of an installer. The main window is the
// host; tests give a recording one, so the flows run without a window.
#include "platform/win32/WindowHooks.h"

#include <string>

class InstallerHost {
public:
    virtual ~InstallerHost() = default;
    // Appends a line to the console.
    virtual void AddConsoleLine(const std::string& text) = 0;
    // The owner that message boxes and shell calls are given.
    virtual win32::HWND WindowHandle() = 0;
    // The waiting state around a run of the installer of the settings' id (wizard area
    // disabled, "Stop Waiting" shown) and the console lines that go with it.
    virtual void BeginInstallerWait(const std::string& id) = 0;
    virtual void EndInstallerWait() = 0;
};

// The waiting state for the life of one installer run, ended however the run ends. A failure
// of the ending goes to the standard error box: it must not replace the run's own outcome.
class InstallerWait {
public:
    InstallerWait(InstallerHost& host, const std::string& id);
    ~InstallerWait();
    InstallerWait(const InstallerWait&) = delete;
    InstallerWait& operator=(const InstallerWait&) = delete;

private:
    InstallerHost& m_host;
};
