#pragma once
// Shared pieces of the token tests: expansion on the thread's call context, registry
// strings written by full path, and checks of simple failures with their site.
#include "support/CreateVirtStr.h"
#include "support/GuidFromText.h"
#include "support/RegistryEntry.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tCallContext.h"
#include "support/tStackVirtStr.h"

#include <gtest/gtest.h>

#include <string>

namespace bn::test {

inline std::string expandOnContext(const std::string& text)
{
    tStackVirtStr source(text.c_str());
    return ExpandTokens(&source, 0, 0)->GetNarrow();
}

inline void putRegistryText(const char* keyPath, const char* name, const char* value)
{
    tStackVirtStr path(keyPath);
    tStackVirtStr valueName(name);
    tStackVirtStr text(value);
    SetStringRegistryEntry(&path, &valueName, &text);
}

// Expanding `text` raises bnSimpleError with `message` and the site (none when null).
inline void expectSimpleError(const std::string& text, const char* site, const std::string& message)
{
    SCOPED_TRACE(text);
    try {
        expandOnContext(text);
        ADD_FAILURE() << "nothing raised";
    } catch (const bnSimpleError& e) {
        EXPECT_EQ(e.what(), message);
        GUID expected{};
        if (site)
            GuidFromText(site, expected);
        auto* info = dynamic_cast<tBasicExInfo*>(e.GetExInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->GetSite() == expected);
        EXPECT_FALSE(info->GetErrorCode().HasCode);
    }
}

} // namespace bn::test
