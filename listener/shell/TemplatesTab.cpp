#include "listener/shell/TemplatesTab.h"

#include "listener/registration/frmBuildMapping.h"
#include "listener/shell/WindowControls.h"
#include "listener/shell/frmMain.h"
#include "listener/shell/frmMainDesign.h"

#include "platform/com/Object.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/Paths.h"

#include <QColor>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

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

TemplatesTab::TemplatesTab(frmMain& window, QWidget& parent) : m_window(window)
{
    m_frame = borderlessFrame(QStringLiteral("Frame1"), parent);
    m_txtApplicationStore = new ui::TextBox(QStringLiteral("txtApplicationStore"), m_frame);
    m_txtApplicationStore->setLocked(true);
    m_imgFiles = pictureButton(QStringLiteral("imgFiles"), QStringLiteral("Select Templates Folder"),
                               QStyle::SP_DirOpenIcon, *m_frame);
    m_fleTemplates = new ui::FileListBox(QStringLiteral("fleTemplates"), m_frame);
    m_fleTemplates->setPattern(QStringLiteral("*.csv"));
    // The list follows its folder: a template added, removed or renamed there shows without
    // the folder being read again on every use of the setting.
    m_templateWatcher = new QFileSystemWatcher(&window);
    QObject::connect(m_templateWatcher, &QFileSystemWatcher::directoryChanged, &window,
                     [this] { templateFolderChanged(); });
    m_txtTemplateName = new ui::TextBox(QStringLiteral("txtTemplateName"), m_frame);
    createColumnsAndRecordTypes();
    layOutGrid(*m_frame, *new QGridLayout(m_frame), design::templatesFrame, design::templatesStretch);
    auto* storeCaption = designedChild<QLabel>(*m_frame, "lblApplicationStore");
    QFont bold = storeCaption->font();
    bold.setBold(true);
    storeCaption->setFont(bold);
    m_frame->setVisible(false);
}

void TemplatesTab::createColumnsAndRecordTypes()
{
    m_tabTemplates = new QTabWidget(m_frame);
    m_tabTemplates->setObjectName(QStringLiteral("tabTemplates"));
    // Picture 1 marks a column, picture 2 the current record type.
    m_imageList1 = new ui::ImageList(QStringLiteral("ImageList1"), &m_window);
    for (const QColor colour : {QColor(Qt::darkGray), QColor(Qt::darkGreen)}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        m_imageList1->add(QString(), QIcon(picture));
    }
    m_lstControl = new ui::ListView(QStringLiteral("lstControl"), m_tabTemplates);
    m_lstControl->setCheckboxes(true);
    for (const char* header : design::columnHeaders)
        m_lstControl->addColumnHeader(QString::fromUtf8(header));
    // Whole column names, mappings and headers: each column as wide as what it shows, a long
    // sample no wider than a third of a screen.
    m_lstControl->header()->setMaximumSectionSize(400);
    m_lstControl->setColumnsFitContents(true);
    auto* recordTypes = new QWidget(m_tabTemplates);
    auto* recordTypesLayout = new QVBoxLayout(recordTypes);
    auto* makeSelection = new QLabel(QStringLiteral("Make a selection from the list below"), recordTypes);
    makeSelection->setObjectName(QStringLiteral("lblMakeSelection"));
    recordTypesLayout->addWidget(makeSelection);
    m_tvwDefaults = new ui::TreeView(QStringLiteral("tvwDefaults"), recordTypes);
    ui::labelField(*makeSelection, *m_tvwDefaults);
    m_tvwDefaults->setImageList(m_imageList1);
    recordTypesLayout->addWidget(m_tvwDefaults, 1);
    m_tabTemplates->addTab(m_lstControl, QStringLiteral("Columns"));
    m_tabTemplates->addTab(recordTypes, QStringLiteral("Record types"));
}

void TemplatesTab::connectHandlers()
{
    QObject::connect(m_txtApplicationStore, &ui::TextBox::GotFocus, &m_window,
                     [this] { txtApplicationStore_GotFocus(); });
    QObject::connect(m_txtApplicationStore, &ui::TextBox::LostFocus, &m_window,
                     [this] { txtApplicationStore_LostFocus(); });
    QObject::connect(m_imgFiles, &QToolButton::clicked, &m_window, [this] { imgFiles_Click(); });
    QObject::connect(m_fleTemplates, &ui::FileListBox::GotFocus, &m_window, [this] { fleTemplates_GotFocus(); });
    QObject::connect(m_fleTemplates, &ui::FileListBox::Click, &m_window, [this] { fleTemplates_Click(); });
    new DoubleClicks(m_lstControl->viewport(), [this] { lstControl_DblClick(); });
    QObject::connect(m_lstControl, &ui::ListView::ItemCheck, &m_window,
                     [this](ui::ListItem* item) { lstControl_ItemCheck(item); });
    QObject::connect(m_tvwDefaults, &ui::TreeView::NodeClick, &m_window, [this] { tvwDefaults_Click(); });
}

int TemplatesTab::ErrorHandler(const QString& label)
{
    return m_window.ErrorHandler(label);
}

