#include "listener/registration/MappingTemplates.h"

#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTreeWidgetItemIterator>

#include <utility>
#include <vector>

namespace listener {

namespace {

constexpr int MappedColumn = 2;
constexpr int CurrentTypePicture = 2;

const QString header = QStringLiteral("SOURCE, DESTINATION");
const QString applicationCodeKey = QStringLiteral("TPAPP_CODE");
const QString defaultTypeKey = QStringLiteral("DEFAULT_TYPE");
const QString joiner = QStringLiteral(" + ");

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A file of the template store: the folder, one "\" and the name, as a native path.
QString templatePath(const QString& folder, const QString& name)
{
    return QString::fromStdString(win32::nativePath((folder + u'\\' + name).toStdString()));
}

bool hasRowNamed(ui::ListView* list, const QString& column)
{
    for (int index = 1; index <= list->count(); ++index) {
        if (same(list->item(index)->Text(), column))
            return true;
    }
    return false;
}

void setMonitoringText(MainWindowServices& window, const QString& text)
{
    window.stbStatusBar()->panel(QStringLiteral("monitoring"))->setText(text);
}

} // namespace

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

int16_t MappingTemplates::LoadMapping(const QString& fileName)
{
    vb::StepRunner proc(QStringLiteral("frmMain.LoadMapping"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // A document type from outside that would lead out of the template store names no template.
    if (!isSafeFileName(fileName))
        return -4;
    QString path;
    proc.step([&] { path = templatePath(m_window.TemplateStore(), fileName); });
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return -4;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -3;
    const QByteArray bytes = file.readAll();
    file.close();
    // Lines end in CR LF; a file edited with LF alone reads the same.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (lines.isEmpty() || !lines.first().contains(header, Qt::CaseInsensitive))
        return -3;

    ui::ListView* list = m_window.lstControl();
    std::vector<std::pair<QString, QString>> entries;
    qsizetype matched = 0;
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString& line = lines[at];
        if (line.isEmpty())
            break;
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
            // A joined line for a column that is not in the list is dropped whole.
            if (hasRowNamed(list, destination)) {
                for (const QString& part : parts) {
                    entries.emplace_back(part, destination);
                    ++matched;
                }
            }
        } else if (same(source, applicationCodeKey)) {
            // The code is set before the catalogue is read, so the record types come from the
            // template's application, and again after, as the tree's click may have changed it.
            proc.step([&] { m_window.setCurrentApplicationCode(destination); });
            proc.step([&] { m_recordTypes.CollectDefaults(); });
            proc.step([&] { m_recordTypes.DisplayDefaults(); });
            proc.step([&] { m_window.setCurrentApplicationCode(destination); });
        } else if (same(source, defaultTypeKey)) {
            proc.step([&] { m_recordTypes.LoadDefaults(destination); });
            proc.step([&] {
                for (QTreeWidgetItemIterator it(m_window.tvwDefaults()); *it; ++it) {
                    auto* node = static_cast<ui::Node*>(*it);
                    node->setImage(same(node->Text(), destination) && node->Children() == 0 ? CurrentTypePicture : 0);
                }
            });
            m_window.variables().m_strDefaultType = destination;
        } else {
            entries.emplace_back(source, destination);
            if (hasRowNamed(list, destination))
                ++matched;
        }
    }
    if (matched != static_cast<qsizetype>(entries.size()))
        return -2;

    proc.step([&] {
        for (int index = 1; index <= list->count(); ++index)
            list->item(index)->setSubItems(MappedColumn, QString());
    });
    for (const auto& [source, destination] : entries) {
        proc.step([&] {
            ui::ListItem* row = list->item(destination);
            row->setChecked(true);
            const QString mapped = row->SubItems(MappedColumn);
            row->setSubItems(MappedColumn, mapped.isEmpty() ? source : mapped + joiner + source);
        });
    }
    return 0;
}

void MappingTemplates::SaveMappingTemplate()
{
    vb::StepRunner proc(QStringLiteral("frmMain.SaveMappingTemplate"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    WindowVariables& variables = m_window.variables();
    if (variables.m_strDefaultType.isEmpty()) {
        proc.step([&] { setMonitoringText(m_window, QStringLiteral("No default type selected. Save failed")); });
        return;
    }
    QString name;
    proc.step([&] { name = m_window.txtTemplateName()->Text(); });
    if (name.isEmpty())
        name = variables.m_strDocumentType + QStringLiteral(".csv");
    // A name that would lead out of the template store is refused before anything is made.
    if (!isSafeFileName(name)) {
        proc.step([&] { setMonitoringText(m_window, QStringLiteral("Template name is not valid. Save failed")); });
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

    QString text = header + QStringLiteral("\r\n");
    proc.step([&] {
        ui::ListView* list = m_window.lstControl();
        for (int index = 1; index <= list->count(); ++index) {
            ui::ListItem* row = list->item(index);
            if (row->Checked())
                text += row->SubItems(MappedColumn) + QStringLiteral(", ") + row->Text() + QStringLiteral("\r\n");
        }
    });
    text += applicationCodeKey + QStringLiteral(", ") + m_window.CurrentApplicationCode() + QStringLiteral("\r\n");
    text += defaultTypeKey + QStringLiteral(", ") + variables.m_strDefaultType + QStringLiteral("\r\n");
    proc.step([&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            throw vb::Error(61);
    });
}

} // namespace listener
