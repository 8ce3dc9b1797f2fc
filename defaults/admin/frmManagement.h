#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Predeclared.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;

namespace ado {
class Dialect;
class Recordset;
} // namespace ado

namespace ui {
class DataCombo;
class DataGrid;
class ImageList;
class Node;
class OptionButton;
class TabStrip;
class TextBox;
class Toolbar;
class TreeView;
} // namespace ui

namespace defaults {

// "Defaults Management": the administration window. On its first tab the administrator picks
// an application, sees its record types and their configured fields as a tree, adds, copies
// and deletes record types and defaults and edits one field's default; the second tab edits
// the sequences in a grid.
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
    QString recordType() const { return m_strRecordType; }
    bool changed() const { return m_blnChanged; }
    bool newDefault() const { return m_blnNewDefault; }
    // The editor's controls that the builder dialogs read and write.
    ui::TextBox& txtExpressionSQL() { return *m_txtExpressionSQL; }
    ui::TextBox& txtComposite() { return *m_txtComposite; }
    ui::TextBox& txtRowSource() { return *m_txtRowSource; }
    QComboBox& cboFields() { return *m_cboFields; }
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
    // Fills the field list with the key table's columns; false when they could not be read.
    bool PopulateFields();
    void CalculateDTypes();
    void OptionSwitch(int index);

    // The data class shown for an ADO data type.
    static QString dataClass(int32_t adoType);
    // An application's key table as the server names it, from the register's database, server
    // type and table: on SQL Server (server type 1) the database's dbo table; on another server
    // the database name is the table's owner.
    static QString keyTableReference(const ado::Dialect& dialect, const QString& databaseName, int32_t serverType,
                                     const QString& keyTableName);
    // The restrictions of a columns schema read of that table: catalogue, owner, table, column.
    static std::vector<vb::Variant> keyTableColumns(const QString& databaseName, int32_t serverType,
                                                    const QString& keyTableName, const vb::Variant& column);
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
    struct RegisterRow {
        QString applicationCode;
        QString keyTableName;
        QString databaseName;
        int32_t serverType = 0;
    };

    void buildControls();
    void buildEditor(QWidget* frame);
    static QSize spaceNeeded(const QWidget& frame);
    // Grows the frames to what their controls need and fits the window round them.
    void fitFrames();
    void buildSequences(QWidget* frame);
    void buildMenus();
    void connectEvents();

    // The application's code by its shown description, on a connection of its own.
    std::optional<QString> lookUpApplication(const QString& description) const;
    std::optional<RegisterRow> registerRow(const QString& description) const;
    // Loads the default of the field node into the editor; false when it was not found or was
    // deleted.
    bool LoadDefault(ui::Node& node);
    // Asks whether to save unsaved changes: Yes saves, No discards them. False when the save
    // failed and the editor is kept for another try.
    bool askToSave();
    void discardEditor();
    bool setSelectedField(const QString& field);
    int selectedOption() const;
    void selectOption(int index);
    bool writeDefault(const RegisterRow& row, int32_t kind, const QString& value);
    bool fieldHasDefault(const QString& appCode, const QString& recordType, const QString& field) const;
    bool recordTypeExists(const QString& appCode, const QString& recordType) const;

    void cboAppCode_Click();
    void cmdBuildExpr_Click();
    void cmdBuildComposite_Click();
    void cmdBuildRowSource_Click();
    void tabDefaults_Click();
    void ctlToolBar_ButtonClick(const QString& key);
    void clipboardCommand(const QString& key);
    void changedByUser();
    void sequencesChanged();
    void grdSequences_Error(std::exception_ptr error);

    QString m_strAppCode;
    QString m_strRecordType;
    bool m_blnChanged = false;
    bool m_blnNewDefault = false;
    // The application whose default is in the editor: where a save goes.
    QString m_editorApplication;
    bool m_filling = false;

    QMenuBar* m_menu = nullptr;
    ui::Toolbar* m_toolBar = nullptr;
    ui::TabStrip* m_tabDefaults = nullptr;
    QGroupBox* m_fraDefaults = nullptr;
    QGroupBox* m_fraSequenceConfig = nullptr;
    ui::DataCombo* m_cboAppCode = nullptr;
    ui::ImageList* m_imgForTree = nullptr;
    ui::TreeView* m_tvwDefaults = nullptr;
    QPushButton* m_cmdAddNewDefault = nullptr;
    QPushButton* m_cmdSaveChanges = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdRefreshView = nullptr;
    QPushButton* m_cmdCopyDefault = nullptr;
    QComboBox* m_cboFields = nullptr;
    ui::TextBox* m_txtDatatype = nullptr;
    QGroupBox* m_fraDefType = nullptr;
    ui::OptionButton* m_optDefType[8] = {};
    ui::TextBox* m_txtLiteralValue = nullptr;
    ui::DataCombo* m_cboSequences = nullptr;
    ui::TextBox* m_txtExpressionSQL = nullptr;
    QPushButton* m_cmdBuildExpr = nullptr;
    ui::TextBox* m_txtComposite = nullptr;
    QPushButton* m_cmdBuildComposite = nullptr;
    ui::TextBox* m_txtPrompt = nullptr;
    ui::TextBox* m_txtRowSource = nullptr;
    QPushButton* m_cmdBuildRowSource = nullptr;
    ui::DataGrid* m_grdSequences = nullptr;
    ui::ErrorHandler m_previousHandler;
    bool m_handlerInstalled = false;
};

} // namespace defaults
