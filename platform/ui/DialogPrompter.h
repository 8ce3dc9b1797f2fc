#pragma once
#include "platform/ui/Prompter.h"

namespace ui {

// Shows real QMessageBox and QInputDialog windows. A system-modal box is application-modal and
// stays on top of other windows. Where no person can see them, they raise instead of waiting
// (CannotAsk.h).
class DialogPrompter : public Prompter {
public:
    int msgBox(const MsgBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;
};

} // namespace ui
