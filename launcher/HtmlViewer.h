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

    // The history of visited pages, off (0 entries) unless set. Index 0 is the current page,
    // higher indexes older ones; moving to an index outside the history does nothing. A new
    // page drops the pages newer than the current one, and the oldest pages leave when the
    // history is full. Loading the current page again adds nothing.
    int HistoryMaxCount() const { return m_historyMax; }
    void SetHistoryMaxCount(int count);
    int HistoryCount() const { return static_cast<int>(m_history.size()); }
    int HistoryIndex() const { return m_historyIndex; }
    void SetHistoryIndex(int index);
    // The native path of the page shown; empty before the first page.
    QString CurrentFile() const;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QImage image(const QUrl& url);

    void record(const QUrl& page);

    bool m_viewImages = true;
    int m_historyMax = 0;
    int m_historyIndex = 0;
    bool m_movingInHistory = false;
    QList<QUrl> m_history; // newest first
    QHash<QUrl, QImage> m_images;
};
