// The main window's templates tab: the template store folder, the template list, the column
// list and the record-type tree.
#include "listener/shell/frmMain.h"

#include "listener/registration/frmBuildMapping.h"

#include "platform/com/Object.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/StepRunner.h"

#include <QEvent>
#include <QToolButton>

#include <algorithm>

namespace listener {

namespace {

// The folder browser's flags: file-system folders only, in the new style.
constexpr int32_t TemplateFolderFlags = 65;

// A chosen folder as the box shows it: without a closing separator, a root excepted.
QString withoutClosingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')) && !folder.endsWith(u":\\"))
        folder.chop(1);
    return folder;
}

// Reports a double click anywhere in a control, on a row or not.
class DoubleClicks : public QObject {
public:
    DoubleClicks(QWidget* control, std::function<void()> handler) : QObject(control), m_handler(std::move(handler))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void frmMain::connectTemplatesHandlers()
{
    connect(m_txtApplicationStore, &ui::TextBox::GotFocus, this, [this] { txtApplicationStore_GotFocus(); });
    connect(m_txtApplicationStore, &ui::TextBox::LostFocus, this, [this] { txtApplicationStore_LostFocus(); });
    connect(m_imgFiles, &QToolButton::clicked, this, [this] { imgFiles_Click(); });
    connect(m_fleTemplates, &ui::FileListBox::GotFocus, this, [this] { fleTemplates_GotFocus(); });
    connect(m_fleTemplates, &ui::FileListBox::Click, this, [this] { fleTemplates_Click(); });
    new DoubleClicks(m_lstControl->viewport(), [this] { lstControl_DblClick(); });
    connect(m_lstControl, &ui::ListView::ItemCheck, this, [this](ui::ListItem* item) { lstControl_ItemCheck(item); });
    connect(m_tvwDefaults, &ui::TreeView::NodeClick, this, [this] { tvwDefaults_Click(); });
}

void frmMain::txtApplicationStore_GotFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtApplicationStore_GotFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void frmMain::txtApplicationStore_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtApplicationStore_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { DataChanged(TemplateStore(), m_txtApplicationStore->Text()); });
    // The list shows the stored folder again.
    listTemplateStore();
}

void frmMain::imgFiles_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgFiles_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    QString folder;
    proc.step([&] {
        folder = DSShowFolderDialog(static_cast<int32_t>(hwnd()), QStringLiteral("Select Templates Folder"),
                                    TemplateFolderFlags);
    });
    // Cancelling keeps a folder already in the box.
    proc.step([&] {
        if (m_txtApplicationStore->Text().isEmpty() || !folder.isEmpty())
            m_txtApplicationStore->setText(withoutClosingSeparator(folder));
    });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

QString frmMain::DSShowFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags)
{
    // No error routine of its own: a failure reaches the caller's.
    return ui::showFolderDialog(ownerHandle, title, flags);
}

void frmMain::fleTemplates_GotFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.fleTemplates_GotFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void frmMain::fleTemplates_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.fleTemplates_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    const QString entry = m_fleTemplates->FileName();
    if (entry.isEmpty())
        return;
    proc.step([&] { m_txtTemplateName->setText(entry); });
    // The template of a document type is its name with ".csv" appended.
    proc.step([&] { m_variables.m_strDocumentType = entry.left(std::max<qsizetype>(0, entry.size() - 4)); });
    // Neither result is looked at: each shows its own trouble.
    proc.step([&] { registration().LoadControl(); });
    proc.step([&] { registration().LoadMapping(entry); });
}

void frmMain::lstControl_DblClick()
{
    vb::StepRunner proc(QStringLiteral("frmMain.lstControl_DblClick"),
                        [this](const QString& label) { return ErrorHandler(label); });
    const vb::Variant& document = m_variables.m_objDGXML;
    if (!document.isObject() || document.isNothing())
        return;
    if (m_programMode != 3) {
        // Where the mode options are.
        proc.step([&] { m_tabOptions->setSelectedIndex(1); });
        proc.step([&] { setMonitoringText(QStringLiteral("Please choose configure mode")); });
        return;
    }
    // The chosen template must belong to the held document; an empty type fits every document.
    proc.stepIf(
        [&] {
            const QString documentType =
                vb::CStr(com::CallByName(document, QStringLiteral("DocumentType"), com::CallKind::PropertyGet));
            return documentType.contains(m_variables.m_strDocumentType, Qt::CaseInsensitive);
        },
        [&] {
            // One builder at a time.
            if (m_mappingFormLoaded)
                return;
            m_mappingFormLoaded = -1;
            proc.step([&] { frmBuildMapping::showNew(*this, m_variables.m_objDGXML, this); });
        },
        [&] { m_variables.m_objDGXML = vb::Variant::nothing(); });
}

void frmMain::lstControl_ItemCheck(ui::ListItem* item)
{
    vb::StepRunner proc(QStringLiteral("frmMain.lstControl_ItemCheck"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { item->setChecked(!item->Checked()); });
}

void frmMain::tvwDefaults_Click()
{
    // Only a record-type node is taken; see document registration.
    registration().tvwDefaults_Click();
}

} // namespace listener
