#include "platform/ui/FileListBox.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/FocusEvents.h"
#include "platform/vb/Error.h"
#include "platform/win32/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ui {

namespace {

// A Windows file pattern as an expression: * and ? are the only wildcards; everything else,
// brackets included, stands for itself.
QRegularExpression patternExpression(const QString& pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString expression = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    expression += QLatin1Char('$');
    return QRegularExpression(
        expression, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

FileListBox::FileListBox(const QString& name, QWidget* parent) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setPattern(QStringLiteral("*.*"));
    // The selection, not the current row, is ListIndex: a list that gets the focus makes its
    // first row current without selecting it, and VB's ListIndex stays -1 then.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = ListIndex();
        if (m_filling || row == m_lastIndex)
            return;
        m_lastIndex = row;
        guarded(procedure("Click"), [this] { emit Click(); });
    });
}

FileListBox::~FileListBox()
{
    if (m_changes >= 0)
        ::close(m_changes);
}

int FileListBox::ListIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void FileListBox::select(int index)
{
    m_filling = true;
    if (index < 0) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index);
    }
    m_filling = false;
    m_lastIndex = index;
}

QString FileListBox::procedure(const char* event) const
{
    return objectName() + QLatin1Char('_') + QLatin1String(event);
}

void FileListBox::setPath(const QString& path)
{
    const QString native = QString::fromStdString(win32::nativePath(path.toStdString()));
    if (native.isEmpty() || !QFileInfo(native).isDir())
        throw vb::Error(76); // path not found
    m_path = path;
    m_nativePath = native;
    fill(QString());
}

void FileListBox::setPattern(const QString& pattern)
{
    if (pattern == m_pattern && !folderMayHaveChanged()) {
        select(-1);
        return;
    }
    std::vector<QRegularExpression> expressions;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            expressions.push_back(patternExpression(trimmed));
    }
    m_pattern = pattern;
    m_patterns = std::move(expressions);
    fill(QString());
}

namespace {

// Reads every change waiting; true when there was one.
bool drained(int changes)
{
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(changes, buffer, sizeof buffer);
        if (n > 0)
            any = true;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return any;
    }
}

// A folder whose changes by other machines this one is not told of: a network share.
bool isShared(const QByteArray& folder)
{
    struct statfs about { };
    if (::statfs(folder.constData(), &about) != 0)
        return true;
    static constexpr unsigned long shared[] = {
        0x6969 /* nfs */,      0x517B /* smb */,      0xFF534D42 /* cifs */, 0xFE534D42 /* smb2 */,
        0x65735546 /* fuse */, 0x00C36400 /* ceph */, 0x5346414F /* afs */,  0x01021997 /* 9p */};
    const auto type = static_cast<unsigned long>(about.f_type);
    return std::find(std::begin(shared), std::end(shared), type) != std::end(shared);
}

} // namespace

bool FileListBox::folderMayHaveChanged()
{
    if (m_changes < 0) {
        // Watched from the next reading on (which this answer causes); without a watch the
        // folder is always read again.
        m_changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return true;
    }
    return m_watch < 0 || drained(m_changes);
}

void FileListBox::watchFolder()
{
    // Before the folder is read: a change while it is read is seen at the next setting.
    if (m_changes < 0)
        return;
    // A folder on a network share is read again every time.
    const QByteArray native = m_nativePath.toLocal8Bit();
    const int watch = native.isEmpty() || isShared(native)
        ? -1
        : ::inotify_add_watch(m_changes, native.constData(),
                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF
                                  | IN_ONLYDIR);
    if (m_watch >= 0 && m_watch != watch)
        ::inotify_rm_watch(m_changes, m_watch);
    m_watch = watch;
    drained(m_changes);
}

void FileListBox::Refresh()
{
    fill(FileName());
}

bool FileListBox::matches(const QString& fileName) const
{
    return std::any_of(m_patterns.begin(), m_patterns.end(),
                       [&](const QRegularExpression& e) { return e.match(fileName).hasMatch(); });
}

void FileListBox::fill(const QString& keep)
{
    watchFolder();
    QStringList names;
    if (!m_nativePath.isEmpty()) {
        // Hidden files (dot files here) are left out, as VB leaves out hidden and system files.
        const QStringList entries = QDir(m_nativePath).entryList(QDir::Files);
        for (const QString& entry : entries) {
            if (matches(entry))
                names.append(entry);
        }
    }
    sortAsShown(names);
    // The same names as shown keep their rows: a large folder read again unchanged costs no
    // new rows.
    if (!shows(names)) {
        m_filling = true;
        clear();
        addItems(names);
        m_filling = false;
    }
    select(keep.isEmpty() ? -1 : static_cast<int>(names.indexOf(keep)));
}

void FileListBox::sortAsShown(QStringList& names)
{
    // Case-insensitive order, ties in code-unit order. Each name is folded once (code point by
    // code point, as a case-insensitive comparison folds them), not at every comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (QString& name : names) {
        QString folded;
        folded.reserve(name.size());
        for (const char32_t c : QStringView(name).toUcs4())
            folded += QChar::fromUcs4(QChar::toCaseFolded(c));
        keyed.emplace_back(std::move(folded), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        names[static_cast<qsizetype>(i)] = std::move(keyed[i].second);
}

bool FileListBox::shows(const QStringList& names) const
{
    if (count() != names.size())
        return false;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text() != names[row])
            return false;
    }
    return true;
}

QString FileListBox::List(int index) const
{
    const QListWidgetItem* entry = index >= 0 ? item(index) : nullptr;
    return entry ? entry->text() : QString();
}

void FileListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw vb::Error(380); // invalid property value
    if (index == ListIndex())
        return;
    select(index);
    emit Click();
}

void FileListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    if (m_focus.gotFocus(*event))
        guarded(procedure("GotFocus"), [this] { emit GotFocus(); });
}

void FileListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    if (m_focus.lostFocus(*event))
        guarded(procedure("LostFocus"), [this] { emit LostFocus(); });
}

} // namespace ui
