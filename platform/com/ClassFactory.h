#pragma once
#include "platform/com/Object.h"

#include <memory>

namespace com {

// IClassFactory: makes new instances of one class.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual ObjectPtr createInstance() const = 0;
};

// The factory of a default-constructible class T, one per class and module.
template <class T>
const ClassFactory* factoryOf()
{
    struct Factory final : ClassFactory {
        ObjectPtr createInstance() const override { return std::make_shared<T>(); }
    };
    static const Factory factory;
    return &factory;
}

// One creatable class of a component library, as it is registered: programmatic identifier
// ("Library.Class"), class id in its text form, the class name and its factory.
struct ClassEntry {
    const char* progId;
    const char* clsid;
    const char* className;
    const ClassFactory* factory;
};

} // namespace com
