#pragma once
// The readme window: a small modal browser over the disc's readme, with Back, Forward, Home,
// "Open in Browser" and Close, a history of 50 pages, and images not shown.
#include <QDialog>

#include <functional>
#include <string>

class HtmlViewer;

class TShowReadmeForm : public QDialog {
    Q_OBJECT

public:
    explicit TShowReadmeForm(QWidget* owner = nullptr);

    // The full path of the readme, set by the opener before the window is shown.
    const std::string& ReadmeFileName() const { return FReadmeFileName; }
    void SetReadmeFileName(std::string path) { FReadmeFileName = std::move(path); }

    // Loads the readme (Can't locate file: ... when it is missing). The opener calls it before
    // the window is shown, so a failure never leaves through Qt's show event.
    void FormShow();
    void ReadmeRootButtonClick();
    void BackButtonClick();
    void ForwardButtonClick();
    void BrowserButtonClick();
    void CloseButtonClick();

    HtmlViewer* Viewer() const { return m_viewer; }

private:
    std::string FReadmeFileName;
    HtmlViewer* m_viewer;
};

// How the readme window is shown modally: by default exec(); tests install their own (the
// previous hook is answered; an empty function restores the default).
using ReadmeShowHook = std::function<int(TShowReadmeForm& form)>;
ReadmeShowHook SetReadmeShowHook(ReadmeShowHook hook);
int ShowReadmeModal(TShowReadmeForm& form);
