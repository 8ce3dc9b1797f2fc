#pragma once

namespace ui {

class Form;

// Every modal form is shown through the current modal runner, so tests can drive modal forms
// with scripts instead of waiting for a person.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the form modally and returns once it is unloaded. The form is loaded first; when
    // its Load event unloads it again, nothing is shown.
    virtual void run(Form& form) = 0;
};

// Runs a nested event loop until the form is unloaded. A form still loaded after its Load
// where no person can see it is taken down and raises instead (CannotAsk.h).
class EventLoopModalRunner : public ModalRunner {
public:
    void run(Form& form) override;
};

void showModal(Form& form);

ModalRunner& currentModalRunner();

// Makes a runner current for its lifetime and puts the previous one back afterwards.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner& runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner* m_previous;
};

} // namespace ui
