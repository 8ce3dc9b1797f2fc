#pragma once
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScriptFailure.h"

#include <QHash>

#include <deque>
#include <functional>

namespace ui {

class Form;

// Shows modal forms to scripts instead of people. A script is registered per form (by its
// objectName, which is the form's class name) for one showing; it receives the live, loaded
// and visible form, drives its controls and must leave it unloaded. A form shown without a
// script fails and is unloaded; a form its script left open is recorded as a failure and
// taken down, so the program under test carries on.
class ScriptedModalRunner : public ModalRunner, public ScriptRecorder {
public:
    using Script = std::function<void(Form& form)>;

    ScriptedModalRunner();

    // The next showing of the form named formName runs script; scripts for one form run in
    // the order they were registered.
    void expect(const QString& formName, Script script);

    // Records every script that never ran; true when there was none.
    bool verify();
    int remaining() const;

    void run(Form& form) override;

private:
    QHash<QString, std::deque<Script>> m_scripts;
};

} // namespace ui
