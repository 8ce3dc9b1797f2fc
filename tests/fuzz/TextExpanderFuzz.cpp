// The support library's text expander: text NUL A NUL B. The resolver answers "$A()" and "%A%"
// with A, "$B()" and "%B%" with B, "$Twice(x)" with "x$Twice(x)x" (a value that always holds
// its token again) and "$Echo(...)" with its arguments; the expander's caps must hold.
#include "FuzzSupport.h"

#include "support/bnException.h"
#include "support/tReturningTextExpander.h"

#include <algorithm>
#include <string>

using namespace quorvane::fuzz;

namespace {

class TableResolver : public bn::iTokenResolver<std::string> {
public:
    TableResolver(std::string a, std::string b) : m_A(std::move(a)), m_B(std::move(b)) { }

    std::string GetResolvedToken(const std::string& name, uint32_t count, const std::string* arguments,
                                 bn::iCallContext* context) override
    {
        std::string value;
        if (!ResolveToken(name, count, arguments, value, context))
            throw bn::bnSimpleError("unresolved", bn::tErrorCode());
        return value;
    }
    bool CanResolveToken(const std::string& name, uint32_t count, const std::string* arguments,
                         bn::iCallContext* context) override
    {
        std::string value;
        return ResolveToken(name, count, arguments, value, context);
    }
    bool ResolveToken(const std::string& name, uint32_t count, const std::string* arguments, std::string& value,
                      bn::iCallContext*) override
    {
        const std::string first = count > 0 ? arguments[0] : std::string();
        const std::string& key = name == "env" ? first : name;
        if (key == "A" || key == "B") {
            value = key == "A" ? m_A : m_B;
            return true;
        }
        if (name == "Twice") {
            value = first + "$Twice(" + first + ")" + first;
            return true;
        }
        if (name == "Echo") {
            value.clear();
            for (uint32_t i = 0; i < count; ++i)
                value += arguments[i];
            return true;
        }
        return false;
    }

private:
    std::string m_A;
    std::string m_B;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto part = parts(bytes(data, size), 3);
    TableResolver resolver{std::string(part[1]), std::string(part[2])};
    try {
        bn::tReturningTextExpander<std::string> expander{std::string(part[0])};
        const std::string expanded = expander.GetExpandedText(resolver, nullptr);
        require(expanded.size() <= std::max(part[0].size(), bn::tTextExpanderBase<std::string>::kMaxTextLength),
                "the length cap holds");
    } catch (const bn::bnException&) {
        // The caps and the resolver's refusals.
    }
    return 0;
}
