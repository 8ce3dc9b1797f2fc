#pragma once
#include "platform/ui/Form.h"

#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

namespace ui {
class OptionButton;
class TextBox;
} // namespace ui

namespace defaults {

class frmManagement;

// "Build Prompt Row Source": builds the list part of a pick-list default, either the items
// themselves (type 0, joined by "|") or a query (type 1). It starts from RowSource and OK writes
// the result into the editor's row-source box. The type and body outlive the window: they stay
// with the thread until the next RowSource assignment.
class fdlgBuildRowSource : public ui::Form {
    Q_OBJECT
public:
    explicit fdlgBuildRowSource(frmManagement& owner);
    ~fdlgBuildRowSource() override;

    // The type digit followed by the body.
    QString RowSource() const;
    // A non-empty text gives the type (its first character) and the body (the rest); an empty
    // text gives type 1 and keeps the body. A first character that is not a digit raises 13
    // and changes nothing.
    void setRowSource(const QString& text);
    // Forgets the type and body: the next showing opens on an empty value list.
    static void resetRowSource();

    void OptionSwitch(int index);

    static constexpr const char* EmptyListMessage = "You MUST have entries on this list to save this record";
    static constexpr const char* BarInItemMessage = "A list item cannot contain \"|\"";

protected:
    void Form_Load() override;

private:
    void cmdAddNew_Click();
    void cmdRemoveItem_Click();
    // Saves the item box: adds it in adding mode, else replaces the item last clicked.
    void saveItem();
    void cmdOK_Click();

    frmManagement& m_owner;
    bool m_blnAddingItem = false;
    bool m_blnItemEdited = false;
    // The text of the item last clicked, until an edit of it is saved.
    std::optional<QString> m_strClickedItem;

    ui::OptionButton* m_optRowSourceType[2] = {};
    QListWidget* m_lstRowSource = nullptr;
    QPushButton* m_cmdAddNew = nullptr;
    QPushButton* m_cmdRemoveItem = nullptr;
    QPushButton* m_cmdSaveChanges = nullptr;
    ui::TextBox* m_txtSelectedItem = nullptr;
    ui::TextBox* m_txtQueryText = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace defaults
