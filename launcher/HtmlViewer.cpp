#include "launcher/HtmlViewer.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/ImageDecoders.h"
#include "platform/win32/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextDocument>

#include <algorithm>

namespace {

bool isLocal(const QUrl& url)
{
    return url.isLocalFile() || url.scheme().isEmpty();
}

} // namespace

HtmlViewer::HtmlViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    setOpenLinks(true);
    document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    document()->setDefaultStyleSheet(QStringLiteral("pre, code, tt { font-family: 'Courier New'; }"));
}

void HtmlViewer::LoadFromFile(const std::string& path)
{
    const QFileInfo file(QString::fromStdString(win32::nativePath(path)));
    if (path.empty() || !file.isFile())
        throw LauncherError("Exception", "Can't locate file: " + path);
    const QUrl page = QUrl::fromLocalFile(file.absoluteFilePath());
    if (page == source())
        return;
    setSource(page);
}

void HtmlViewer::SetHistoryMaxCount(int count)
{
    m_historyMax = std::max(0, count);
    while (m_history.size() > m_historyMax)
        m_history.removeLast();
    m_historyIndex = std::min(m_historyIndex, std::max(0, static_cast<int>(m_history.size()) - 1));
}

void HtmlViewer::SetHistoryIndex(int index)
{
    if (index < 0 || index >= m_history.size() || index == m_historyIndex)
        return;
    m_historyIndex = index;
    m_movingInHistory = true;
    setSource(m_history[index]);
    m_movingInHistory = false;
}

QString HtmlViewer::CurrentFile() const
{
    return source().toLocalFile();
}

void HtmlViewer::record(const QUrl& page)
{
    if (m_historyMax == 0 || m_movingInHistory)
        return;
    if (!m_history.isEmpty() && m_history[m_historyIndex] == page)
        return;
    m_history.erase(m_history.begin(), m_history.begin() + m_historyIndex);
    m_history.prepend(page);
    m_historyIndex = 0;
    while (m_history.size() > m_historyMax)
        m_history.removeLast();
}

void HtmlViewer::SetViewImages(bool view)
{
    if (view == m_viewImages)
        return;
    m_viewImages = view;
    m_images.clear();
    reload();
}

void HtmlViewer::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // Pages are local: links to anything else are not followed.
    if (!isLocal(name))
        return;
    QTextBrowser::doSetSource(name, type);
    if (source() == name)
        record(name);
}

QVariant HtmlViewer::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return isLocal(name) ? QTextBrowser::loadResource(type, name) : QVariant();
    QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return QVariant();
    // Page authors on the original system wrote folders with backslashes.
    url = QUrl::fromLocalFile(url.toLocalFile().replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!m_viewImages) {
        // Qt scales an image to the size the <img> asks for, so one clear pixel covers it.
        QImage clear(1, 1, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        return clear;
    }
    const QImage decoded = image(url);
    return decoded.isNull() ? QVariant() : QVariant(decoded);
}

QImage HtmlViewer::image(const QUrl& url)
{
    const auto cached = m_images.constFind(url);
    if (cached != m_images.constEnd())
        return *cached;
    QImage decoded;
    QFile file(url.toLocalFile());
    // An image far beyond any page's needs is not read.
    if (file.open(QIODevice::ReadOnly) && file.size() <= 64ll * 1024 * 1024) {
        const QByteArray data = file.readAll();
        if (IsJpegData(data))
            decoded = DecodeJpeg(data);
        else if (IsPngData(data))
            decoded = DecodePng(data);
        else
            decoded = QImage::fromData(data);
    }
    m_images.insert(url, decoded);
    return decoded;
}
