#pragma once
// The main product's install page: its "Install" button runs the install flow and the page
// shows the outcome on the console, in its boxes and on its buttons.
#include <string>

class InstallerHost;
class PageControl;
class QWidget;
struct ProductInstallOutcome;

class InstallPage {
public:
    // `form` holds the page's controls; `pages` is the wizard that the page moves on.
    InstallPage(QWidget& form, InstallerHost& host, PageControl& pages);

    // The "Install" button: the flow, then its outcome.
    void InstallClick();

private:
    void show(const ProductInstallOutcome& outcome);
    void showFailure(const ProductInstallOutcome& outcome);
    // Opens the installer's log in the configured viewer and says on the console whether it did.
    void openLogFile(const std::string& logPath);

    QWidget& m_form;
    InstallerHost& m_host;
    PageControl& m_pages;
};
