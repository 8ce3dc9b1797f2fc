#pragma once
// The HTML pane of the wizard pages (and of the readme window): a text browser that loads a
// local page file, follows local links and fragments only, and decodes the pages' images
// with our own decoders (JPEG, PNG; other kinds through QImage). Default font "Times New
// Roman", preformatted text in "Courier New".
#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

#include <string>

class HtmlViewer : public QTextBrowser {
    Q_OBJECT

public:
    explicit HtmlViewer(QWidget* parent = nullptr);

    // Shows the page file (a Windows path, relative ones against the current folder).
    // Throws LauncherError "Can't locate file: " + path when there is no such file.
    void LoadFromFile(const std::string& path);

    // Whether images are drawn; without them each image is a transparent area of its size.
    bool ViewImages() const { return m_viewImages; }
    void SetViewImages(bool view);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QImage image(const QUrl& url);

    bool m_viewImages = true;
    QHash<QUrl, QImage> m_images;
};
