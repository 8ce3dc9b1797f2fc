#pragma once
#include "platform/ui/Predeclared.h"

#include "platform/ui/Form.h"

class QListWidget;
class QPushButton;

namespace defaults {

// "Select Record Type": the modal list from which the user picks the record type to create
// when the client named none. The answer goes to the engine's current object
// (SelectedRecordType): the chosen type, "" for OK without a choice, "0000" for Cancel or Esc.
// Enter does nothing; there is no other way to close it.
class frmPromptForRecordType : public ui::Form, public ui::Predeclared<frmPromptForRecordType> {
    Q_OBJECT
public:
    frmPromptForRecordType();
    ~frmPromptForRecordType() override;

    // The list of record types, unsorted. Touching it loads the window.
    QListWidget& lstRecordTypes();

    static constexpr const char* CancelAnswer = "0000";

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QListWidget* m_list;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace defaults
