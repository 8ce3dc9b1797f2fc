// Inputs from outside that must cost time in proportion to their size: the planning transform
// without an output template over submissions of n distinct leaves, and one pass of the text
// expander over a text of n "$" signs. Prints the processor time for n and 2n; the target is a
// ratio near 2 (linear), where a search per leaf or per token gives 4.
// Usage: inputs_bench [n]   (run it from an optimised build)

#include "standins/transform/TranformOnly.h"

#include "support/tReturningTextExpander.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Run>
double timed(Run run)
{
    const double start = processSeconds();
    run();
    return processSeconds() - start;
}

double flatten(int leaves)
{
    QString xml = QStringLiteral("<PlanningPortalSubmission>");
    for (int i = 0; i < leaves; ++i)
        xml += QStringLiteral("<Leaf%1>value %1</Leaf%1>").arg(i);
    xml += QStringLiteral("</PlanningPortalSubmission>");
    return timed([&] { PlanningPortal::TranformOnly().FlattenXmlString(xml, QString(), QString()); });
}

class Unresolving : public bn::iTokenResolver<std::string> {
public:
    std::string GetResolvedToken(const std::string&, uint32_t, const std::string*, bn::iCallContext*) override
    {
        return {};
    }
    bool CanResolveToken(const std::string&, uint32_t, const std::string*, bn::iCallContext*) override { return false; }
    bool ResolveToken(const std::string&, uint32_t, const std::string*, std::string&, bn::iCallContext*) override
    {
        return false;
    }
};

double expand(int dollars)
{
    Unresolving resolver;
    bn::tReturningTextExpander<std::string> expander{std::string(static_cast<size_t>(dollars), '$') + "(x"};
    return timed([&] { expander.GetExpandedText(resolver, nullptr); });
}

void report(const char* what, int n, double (*measure)(int))
{
    const double once = measure(n);
    const double twice = measure(2 * n);
    std::printf("%-22s n=%-7d %8.3f s   2n: %8.3f s   ratio %.2f\n", what, n, once, twice,
                once > 0 ? twice / once : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 40000;
    report("transform, leaves", n, flatten);
    report("text expander, \"$\"s", n / 2, expand);
    return 0;
}
