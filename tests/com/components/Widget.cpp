/*
 * Implements a component library with two classes: a Widget that is called by name through its
 * member table, and a Broken that cannot be constructed. The class table at the end ties
 * identifiers and class ids to factories, and the entry point macro takes that table. The members
 * of Widget cover by-reference and optional arguments, errors and events.
 */
#include "Widget.h"

#include "platform/com/ComponentEntryPoints.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <memory>

namespace comtest {

const com::MemberTable& Widget::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<Widget>()
            .get("Name", [](Widget& w, Args) { return w.m_name; })
            .let("Name", [](Widget& w, Args a) { w.m_name = vb::CStr(a[0]); })
            // Read-only: counts the calls of Add.
            .get("Calls", [](Widget& w, Args) { return w.m_calls; })
            .get("Child",
                 [](Widget& w, Args) {
                     // The child is made on first read and kept, so later reads return the same
                     // object. After Nothing has been assigned, the next read makes a new one.
                     if (w.m_child.isNothing())
                         w.m_child = vb::Variant(std::make_shared<Widget>());
                     return w.m_child;
                 })
            .set("Child", [](Widget& w, Args a) { w.m_child = a[0]; })
            .method("Add", {{"Left"}, {"Right"}},
                    [](Widget& w, Args a) {
                        // The count goes up before the conversions, so a call whose arguments
                        // cannot be converted is counted too.
                        ++w.m_calls;
                        return vb::CDbl(a[0]) + vb::CDbl(a[1]);
                    })
            .method("Swap", {{"First", true}, {"Second", true}},
                    [](Widget&, Args a) {
                        std::swap(a[0], a[1]);
                        return vb::Variant(true);
                    })
            // Greeting has a declared default; Name is a Variant left Missing when not passed,
            // and comes back in upper case when passed by reference.
            .method("Greet", {{"Greeting", false, true, "Hello"}, {"Name", true, true}},
                    [](Widget&, Args a) {
                        // Missing must be tested before the conversion to text. With only "Ann"
                        // passed as Name the answer is "Hello, ANN", and without it "Hello,
                        // world".
                        if (a[1].isMissing())
                            return vb::CStr(a[0]) + QStringLiteral(", world");
                        a[1] = vb::CStr(a[1]).toUpper();
                        return vb::CStr(a[0]) + QStringLiteral(", ") + vb::CStr(a[1]);
                    })
            .method("Fail", {{"Number"}},
                    [](Widget&, Args a) -> vb::Variant {
                        // The source is named explicitly, so the client sees this class's
                        // identifier in the error.
                        throw vb::Error(vb::CLng(a[0]), QStringLiteral("failure asked for"),
                                        QString::fromUtf8(Widget::progId));
                    })
            // Writes both by-reference arguments and the by-value one, then raises 5.
            .method("WriteThenFail", {{"Count", true}, {"Note", true}, {"Plain"}},
                    [](Widget&, Args a) -> vb::Variant {
                        a[0] = vb::Variant(vb::CLng(a[0]) + 1);
                        a[1] = vb::Variant(QStringLiteral("written"));
                        a[2] = vb::Variant(QStringLiteral("lost"));
                        throw vb::Error(5, QStringLiteral("failed after writing"), QString::fromUtf8(Widget::progId));
                    })
            // Raises Changed(Text, ByRef Cancel) and answers what the client left in Cancel.
            .method("Notify", {{"Text"}}, [](Widget& w, Args a) {
                // The array is local and handlers write straight into it. Cancel starts as False,
                // which is also the answer when no client is connected.
                vb::Variant args[] = {a[0], vb::Variant(false)};
                w.m_events.raise(QStringLiteral("Changed"), args);
                return args[1];
            });
    return table;
}

Broken::Broken()
{
    // Throwing here means that no instance ever exists, so creating the class must fail even
    // though it is registered and served.
    throw vb::Error(7);
}

const com::MemberTable& Broken::members() const
{
    static const com::MemberTable table;
    return table;
}

} // namespace comtest

namespace {
// Broken is listed like any other class, so its failure appears only when an object is created,
// not at registration.
const com::ClassEntry classes[] = {
    {comtest::Widget::progId, comtest::Widget::clsid, "Widget", com::factoryOf<comtest::Widget>()},
    {comtest::Broken::progId, comtest::Broken::clsid, "Broken", com::factoryOf<comtest::Broken>()},
};
} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
