#pragma once
#include "platform/ui/Form.h"

class QPushButton;

namespace ui {
class TextBox;
}

namespace defaults {

class frmManagement;

// "Create Expression": a large box for the SQL expression of the editor; OK writes it back.
class fdlgBuildExpression : public ui::Form {
    Q_OBJECT
public:
    explicit fdlgBuildExpression(frmManagement& owner);
    ~fdlgBuildExpression() override;

protected:
    void Form_Load() override;

private:
    frmManagement& m_owner;
    ui::TextBox* m_txtExpression = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace defaults
