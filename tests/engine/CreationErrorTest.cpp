/*
 * Checks how an error caught during a creation becomes the one raised to the caller. The number is
 * moved into the range of COM errors, the source gets a prefix, and the field reached is added to
 * the description in brackets. The number is tested alone over a table of pairs, then the whole
 * error with and without a field.
 */
#include "EngineTest.h"

#include "defaults/engine/CreationError.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using defaults::creationError;
using defaults::creationErrorNumber;

struct NumberCase {
    int32_t caught;
    int32_t raised;
};

class CreationErrorNumberTest : public ::testing::TestWithParam<NumberCase> { };

TEST_P(CreationErrorNumberTest, AddsFacilityItfUnlessTheSumOverflows)
{
    EXPECT_EQ(creationErrorNumber(GetParam().caught), GetParam().raised);
}

// The offset is 0x80040000, or -2147221504, so 5 becomes -2147221499. Adding it to -0x40000 gives
// exactly INT_MIN; one lower would overflow, so from there down the number is returned as it came.
INSTANTIATE_TEST_SUITE_P(Numbers, CreationErrorNumberTest,
                         ::testing::Values(NumberCase{5, -2147221499}, // 0x80040005
                                           NumberCase{3021, -2147218483}, // 0x80040BCD
                                           NumberCase{0, -2147221504}, // 0x80040000
                                           NumberCase{INT_MAX, 0x3FFFF}, // the largest sum
                                           NumberCase{-0x40000, INT_MIN}, // the last one that fits
                                           NumberCase{-0x40001, -0x40001}, // already an HRESULT: unchanged
                                           NumberCase{-2147217873, -2147217873}, // 0x80040E2F, a refused insert
                                           NumberCase{INT_MIN, INT_MIN}));

TEST(CreationErrorTest, PrefixesTheSourceAndNamesTheFieldReached)
{
    const vb::Error caught(13, QStringLiteral("Type mismatch"), QStringLiteral("ADODB.Field"));
    const vb::Error withField = creationError(caught, QStringLiteral("AltRef"));
    EXPECT_EQ(withField.number(), -2147221491);
    EXPECT_EQ(withField.source(), QStringLiteral("qdlDefaults.CreateRecord.ADODB.Field"));
    EXPECT_EQ(withField.description(), QStringLiteral("Type mismatch (AltRef)"));

    // An empty field name adds no brackets.
    const vb::Error beforeAnyField = creationError(caught, {});
    EXPECT_EQ(beforeAnyField.description(), QStringLiteral("Type mismatch"));
}

} // namespace
