#pragma once
#include "platform/ui/Form.h"

class QComboBox;
class QPushButton;

namespace ui {
class TextBox;
}

namespace defaults {

class frmManagement;

// "Build Composite Expression": builds a composite template from the fields configured for the
// record type selected in the administration window. Add appends "@field@"; OK writes the
// template into the editor; Update opens the composite updater on the template. With no
// configured fields the dialog closes as it loads.
class fdlgCompExpression : public ui::Form {
    Q_OBJECT
public:
    explicit fdlgCompExpression(frmManagement& owner);
    ~fdlgCompExpression() override;

    ui::TextBox& txtCompExpression() { return *m_txtCompExpression; }

protected:
    void Form_Load() override;

private:
    // Lists the record type's configured fields; enables Update only when the record type
    // came from a field node.
    void fillFields();
    void cmdAddField_Click();
    void cmdOK_Click();
    void cmdUpdate_Click();

    frmManagement& m_owner;
    QComboBox* m_cboFields = nullptr;
    QPushButton* m_cmdAddField = nullptr;
    ui::TextBox* m_txtCompExpression = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace defaults
