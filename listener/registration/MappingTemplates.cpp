#include "listener/registration/MappingTemplates.h"

#include "listener/registration/ColumnNames.h"

#include "platform/ado/SessionPool.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/FileDescriptor.h"
#include "platform/win32/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace listener {

namespace {

const QString header = QStringLiteral("SOURCE, DESTINATION");
const QString applicationCodeKey = QStringLiteral("TPAPP_CODE");
const QString defaultTypeKey = QStringLiteral("DEFAULT_TYPE");
const QString joiner = QStringLiteral(" + ");

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// How long after its last change a template file read is trusted by its status alone, when
// not its file system's time grain.
std::optional<int64_t> settlingTime;

// A file of the template store: the folder, one "\" and the name, as a native path.
QString templatePath(const QString& folder, const QString& name)
{
    return QString::fromStdString(win32::nativePath((folder + u'\\' + name).toStdString()));
}

bool hasColumn(const ColumnMappings& columns, const QString& column)
{
    return findColumn(columns, column) != nullptr;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// The key a line names when it is a key line: "TPAPP_CODE" or "DEFAULT_TYPE" before its comma;
// "" for any other line.
QString keyOf(const QString& line)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return {};
    const QStringView source = QStringView(line).left(comma);
    for (const QString& key : {applicationCodeKey, defaultTypeKey}) {
        if (source.compare(key, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

// Where the key lines start: the writer puts them last, one of each, so they are the run of
// distinct key lines that ends the template. A document element named as a key and mapped to a
// column is written before them and read as the mapping it is.
qsizetype keyLinesStart(const QStringList& lines, qsizetype end)
{
    QStringList seen;
    qsizetype start = end;
    while (start > 1) {
        const QString key = keyOf(lines[start - 1]);
        if (key.isEmpty() || seen.contains(key))
            break;
        seen << key;
        --start;
    }
    return start;
}

// How long after a file's last change its times may not yet tell a further change: they are
// kept at the file system's grain, a clock tick on the local file systems named here, as coarse
// as two seconds on others.
int64_t timeGrainOf(int file)
{
    struct statfs system { };
    if (::fstatfs(file, &system) == 0) {
        switch (static_cast<unsigned long>(system.f_type)) {
        case 0x01021994: // tmpfs
        case 0xEF53: // ext2, ext3, ext4
        case 0x58465342: // xfs
        case 0x9123683E: // btrfs
        case 0x794C7630: // overlay
            return 100'000'000;
        default: break;
        }
    }
    return 2'000'000'000;
}

// A template's lines, without their line ends (CR LF, or LF alone in a file edited so); nothing
// when the file cannot be read or its first line is not the header. `grain`: the grain of the
// file's times (timeGrainOf).
std::optional<QStringList> templateLines(const QString& path, int64_t& grain)
{
    const win32::FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return std::nullopt;
    grain = timeGrainOf(file.get());
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (lines.isEmpty() || !lines.first().contains(header, Qt::CaseInsensitive))
        return std::nullopt;
    return lines;
}

using Entries = std::vector<std::pair<QString, QString>>;

// The list's sources become the template's: each named column ticked, with its sources joined.
void applyEntries(vb::StepRunner& proc, const Entries& entries, ColumnMappings& columns)
{
    for (ColumnMapping& column : columns)
        column.source.clear();
    for (const auto& entry : entries) {
        const QString& source = entry.first;
        const QString& destination = entry.second;
        proc.step([&] {
            ColumnMapping* column = findColumn(columns, destination);
            if (!column)
                throw vb::Error(35601, QStringLiteral("Element not found"));
            column->ticked = true;
            column->source = column->source.isEmpty() ? source : column->source + joiner + source;
        });
    }
}

} // namespace

struct MappingTemplates::Parsed {
    // A mapping line: the column and its source, or the parts of a joined source.
    struct Mapping {
        QStringList sources;
        QString column;
        bool joined = false;
    };
    // A key line: the record type's ("DEFAULT_TYPE") or the application code's ("TPAPP_CODE").
    struct Key {
        bool recordType = false;
        QString value;
    };
    // What the mappings give the columns of one list.
    struct Applied {
        // The list they were worked out for.
        ColumnNames columns;
        // Every mapping's column is in the list.
        bool whole = false;
        // The sources and their columns, in the order they are given.
        Entries entries;
        // Each mapped column's place in the list and its sources joined.
        std::vector<std::pair<size_t, QString>> sources;
    };

    // Up to the first empty line, in file order.
    std::vector<Mapping> mappings;
    // They end the template: they come after every mapping.
    std::vector<Key> keys;
    // For the list the template was last loaded onto.
    std::shared_ptr<const Applied> applied;

    explicit Parsed(const QStringList& lines);
    // What the mappings give `columns`.
    std::shared_ptr<const Applied> applyTo(const ColumnMappings& columns) const;
};

MappingTemplates::Parsed::Parsed(const QStringList& lines)
{
    qsizetype end = 1;
    while (end < lines.size() && !lines[end].isEmpty())
        ++end;
    const qsizetype keysStart = keyLinesStart(lines, end);

    for (qsizetype at = 1; at < end; ++at) {
        const QString& line = lines[at];
        const bool keyLine = at >= keysStart;
        // A line without a comma maps nothing and is passed over.
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0)
            continue;
        // The destination starts after the comma and the one blank the writer puts there.
        const QString source = line.left(comma).toUpper();
        const QString destination = line.mid(comma + 2).toUpper();
        if (source.contains(joiner)) {
            QStringList parts = source.split(joiner);
            if (parts.last().isEmpty())
                parts.removeLast();
            mappings.push_back({parts, destination, true});
        } else if (keyLine && same(source, applicationCodeKey)) {
            keys.push_back({false, destination});
        } else if (keyLine && same(source, defaultTypeKey)) {
            keys.push_back({true, destination});
        } else {
            mappings.push_back({{source}, destination, false});
        }
    }
}

std::shared_ptr<const MappingTemplates::Parsed::Applied>
MappingTemplates::Parsed::applyTo(const ColumnMappings& columns) const
{
    auto applied = std::make_shared<Applied>();
    applied->columns = ColumnNames(columns);
    qsizetype matched = 0;
    for (const Mapping& mapping : mappings) {
        const bool inList = hasColumn(columns, mapping.column);
        // A joined line for a column that is not in the list is dropped whole.
        if (mapping.joined && !inList)
            continue;
        for (const QString& source : mapping.sources)
            applied->entries.emplace_back(source, mapping.column);
        if (inList)
            matched += mapping.sources.size();
    }
    applied->whole = matched == static_cast<qsizetype>(applied->entries.size());
    if (!applied->whole)
        return applied;
    // The sources each column ends with when the entries are given one by one.
    std::vector<QString> sources(columns.size());
    std::vector<bool> mapped(columns.size(), false);
    for (const auto& [source, column] : applied->entries) {
        const size_t index = static_cast<size_t>(findColumn(columns, column) - columns.data());
        mapped[index] = true;
        sources[index] = sources[index].isEmpty() ? source : sources[index] + joiner + source;
    }
    for (size_t index = 0; index < columns.size(); ++index) {
        if (mapped[index])
            applied->sources.emplace_back(index, sources[index]);
    }
    return applied;
}

bool MappingTemplates::isSafeFileName(const QString& name)
{
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

void MappingTemplates::setSettlingTime(std::optional<int64_t> nanoseconds)
{
    settlingTime = nanoseconds;
}

int16_t MappingTemplates::read(const QString& path, std::shared_ptr<Parsed>& parsed)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status { };
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        m_read.erase(path);
        return -4;
    }
    const auto nanoseconds = [](const timespec& time) { return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    const int64_t modified = nanoseconds(status.st_mtim);
    const int64_t changed = nanoseconds(status.st_ctim);
    bool edited = false;
    if (const auto kept = m_read.find(path); kept != m_read.end()) {
        const ReadTemplate& read = kept->second;
        const bool same = read.device == status.st_dev && read.inode == status.st_ino
            && read.size == int64_t(status.st_size) && read.modified == modified && read.changed == changed;
        if (same && read.settled) {
            parsed = read.parsed;
            return 0;
        }
        edited = !same;
        m_read.erase(kept);
    }
    // A template edited may come with a table changed: the sessions kept for this thread, and
    // the column types they know, are let go as when the settings are applied, so that the next
    // statements read the tables afresh even where the server tells no schema version.
    if (edited)
        ado::SessionPool::clear();
    // Read after the status was taken: a change made meanwhile gives the file another status,
    // so it is read again next time.
    int64_t grain = 0;
    const std::optional<QStringList> lines = templateLines(path, grain);
    if (!lines)
        return -3;
    // A file's times are kept at the file system's own grain (as coarse as two seconds): one
    // changed that recently could be written again without its status telling, so it is read
    // again each time until it is older.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool settled = nanoseconds(now) - changed > settlingTime.value_or(grain);
    auto& kept = m_read[path];
    kept = ReadTemplate{status.st_dev, status.st_ino, int64_t(status.st_size),         modified,
                        changed,       settled,       std::make_shared<Parsed>(*lines)};
    parsed = kept.parsed;
    return 0;
}

int16_t MappingTemplates::LoadMapping(const QString& fileName, ColumnMappings& columns, KeyLines& keys)
{
    vb::StepRunner proc(QStringLiteral("frmMain.LoadMapping"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // A document type from outside that would lead out of the template store names no template.
    if (!isSafeFileName(fileName))
        return -4;
    QString path;
    proc.step([&] { path = templatePath(m_window.TemplateStore(), fileName); });
    if (path.isEmpty())
        return -4;
    // Held while the key lines run: what they call may load a template again.
    std::shared_ptr<Parsed> parsed;
    if (const int16_t found = read(path, parsed); found != 0)
        return found;
    // Worked out again for another column list.
    std::shared_ptr<const Parsed::Applied> applied = parsed->applied;
    if (!applied || !applied->columns.match(columns)) {
        applied = parsed->applyTo(columns);
        parsed->applied = applied;
    }
    for (const Parsed::Key& key : parsed->keys) {
        if (key.recordType) {
            proc.step([&] { keys.recordType(key.value); });
            m_window.variables().m_strDefaultType = key.value;
        } else {
            proc.step([&] { keys.applicationCode(key.value); });
        }
    }
    if (!applied->whole)
        return -2;
    // The key lines change no column of the list; should anything else have, the sources are
    // given one by one, as they always were.
    if (!applied->columns.match(columns)) {
        applyEntries(proc, applied->entries, columns);
        return 0;
    }
    for (ColumnMapping& column : columns)
        column.source.clear();
    for (const auto& [index, source] : applied->sources) {
        columns[index].ticked = true;
        columns[index].source = source;
    }
    return 0;
}

MappingTemplate MappingTemplates::of(const ColumnMappings& columns, const QString& applicationCode,
                                     const QString& recordType)
{
    MappingTemplate mapping;
    for (const ColumnMapping& column : columns) {
        if (column.ticked)
            mapping.lines.push_back({column.source, column.column});
    }
    mapping.applicationCode = applicationCode;
    mapping.recordType = recordType;
    return mapping;
}

QString MappingTemplates::text(const MappingTemplate& mapping)
{
    QString text = header + QStringLiteral("\r\n");
    for (const MappingTemplate::Line& line : mapping.lines)
        text += line.source + QStringLiteral(", ") + line.column + QStringLiteral("\r\n");
    if (mapping.applicationCode)
        text += applicationCodeKey + QStringLiteral(", ") + *mapping.applicationCode + QStringLiteral("\r\n");
    if (mapping.recordType)
        text += defaultTypeKey + QStringLiteral(", ") + *mapping.recordType + QStringLiteral("\r\n");
    return text;
}

void MappingTemplates::SaveMappingTemplate(const ColumnMappings& columns, const QString& templateName)
{
    vb::StepRunner proc(QStringLiteral("frmMain.SaveMappingTemplate"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    WindowVariables& variables = m_window.variables();
    if (variables.m_strDefaultType.isEmpty()) {
        proc.step([&] { m_window.setStatus(QStringLiteral("No default type selected. Save failed")); });
        return;
    }
    // Refused before anything is made when a value holds what the format cannot carry: it
    // neither quotes nor escapes, a mapping's source ends at its first comma and every value at
    // the end of its line.
    const MappingTemplate mapping =
        of(columns, m_window.settings().destination.applicationCode, variables.m_strDefaultType);
    QString refusal;
    for (const MappingTemplate::Line& line : mapping.lines) {
        if (line.source.contains(u',') || holdsLineBreak(line.source) || holdsLineBreak(line.column)) {
            refusal = QStringLiteral("The mapping of %1 holds a comma or a line break. Save failed").arg(line.column);
            break;
        }
    }
    if (refusal.isEmpty() && holdsLineBreak(*mapping.applicationCode))
        refusal = QStringLiteral("The application code holds a line break. Save failed");
    if (refusal.isEmpty() && holdsLineBreak(*mapping.recordType))
        refusal = QStringLiteral("The default type holds a line break. Save failed");
    if (!refusal.isEmpty()) {
        proc.step([&] { m_window.setStatus(refusal); });
        return;
    }
    const QString content = text(mapping);

    QString name = templateName;
    if (name.isEmpty())
        name = variables.m_strDocumentType + QStringLiteral(".csv");
    // A name that would lead out of the template store is refused before anything is made.
    if (!isSafeFileName(name)) {
        proc.step([&] { m_window.setStatus(QStringLiteral("Template name is not valid. Save failed")); });
        return;
    }
    QString folder;
    proc.step([&] { folder = m_window.TemplateStore(); });
    const QString nativeFolder = QString::fromStdString(win32::nativePath(folder.toStdString()));
    proc.step([&] {
        if (!QFileInfo(nativeFolder).isDir() && !QDir().mkdir(nativeFolder))
            throw vb::Error(76);
    });
    const QString path = templatePath(folder, name);
    if (QFileInfo::exists(path)) {
        int answer = ui::vbNo;
        proc.step([&] {
            answer = ui::MsgBox(QStringLiteral("Do you want to overwrite the exisiting file ") + name + u'?',
                                ui::vbYesNo | ui::vbInformation | ui::vbSystemModal, QStringLiteral("Overwrite file?"));
        });
        if (answer != ui::vbYes)
            return;
    }

    proc.step([&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        const QByteArray bytes = content.toUtf8();
        if (file.write(bytes) != bytes.size())
            throw vb::Error(61);
    });
}

} // namespace listener
