#include "platform/com/Object.h"

#include "platform/vb/Error.h"

#include <vector>

namespace com {

namespace {

enum : int32_t {
    ObjectNotSet = 91,
    ObjectRequired = 424,
    MemberNotSupported = 438,
    ArgumentNotOptional = 449,
    WrongArgumentCount = 450,
};

// The value a parameter starts with: what the caller passed, or the declared default.
vb::Variant bindOne(const Param& param, const vb::Variant* passed)
{
    if (passed && !passed->isMissing())
        return *passed;
    if (!param.optional)
        throw vb::Error(ArgumentNotOptional);
    return param.defaultValue;
}

} // namespace

vb::Variant Object::invoke(const QString& name, CallKind kind, std::span<vb::Variant> args)
{
    const Member* member = members().find(name, kind);
    if (!member)
        throw vb::Error(MemberNotSupported);

    const std::vector<Param>& params = member->params;
    const bool assigns = kind == CallKind::PropertyLet || kind == CallKind::PropertySet;
    if (args.size() > params.size() || (assigns && args.empty()))
        throw vb::Error(WrongArgumentCount);

    // For an assignment the value is the caller's last argument and the member's last
    // parameter; the arguments before it fill the index parameters from the front.
    std::vector<vb::Variant> bound(params.size());
    std::vector<int> sourceOf(params.size(), -1);
    const size_t leading = assigns ? args.size() - 1 : args.size();
    for (size_t i = 0; i < leading; ++i)
        sourceOf[i] = static_cast<int>(i);
    if (assigns)
        sourceOf[params.size() - 1] = static_cast<int>(args.size() - 1);
    for (size_t i = 0; i < params.size(); ++i)
        bound[i] = bindOne(params[i], sourceOf[i] >= 0 ? &args[sourceOf[i]] : nullptr);

    // What the member wrote to a by-reference argument reaches the caller whether it returns or
    // raises, as VB passes the caller's own variable: a write made before a failure stays made.
    const auto handBack = [&] {
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i].byRef && sourceOf[i] >= 0 && !args[sourceOf[i]].isMissing())
                args[sourceOf[i]] = bound[i];
        }
    };
    vb::Variant result;
    try {
        result = member->body(*this, bound);
    } catch (const vb::Error&) {
        handBack();
        throw;
    } catch (const std::exception& failure) {
        handBack();
        throw vb::toError(failure);
    }
    handBack();
    return result;
}

ObjectPtr objectOf(const vb::Variant& value)
{
    if (!value.isObject())
        throw vb::Error(ObjectRequired);
    if (value.isNothing())
        throw vb::Error(ObjectNotSet);
    auto object = std::dynamic_pointer_cast<Object>(value.objectValue());
    if (!object)
        throw vb::Error(ObjectRequired);
    return object;
}

vb::Variant CallByName(const vb::Variant& object, const QString& name, CallKind kind, std::span<vb::Variant> args)
{
    return objectOf(object)->invoke(name, kind, args);
}

} // namespace com
