#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

namespace com {

class Object;

// How a member is reached by name. The numbers are those of VB's CallByName call types
// (vbMethod, vbGet, vbLet, vbSet), which are IDispatch's invoke flags.
enum class CallKind : uint16_t { Method = 1, PropertyGet = 2, PropertyLet = 4, PropertySet = 8 };

// A member's arguments, in parameter order. A body may write to any of them; only what it
// writes to a by-reference parameter reaches the caller.
using Args = std::span<vb::Variant>;

struct Param {
    QString name;
    bool byRef = false;
    bool optional = false;
    // What an optional parameter receives when the caller leaves it out: Missing unless the
    // class declares a default, so that IsMissing works as in VB.
    vb::Variant defaultValue = vb::Variant::missing();
};

using MemberBody = std::function<vb::Variant(Object& self, Args args)>;

// One member as a late-bound caller sees it. For a property let or set, the value assigned is
// the last parameter; parameters before it are the property's indexes.
struct Member {
    QString name;
    CallKind kind;
    std::vector<Param> params;
    MemberBody body;
};

// The members of one class, described once. Names compare without case.
class MemberTable {
public:
    MemberTable() = default;
    MemberTable(std::vector<Member> members) : m_members(std::move(members)) { }

    // The member that a call of `kind` reaches. A method and a property get answer each
    // other's calls, as VB asks for both when it reads `obj.Name`; let and set match exactly.
    const Member* find(QStringView name, CallKind kind) const;
    const std::vector<Member>& members() const { return m_members; }

private:
    std::vector<Member> m_members;
};

// Builds a class's table with bodies typed on the class:
//
//   static const com::MemberTable table = com::Members<Widget>()
//       .get("Name", [](Widget& w, com::Args) { return vb::Variant(w.m_name); })
//       .let("Name", [](Widget& w, com::Args a) { w.m_name = vb::CStr(a[0]); })
//       .method("Add", {{"Left"}, {"Right", true}}, [](Widget& w, com::Args a) { ... });
//
// A body that returns nothing gives Empty.
template <class T>
class Members {
public:
    template <class F>
    Members&& method(QString name, std::vector<Param> params, F body) &&
    {
        return add(std::move(name), CallKind::Method, std::move(params), std::move(body));
    }
    template <class F>
    Members&& method(QString name, F body) &&
    {
        return add(std::move(name), CallKind::Method, {}, std::move(body));
    }
    template <class F>
    Members&& get(QString name, F body) &&
    {
        return add(std::move(name), CallKind::PropertyGet, {}, std::move(body));
    }
    template <class F>
    Members&& get(QString name, std::vector<Param> indexes, F body) &&
    {
        return add(std::move(name), CallKind::PropertyGet, std::move(indexes), std::move(body));
    }
    // A let or set with one by-value parameter, the value assigned.
    template <class F>
    Members&& let(QString name, F body) &&
    {
        return add(std::move(name), CallKind::PropertyLet, {Param{QStringLiteral("RHS")}}, std::move(body));
    }
    template <class F>
    Members&& set(QString name, F body) &&
    {
        return add(std::move(name), CallKind::PropertySet, {Param{QStringLiteral("RHS")}}, std::move(body));
    }

    operator MemberTable() && { return MemberTable(std::move(m_members)); }

private:
    template <class F>
    Members&& add(QString name, CallKind kind, std::vector<Param> params, F body)
    {
        m_members.push_back(Member{std::move(name), kind, std::move(params),
                                   [body = std::move(body)](Object& self, Args args) -> vb::Variant {
                                       T& typed = static_cast<T&>(self);
                                       if constexpr (std::is_void_v<std::invoke_result_t<F&, T&, Args>>) {
                                           body(typed, args);
                                           return {};
                                       } else {
                                           return vb::Variant(body(typed, args));
                                       }
                                   }});
        return std::move(*this);
    }

    std::vector<Member> m_members;
};

} // namespace com
