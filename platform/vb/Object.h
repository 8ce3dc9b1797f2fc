#pragma once
#include <QString>

#include <memory>

namespace vb {

// Base of every object a Variant can hold. The COM layer derives its object base from it;
// here it only has to be destroyable through the base so that a Variant can own a reference.
class Object {
public:
    virtual ~Object() = default;

    // What TypeName reports for a reference to this object: the class name in VB.
    virtual QString typeName() const { return QStringLiteral("Object"); }

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

// A counted reference to an object, as a VB object variable holds it. An empty pointer is Nothing.
using ObjectRef = std::shared_ptr<Object>;

} // namespace vb
