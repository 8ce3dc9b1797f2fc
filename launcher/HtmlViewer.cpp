#include "launcher/HtmlViewer.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/ImageDecoders.h"
#include "launcher/SettingsText.h"
#include "platform/win32/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

namespace {

bool isLocal(const QUrl& url)
{
    return url.isLocalFile() || url.scheme().isEmpty();
}

// Page authors on the original system wrote folders with backslashes, in links and in image
// and style sheet sources alike: a local address is the file with its backslashes read as
// folder separators, its fragment kept.
QUrl fileUrl(const QUrl& address)
{
    if (!address.isLocalFile())
        return address;
    QString path = address.toLocalFile();
    if (!path.contains(QLatin1Char('\\')))
        return address;
    QUrl mapped = QUrl::fromLocalFile(QDir::cleanPath(path.replace(QLatin1Char('\\'), QLatin1Char('/'))));
    mapped.setFragment(address.fragment());
    return mapped;
}

// The character set that a page's head declares ("<meta charset=...>" or "content=...;
// charset=..."), lower case; empty when none is declared.
QByteArray declaredCharset(const QByteArray& page)
{
    const QByteArray head = page.left(2048).toLower();
    qsizetype at = head.indexOf("charset=");
    if (at < 0)
        return {};
    at += 8;
    while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' '))
        ++at;
    qsizetype end = at;
    while (end < head.size()
           && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_'
               || head[end] == '.' || head[end] == ':'))
        ++end;
    return head.mid(at, end - at);
}

// A page's text. Pages of the original system were written in the Windows ANSI code page; as
// browsers do, a page declared as Latin-1 or ASCII is read as Windows-1252 too. An undeclared
// page is UTF-8 when its bytes are, else Windows-1252.
QString pageText(const QByteArray& page)
{
    // A byte order mark says it all.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(page))
        return QStringDecoder(*marked).decode(page);
    const QByteArray charset = declaredCharset(page);
    static const QByteArray kWindows1252[] = {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
                                              "latin1",       "l1",     "us-ascii", "ascii"};
    if (std::find(std::begin(kWindows1252), std::end(kWindows1252), charset) != std::end(kWindows1252))
        return Windows1252Text(page);
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(page);
        if (!utf8.hasError() || !charset.isEmpty())
            return text;
        return Windows1252Text(page);
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    return decoder.isValid() ? decoder.decode(page) : Windows1252Text(page);
}

} // namespace

HtmlViewer::HtmlViewer(QWidget* parent) : QTextBrowser(parent)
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
    const QUrl page = fileUrl(name.isRelative() && !source().isEmpty() ? source().resolved(name) : name);
    QTextBrowser::doSetSource(page, type);
    if (source() == page)
        record(page);
}

QVariant HtmlViewer::loadResource(int type, const QUrl& name)
{
    if (!isLocal(name))
        return QVariant();
    const QUrl url = fileUrl(name.isRelative() ? source().resolved(name) : name);
    if (type == QTextDocument::HtmlResource) {
        // Read here so that the page's own character set decides its text.
        const QVariant page = QTextBrowser::loadResource(type, url);
        return page.userType() == QMetaType::QByteArray ? QVariant(pageText(page.toByteArray())) : page;
    }
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, url);
    if (!url.isLocalFile())
        return QVariant();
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
        decoded = DecodeImage(file.readAll());
    }
    m_images.insert(url, decoded);
    return decoded;
}
