#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Predeclared.h"

#include <QString>

#include <exception>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QMenuBar;

namespace ui {
class DataCombo;
class DataGrid;
class ImageList;
class Node;
class TabStrip;
class TextBox;
class Toolbar;
class TreeView;
} // namespace ui

namespace defaults {

class DefaultEditor;

// "Defaults Management": the administration window. On its first tab the administrator picks
// an application, sees its record types and their configured fields as a tree, adds, copies
// and deletes record types and defaults and edits one field's default in the editor beside the
// tree (a DefaultEditor); the second tab edits the sequences in a grid. The window holds the
// tree and wires the editor, the builder dialogs, the menus and the toolbar.
//
// Tree nodes carry what they stand for (kind, record type, field) as item data; their keys are
// the application code joined with the record type (and field) only while those keys are
// unique, so two joined names that collide never lose a node.
class frmManagement : public ui::Form, public ui::Predeclared<frmManagement> {
    Q_OBJECT
public:
    frmManagement();
    ~frmManagement() override;

    enum class NodeKind { Root = 1, RecordType = 2, Field = 3 };
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int RecordTypeRole = Qt::UserRole + 2;
    static constexpr int FieldRole = Qt::UserRole + 3;
    static NodeKind kindOf(const ui::Node& node);

    // The window's state, for the dialogs that work with it.
    QString appCode() const { return m_strAppCode; }
    QString recordType() const;
    bool changed() const;
    bool newDefault() const;
    DefaultEditor& editor() { return *m_editor; }
    // The editor's controls that the builder dialogs read and write.
    ui::TextBox& txtExpressionSQL();
    ui::TextBox& txtComposite();
    ui::TextBox& txtRowSource();
    QComboBox& cboFields();
    ui::TreeView& tvwDefaults() { return *m_tvwDefaults; }
    // The application description shown in the list.
    QString applicationDescription() const;

    // The routines behind the controls' events.
    void BuildTree();
    void NodeClick(ui::Node* node);
    void AddDefault();
    void CopyDefault();
    void DeleteDefault();
    // Writes the editor's default; false when it was refused (a message said why) or failed.
    bool SaveDefault();

    // The data class shown for an ADO data type.
    static QString dataClass(int32_t adoType);
    // "Error n", a line break and the description, in a "Defaults" box; the administration's
    // dialogs report their failures the same way.
    static void showError(std::exception_ptr error);

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    // A failure of one of the window's events is shown in an "Error n" box; the window stays
    // usable.
    void handleEventError(const QString& procedure, std::exception_ptr error) override;

private:
    void buildControls();
    void buildToolbar();
    void buildTreeSide();
    // Grows the frames to what the editor needs and fits the window round them.
    void fitFrames();
    void buildSequences();
    void buildMenus();
    void connectEvents();
    void connectEditor();

    // Asks whether to save unsaved changes: Yes saves, No discards them. False when the save
    // failed and the editor is kept for another try.
    bool askToSave();
    bool recordTypeExists(const QString& appCode, const QString& recordType) const;

    void cboAppCode_Click();
    void cmdBuildExpr_Click();
    void cmdBuildComposite_Click();
    void cmdBuildRowSource_Click();
    void tabDefaults_Click();
    void ctlToolBar_ButtonClick(const QString& key);
    void clipboardCommand(const QString& key);
    void sequencesChanged();
    void grdSequences_Error(std::exception_ptr error);

    QString m_strAppCode;

    QMenuBar* m_menu = nullptr;
    ui::Toolbar* m_toolBar = nullptr;
    ui::TabStrip* m_tabDefaults = nullptr;
    QGroupBox* m_fraDefaults = nullptr;
    QGroupBox* m_fraSequenceConfig = nullptr;
    ui::DataCombo* m_cboAppCode = nullptr;
    ui::ImageList* m_imgForTree = nullptr;
    ui::TreeView* m_tvwDefaults = nullptr;
    DefaultEditor* m_editor = nullptr;
    ui::DataGrid* m_grdSequences = nullptr;
    ui::ErrorHandler m_previousHandler;
    bool m_handlerInstalled = false;
};

} // namespace defaults
