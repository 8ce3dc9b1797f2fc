#pragma once
#include <memory>

namespace ui {

// A VB form's predeclared instance: one per thread, made on first use and kept until it is
// reset (tests reset it between cases).
template <class FormT>
class Predeclared {
public:
    static FormT& Default()
    {
        if (!slot())
            slot() = std::make_unique<FormT>();
        return *slot();
    }
    static void resetDefault() { slot().reset(); }

private:
    static std::unique_ptr<FormT>& slot()
    {
        thread_local std::unique_ptr<FormT> form;
        return form;
    }
};

} // namespace ui
