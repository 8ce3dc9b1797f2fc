#pragma once
#include "platform/com/MemberTable.h"
#include "platform/vb/Object.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <memory>
#include <span>

namespace com {

class ConnectionPoint;

// Base of every component class. A com::Object is a vb::Object, so a reference travels in a
// Variant as an Object and reaches late-bound callers unchanged.
//
// IUnknown, as this layer keeps it:
//   - AddRef and Release are the copies and resets of a std::shared_ptr<Object>: every holder
//     owns one reference, and the last one to go deletes the object. Objects are therefore
//     always made by std::make_shared (the class factories do so) and never live on a stack.
//   - QueryInterface is queryInterface<I>(): the same object as an I (an interface class it
//     derives from, or the class itself), sharing the object's count, or an empty pointer
//     when the object does not implement I (E_NOINTERFACE). Every interface answers the same
//     object, and asking twice gives the same answer.
// A component library that created an object stays loaded for the life of the process, so a
// reference may be held anywhere.
class Object : public vb::Object, public std::enable_shared_from_this<Object> {
public:
    // IDispatch: calls a member by name, without case. The caller's arguments are matched to
    // the member's parameters in order; a left-out or Missing optional parameter receives its
    // default; by-reference arguments come back with what the member wrote to them, also when
    // the member raises after writing.
    // Raises 438 for a name (or call kind) the class does not have, 450 for more arguments
    // than parameters (or a let/set without a value), 449 for a non-optional parameter left
    // out. A failure inside the member reaches the caller as a vb::Error.
    vb::Variant invoke(const QString& name, CallKind kind, std::span<vb::Variant> args = {});

    // Every class describes its members once, in a table shared by its instances.
    virtual const MemberTable& members() const = 0;

    // The object's events (IConnectionPointContainer); null for a class that raises none.
    virtual ConnectionPoint* connectionPoint() { return nullptr; }

    template <class I>
    std::shared_ptr<I> queryInterface()
    {
        return std::dynamic_pointer_cast<I>(shared_from_this());
    }
    template <class I>
    std::shared_ptr<const I> queryInterface() const
    {
        return std::dynamic_pointer_cast<const I>(shared_from_this());
    }

protected:
    Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;

// The component object that a Variant refers to: raises 91 for Nothing and 424 (object
// required) for anything that is not a component object.
ObjectPtr objectOf(const vb::Variant& value);

// VB's CallByName: invoke on the object a Variant refers to.
vb::Variant CallByName(const vb::Variant& object, const QString& name, CallKind kind, std::span<vb::Variant> args = {});

} // namespace com
