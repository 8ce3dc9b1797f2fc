#pragma once
// A component class for the tests of the component layer: properties, an object-valued
// property, methods with by-reference and optional arguments, a failing method and an event.
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Object.h"

namespace comtest {

class Widget : public com::Object {
public:
    static constexpr const char* progId = "QuorvaneComTest.Widget";
    static constexpr const char* clsid = "{5C0A81E2-3F4B-4D6A-9E1C-7B2D8F0A1C11}";

    QString typeName() const override { return QStringLiteral("Widget"); }
    const com::MemberTable& members() const override;
    com::ConnectionPoint* connectionPoint() override { return &m_events; }

private:
    QString m_name;
    int32_t m_calls = 0;
    vb::Variant m_child = vb::Variant::nothing();
    com::ConnectionPoint m_events;
};

// A class whose construction fails, as a class whose initialisation raises an error.
class Broken : public com::Object {
public:
    static constexpr const char* progId = "QuorvaneComTest.Broken";
    static constexpr const char* clsid = "{5C0A81E2-3F4B-4D6A-9E1C-7B2D8F0A1C12}";

    Broken();
    const com::MemberTable& members() const override;
};

} // namespace comtest
