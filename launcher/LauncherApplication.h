#pragma once
// The program entry of discstart2 and the window-system hooks it installs: message boxes
// through QMessageBox, the process runner's message pump through one pass of Qt's event
// processing.
class QApplication;

// Makes win32::MessageBoxA show a QMessageBox and DispatchOnePending process Qt's events,
// for the calling (GUI) thread. A box is owned by the window it was given, else by the window
// in front, else by the launcher's main window, so it shows over that window.
void InstallWindowHooks();

// Creates the windows and runs the event loop. Every exception is shown in the standard error
// box; the answer is always 0.
int RunLauncher(QApplication& application);
