#pragma once
// The readme window: a resizable browser window (caption "Readme") over the readme page.
#include <QDialog>

#include <string>

class HtmlViewer;

class TShowReadmeForm : public QDialog {
    Q_OBJECT

public:
    explicit TShowReadmeForm(QWidget* owner = nullptr);

    HtmlViewer* Viewer() const { return m_viewer; }

private:
    std::string FReadmeFileName;
    HtmlViewer* m_viewer;
};
