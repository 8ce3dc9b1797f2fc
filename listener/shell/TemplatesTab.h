#pragma once
#include <QString>

#include <cstdint>

class QFileSystemWatcher;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ui {
class FileListBox;
class ImageList;
class ListItem;
class ListView;
class TextBox;
class TreeView;
} // namespace ui

namespace listener {

class frmMain;

// The templates tab's frame: the template store (the folder of the mapping templates) with
// its list of templates, the chosen template's name, and the destination's columns with the
// record types. It keeps the stored template folder and watches it, so that the list is read
// again when a template is added, removed or renamed there.
class TemplatesTab {
public:
    // Makes the frame, a child of `parent`, with its controls; hidden until its tab is chosen.
    TemplatesTab(frmMain& window, QWidget& parent);

    // Connects the controls' events to their handlers.
    void connectHandlers();

    // The stored folder; reading it does not read the folder again.
    QString TemplateStore() const { return m_templateStore; }
    // Stores the folder, shows it in the store box, points the template list at it and watches it.
    void setTemplateStore(const QString& folder);
    // Shows a folder and lists its templates without storing it.
    void SetTemplateStore(const QString& folder);
    // The folder browser owned by `ownerHandle`: the chosen folder, "" when cancelled.
    static QString DSShowFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags);

    // ---- Handlers --------------------------------------------------------------------------
    void txtApplicationStore_GotFocus();
    void txtApplicationStore_LostFocus();
    // Lets the user pick the template folder; it is stored by the next apply.
    void imgFiles_Click();
    void fleTemplates_GotFocus();
    // Loads the chosen template: its columns, mapping, application code and record type.
    void fleTemplates_Click();
    // Opens the mapping builder on the last received document (Configure mode only).
    void lstControl_DblClick();
    // Ticks belong to the template load and the mapping builder: a user's tick is undone.
    void lstControl_ItemCheck(ui::ListItem* item);
    void tvwDefaults_Click();

    // ---- Controls --------------------------------------------------------------------------
    QWidget* frame() const { return m_frame; }
    ui::TextBox* txtApplicationStore() const { return m_txtApplicationStore; }
    QToolButton* imgFiles() const { return m_imgFiles; }
    ui::FileListBox* fleTemplates() const { return m_fleTemplates; }
    ui::TextBox* txtTemplateName() const { return m_txtTemplateName; }
    QTabWidget* tabTemplates() const { return m_tabTemplates; }
    ui::ListView* lstControl() const { return m_lstControl; }
    ui::TreeView* tvwDefaults() const { return m_tvwDefaults; }
    ui::ImageList* ImageList1() const { return m_imageList1; }

private:
    void createColumnsAndRecordTypes();
    int ErrorHandler(const QString& label);
    void listTemplateStore();
    void templateFolderChanged();

    frmMain& m_window;
    QString m_templateStore;

    QWidget* m_frame = nullptr;
    ui::TextBox* m_txtApplicationStore = nullptr;
    QToolButton* m_imgFiles = nullptr;
    ui::FileListBox* m_fleTemplates = nullptr;
    // Watches the stored template folder.
    QFileSystemWatcher* m_templateWatcher = nullptr;
    ui::TextBox* m_txtTemplateName = nullptr;
    QTabWidget* m_tabTemplates = nullptr;
    ui::ImageList* m_imageList1 = nullptr;
    ui::ListView* m_lstControl = nullptr;
    ui::TreeView* m_tvwDefaults = nullptr;
};

} // namespace listener
