#include "platform/storage/JsonSerializer.h"
#include "tests/platform/assets/FixtureTypes.h"

#include <gtest/gtest.h>

using namespace Platform::Storage;
using Fixture::AllKinds;
using Fixture::Inner;

namespace {

TEST(JsonSerializerTest, PlainDataRoundTrips) {
    AllKinds a;
    a.I = -3;
    a.F = 0.1f;
    a.S = "quote \" and \\ slash";
    a.E = Fixture::Mode::Fast;
    a.C = {1, 0, 0.5f, 1};
    a.Structs = {{1, "a", {{2, "b", {}}}}};
    a.EnumDict = {{Fixture::Mode::Slow, "s"}};
    a.Curve.Keys = {{0, 0, 0, 0}, {1, 2, 0.5f, 0.5f}};
    std::string text = ToJson(a);

    AllKinds b;
    ASSERT_TRUE(FromJson(text, b));
    EXPECT_EQ(b.I, -3);
    EXPECT_EQ(b.F, 0.1f);
    EXPECT_EQ(b.S, a.S);
    EXPECT_EQ(b.E, Fixture::Mode::Fast);
    EXPECT_EQ(b.C, a.C);
    EXPECT_EQ(b.Structs[0].Children[0].Label, "b");
    EXPECT_EQ(b.EnumDict, a.EnumDict);
    ASSERT_EQ(b.Curve.Keys.size(), 2u);
    EXPECT_EQ(b.Curve.Keys[1].OutTangent, 0.5f);
    EXPECT_EQ(ToJson(b), text);
}

TEST(JsonSerializerTest, StoredDataMayLackOrCarryFields) {
    Inner value{5, "keep", {}};
    // Fields removed from the type since are skipped; missing ones keep their value.
    ASSERT_TRUE(FromJson(R"({"Count": 8, "Removed": true})", value));
    EXPECT_EQ(value.Count, 8);
    EXPECT_EQ(value.Label, "keep");
}

TEST(JsonSerializerTest, UnreadableTextLeavesTheObjectAlone) {
    for (const char* text :
         {"", "not json", "[1, 2]", "42", R"({"Count": 1, "Label": 5})", R"({"Count": 1.5})"}) {
        SCOPED_TRACE(text);
        Inner value{5, "keep", {}};
        std::string error;
        EXPECT_FALSE(FromJson(text, value, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(value.Count, 5);
        EXPECT_EQ(value.Label, "keep");
    }
    Inner value;
    std::string error;
    EXPECT_FALSE(FromJson(R"({"Children": [{"Count": "x"}]})", value, &error));
    EXPECT_EQ(error, "field 'Children[0].Count': expected an integer, got the string \"x\"");
}

} // namespace
