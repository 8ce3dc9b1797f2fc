#pragma once
#include <QObject>
#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;

namespace ui {
class DataCombo;
class OptionButton;
class TextBox;
} // namespace ui

namespace defaults {

struct RegisteredApplication;

// The editor of one field's default in the administration window: the field list and its data
// class, and the "Default Type" frame with the seven kinds of default and their editors. It
// holds the default being edited (its record type, the application it goes to, whether it is
// new and whether it changed), loads a stored default and saves it with its checks. The window
// tells it which application is shown (by its description in the list) and wires its buttons.
class DefaultEditor : public QObject {
    Q_OBJECT
public:
    // Builds the editor's controls in the defaults frame.
    explicit DefaultEditor(QWidget& frame);

    QComboBox& cboFields() const { return *m_cboFields; }
    QGroupBox& fraDefType() const { return *m_fraDefType; }
    ui::DataCombo& cboSequences() const { return *m_cboSequences; }
    ui::TextBox& txtExpressionSQL() const { return *m_txtExpressionSQL; }
    ui::TextBox& txtComposite() const { return *m_txtComposite; }
    ui::TextBox& txtRowSource() const { return *m_txtRowSource; }
    QPushButton& cmdBuildExpr() const { return *m_cmdBuildExpr; }
    QPushButton& cmdBuildComposite() const { return *m_cmdBuildComposite; }
    QPushButton& cmdBuildRowSource() const { return *m_cmdBuildRowSource; }

    // The record type of the default being edited.
    const QString& recordType() const { return m_recordType; }
    void setRecordType(const QString& recordType) { m_recordType = recordType; }
    // The application (its description) whose default is in the editor: where a save goes.
    const QString& application() const { return m_application; }
    bool changed() const { return m_changed; }
    bool newDefault() const { return m_newDefault; }
    // The user's edit of any of the default's texts.
    void markChanged() { m_changed = true; }
    void markUnchanged() { m_changed = false; }
    // Forgets the unsaved changes.
    void discard();
    // After a node was shown: the field stays as loaded and nothing is changed yet.
    void settle();

    // A new default of `recordType` for `application`: the first kind chosen, the editors
    // emptied and the key table's fields listed to pick from.
    void startNew(const QString& recordType, const QString& application);

    enum class Loaded { Yes, No, FieldDropped };
    // Loads the stored default of `field` (of the editor's record type) of the application
    // `appCode` shown as `application`. No when it was not found or could not be read (a
    // message said why); FieldDropped when the key table no longer has the field.
    Loaded LoadDefault(const QString& appCode, const QString& field, const QString& application);
    // Writes the editor's default to its application (`shownApplication` when none is set);
    // false when it was refused (a message said why) or failed.
    bool SaveDefault(const QString& shownApplication);

    // Fills the field list with the key table's columns; false when they could not be read.
    bool PopulateFields(const QString& application);
    // Shows the data class of the chosen field.
    void CalculateDTypes(const QString& application);
    // Enables the editors of the kind `index` (none for 0 or 7).
    void OptionSwitch(int index);
    int selectedOption() const;
    void selectOption(int index);

    // The data class shown for an ADO data type.
    static QString dataClass(int32_t adoType);

private:
    void buildFieldRow(QWidget& frame);
    void buildOptions();
    void buildEditors();
    bool setSelectedField(const QString& field);
    void showStored(int32_t kind, const QString& value);
    // The value the chosen kind stores; nothing when the editor's content is refused (a message
    // said why).
    bool valueToSave(int option, QString& value) const;
    bool fieldHasDefault(const QString& appCode, const QString& field) const;
    bool writeDefault(const RegisteredApplication& row, int32_t kind, const QString& value);

    QString m_recordType;
    QString m_application;
    bool m_changed = false;
    bool m_newDefault = false;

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
};

} // namespace defaults