// ---- The template store ------------------------------------------------------------------------

void TemplatesTab::setTemplateStore(const QString& folder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.TemplateStore_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_templateStore = folder;
    proc.step([&] { m_txtApplicationStore->setText(m_templateStore); });
    listTemplateStore();
}

void TemplatesTab::listTemplateStore()
{
    // A folder that cannot be listed leaves the list on its old folder; the folder it shows
    // already is read again with its selection kept.
    try {
        if (m_fleTemplates->Path() == m_templateStore)
            m_fleTemplates->Refresh();
        else
            m_fleTemplates->setPath(m_templateStore);
    } catch (const std::exception&) {
    }
    if (!m_templateWatcher->directories().isEmpty())
        m_templateWatcher->removePaths(m_templateWatcher->directories());
    const QString native = QString::fromStdString(win32::nativePath(m_templateStore.toStdString()));
    if (!native.isEmpty() && QFileInfo(native).isDir())
        m_templateWatcher->addPath(native);
}

void TemplatesTab::templateFolderChanged()
{
    // Only while the list shows the stored folder: a folder the user is looking at through
    // the store box keeps its own list until it is read again.
    if (m_fleTemplates->Path() != m_templateStore)
        return;
    vb::StepRunner proc(QStringLiteral("frmMain.TemplateStore_Get"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void TemplatesTab::SetTemplateStore(const QString& folder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.SetTemplateStore"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_txtApplicationStore->setText(folder); });
    proc.step([&] { m_fleTemplates->setPath(folder); });
}

QString TemplatesTab::DSShowFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags)
{
    // No error routine of its own: a failure reaches the caller's.
    return ui::showFolderDialog(ownerHandle, title, flags);
}

// ---- Handlers ----------------------------------------------------------------------------------

void TemplatesTab::txtApplicationStore_GotFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtApplicationStore_GotFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void TemplatesTab::txtApplicationStore_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtApplicationStore_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_window.DataChanged(m_templateStore, m_txtApplicationStore->Text()); });
    // The list shows the stored folder again.
    listTemplateStore();
}

void TemplatesTab::imgFiles_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgFiles_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    QString folder;
    proc.step([&] {
        folder = DSShowFolderDialog(static_cast<int32_t>(m_window.hwnd()), QStringLiteral("Select Templates Folder"),
                                    TemplateFolderFlags);
    });
    // Cancelling keeps a folder already in the box.
    proc.step([&] {
        if (m_txtApplicationStore->Text().isEmpty() || !folder.isEmpty())
            m_txtApplicationStore->setText(withoutClosingSeparator(folder));
    });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void TemplatesTab::fleTemplates_GotFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.fleTemplates_GotFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void TemplatesTab::fleTemplates_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.fleTemplates_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    const QString entry = m_fleTemplates->FileName();
    if (entry.isEmpty())
        return;
    proc.step([&] { m_txtTemplateName->setText(entry); });
    // The template of a document type is its name with ".csv" appended.
    proc.step([&] { m_window.variables().m_strDocumentType = entry.left(std::max<qsizetype>(0, entry.size() - 4)); });
    // Neither result is looked at: each shows its own trouble.
    proc.step([&] { m_window.registration().LoadControl(); });
    proc.step([&] { m_window.registration().LoadMapping(entry); });
}

void TemplatesTab::lstControl_DblClick()
{
    vb::StepRunner proc(QStringLiteral("frmMain.lstControl_DblClick"),
                        [this](const QString& label) { return ErrorHandler(label); });
    WindowVariables& variables = m_window.variables();
    const vb::Variant& document = variables.m_objDGXML;
    if (!document.isObject() || document.isNothing())
        return;
    if (m_window.ProgramMode() != 3) {
        // Where the mode options are.
        proc.step([&] { m_window.tabOptions()->setSelectedIndex(1); });
        proc.step([&] { m_window.setStatus(QStringLiteral("Please choose configure mode")); });
        return;
    }
    // The chosen template must belong to the held document; an empty type fits every document.
    proc.stepIf(
        [&] {
            const QString documentType =
                vb::CStr(com::CallByName(document, QStringLiteral("DocumentType"), com::CallKind::PropertyGet));
            return documentType.contains(variables.m_strDocumentType, Qt::CaseInsensitive);
        },
        [&] {
            // One builder at a time.
            if (m_window.MappingFormLoaded())
                return;
            m_window.setMappingFormLoaded(-1);
            proc.step([&] { frmBuildMapping::showNew(m_window, variables.m_objDGXML, &m_window); });
        },
        [&] { variables.m_objDGXML = vb::Variant::nothing(); });
}

void TemplatesTab::lstControl_ItemCheck(ui::ListItem* item)
{
    vb::StepRunner proc(QStringLiteral("frmMain.lstControl_ItemCheck"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { item->setChecked(!item->Checked()); });
}

void TemplatesTab::tvwDefaults_Click()
{
    // Only a record-type node is taken; see document registration.
    m_window.registration().tvwDefaults_Click();
}

} // namespace listener
