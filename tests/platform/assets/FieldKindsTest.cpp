#include "tests/platform/assets/FixtureTypes.h"

#include <gtest/gtest.h>

using namespace Platform::Assets;
using Fixture::AllKinds;

namespace {

/// Equal JSON, numbers within a small tolerance (floats are widened on the way out).
bool JsonNear(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!JsonNear(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !JsonNear(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

std::string Messages(const std::vector<ContentProblem>& problems) {
    std::string out;
    for (auto& p : problems)
        out += p.Message() + "\n";
    return out;
}

TEST(FieldKindsTest, EveryKindReadsAndWritesBack) {
    struct Case {
        const char* Field;
        Json In;
        Json Out; // null: the same as In
    };
    const Json inner = {{"Count", 1},
                        {"Label", "a"},
                        {"Children", {{{"Count", 2}, {"Label", "b"}, {"Children", Json::array()}}}}};
    const std::vector<Case> cases = {
        {"I", -42, nullptr},
        {"Small", 255, nullptr},
        {"F", 0.25, nullptr},
        {"F", 3, 3.0},
        {"D", 1e-9, nullptr},
        {"B", true, nullptr},
        {"S", "h\xc3\xa9llo", nullptr},
        {"E", "Fast", nullptr},
        {"V2", {1, 2}, nullptr},
        {"V3", {1, -2, 3.5}, nullptr},
        {"V4", {1, 2, 3, 4}, nullptr},
        {"V4", "#FF000080", {1, 0, 0, 128.0 / 255}},
        {"IV", {3, -4}, nullptr},
        {"Q", {10, 20, 30}, nullptr},
        {"C", {1, 0.5, 0, 0.25}, nullptr},
        {"C", {1, 0.5, 0}, {1, 0.5, 0, 1}},
        {"C", "#336699", {0.2, 0.4, 0.6, 1}},
        {"Curve", {{"keys", {{0, 0}, {1, 1, 2, -2}}}}, nullptr},
        {"Curve", {{"keys", {{0, 0, 0, "step"}, {1, 1}}}}, nullptr},
        {"Ints", {1, 2, 3}, nullptr},
        {"Nested", {{1}, Json::array(), {2, 3}}, nullptr},
        {"Structs", Json::array({inner}), nullptr},
        {"Dict", {{"a", 1.5}, {"b", -2}}, nullptr},
        {"HashDict", {{"x", {1, 2, 3}}}, nullptr},
        {"EnumDict", {{"Fast", "f"}, {"Slow", "s"}}, nullptr},
        {"Child", inner, nullptr},
    };
    const FieldType& type = FieldTypeOf<AllKinds>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " = " + c.In.dump());
        std::vector<ContentProblem> problems;
        ReadContext ctx;
        ctx.Problems = &problems;
        Json in = {{c.Field, c.In}};
        ASSERT_TRUE(type.Read(in, nullptr, ctx)) << Messages(problems); // check-only mode agrees
        AllKinds value;
        ASSERT_TRUE(type.Read(in, &value, ctx)) << Messages(problems);
        Json written = type.Write(&value, {})[c.Field];
        const Json& expected = c.Out.is_null() ? c.In : c.Out;
        EXPECT_TRUE(JsonNear(written, expected)) << written.dump() << " != " << expected.dump();
    }
}

TEST(FieldKindsTest, ValuesLandInTheFields) {
    AllKinds v;
    ReadContext ctx;
    Json in = Json::parse(R"({"E": "Fast", "C": "#FF8000", "IV": [2, 5], "EnumDict": {"Slow": "s"},
                              "Structs": [{"Label": "x", "Children": [{"Count": 7}]}]})");
    ASSERT_TRUE(FieldTypeOf<AllKinds>().Read(in, &v, ctx));
    EXPECT_EQ(v.E, Fixture::Mode::Fast);
    EXPECT_FLOAT_EQ(v.C.g, 128.0f / 255.0f);
    EXPECT_EQ(v.IV, Platform::IVec2(2, 5));
    EXPECT_EQ(v.EnumDict.at(Fixture::Mode::Slow), "s");
    ASSERT_EQ(v.Structs.size(), 1u);
    EXPECT_EQ(v.Structs[0].Children.at(0).Count, 7);
    EXPECT_EQ(EnumName(Fixture::Mode::Fast), "Fast");

    ASSERT_TRUE(FieldTypeOf<AllKinds>().Read(
        Json::parse(R"({"Curve": {"keys": [[0, 0, 0, "step"], [1, 1]]}})"), &v, ctx));
    EXPECT_FLOAT_EQ(v.Curve.Evaluate(0.5f), 0.0f); // held until the next key
    EXPECT_FLOAT_EQ(v.Curve.Evaluate(1.0f), 1.0f);
}

TEST(FieldKindsTest, WrongKindsNameTheFieldAndWhatWasExpected) {
    struct Case {
        const char* Field;
        Json In;
        const char* Path;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {"I", "3", "I", "expected an integer, got the string \"3\""},
        {"I", 1.5, "I", "expected an integer, got the number 1.5"},
        {"Small", 256, "Small", "256 is out of range (0..255)"},
        {"F", "x", "F", "expected a number, got the string \"x\""},
        {"B", 1, "B", "expected true or false, got the number 1"},
        {"S", 5, "S", "expected a string, got the number 5"},
        {"E", "Medium", "E", "'Medium' is not a value of Fixture::Mode (expected one of Slow or Fast)"},
        {"E", 1, "E", "expected one of Slow or Fast, got the number 1"},
        {"V3", {1, 2}, "V3", "expected a vec3 (a list of 3 numbers), got a list of 2"},
        {"V4", "#12", "V4", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"IV", {1.5, 2}, "IV[0]", "expected an integer, got the number 1.5"},
        {"C", {2, 0, 0}, "C", "colour components must be within 0..1"},
        {"Curve", {{"keys", {{1, 0}, {0, 1}}}}, "Curve.keys[1]", "key times must not decrease"},
        {"Curve",
         {{"keys", {{0, 0, 1}}}},
         "Curve.keys[0]",
         "expected a key [time, value] or [time, value, inTangent"},
        {"Curve",
         {{"keys", {{0, 0, "flat", 0}}}},
         "Curve.keys[0]",
         "expected a tangent (a number or \"step\")"},
        {"Ints", {1, "a"}, "Ints[1]", "expected an integer, got the string \"a\""},
        {"Dict", {{"a", "b"}}, "Dict[a]", "expected a number"},
        {"EnumDict", {{"Medium", "x"}}, "EnumDict[Medium]", "key 'Medium' is not a value of Fixture::Mode"},
        {"Child", {{"Nope", 1}}, "Child.Nope", "Fixture::Inner has no such field"},
        {"Structs",
         {{{"Children", {{{"Count", "x"}}}}}},
         "Structs[0].Children[0].Count",
         "expected an integer"},
        {"Ints", {{"a", 1}}, "Ints", "expected a list, got an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " = " + c.In.dump());
        std::vector<ContentProblem> problems;
        ReadContext ctx;
        ctx.Problems = &problems;
        AllKinds value;
        EXPECT_FALSE(FieldTypeOf<AllKinds>().Read({{c.Field, c.In}}, &value, ctx));
        ASSERT_EQ(problems.size(), 1u) << Messages(problems);
        EXPECT_EQ(problems[0].Field, c.Path);
        EXPECT_NE(problems[0].Text.find(c.Text), std::string::npos) << problems[0].Text;
    }
}

TEST(FieldKindsTest, RegistryNamesBasesAndIsA) {
    TypeRegistry types;
    Fixture::RegisterTypes(types);
    types.Add<Fixture::Other::Weapon>();

    const TypeInfo* soldier = types.Find("Soldier");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->Qualified, "Fixture::Soldier");
    EXPECT_EQ(soldier->Category, TypeCategory::Component);
    ASSERT_EQ(soldier->Description->Fields.size(), 2u); // the base's field first
    EXPECT_EQ(soldier->Description->Fields[0].Name, "Team");
    EXPECT_EQ(soldier->Description->BaseName, "Fixture::Unit");
    // Asked twice over, in turn: a remembered answer belongs to the type it was asked about.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(soldier->IsA<Fixture::Soldier>());
        EXPECT_TRUE(soldier->IsA<Fixture::Unit>());
        EXPECT_FALSE(soldier->IsA<Fixture::Health>());
        EXPECT_TRUE(soldier->IsA<Platform::Behaviour>());
    }
    EXPECT_FALSE(types.Find("Fixture::Unit")->IsA<Fixture::Soldier>());
    EXPECT_EQ(types.Find("Fixture::GameConfig")->Category, TypeCategory::ConfigAsset);

    std::string why;
    EXPECT_EQ(types.Find("Weapon", &why), nullptr);
    EXPECT_EQ(why,
              "type name 'Weapon' is ambiguous: it may be Fixture::Weapon or Fixture::Other::Weapon; use the "
              "qualified name");
    EXPECT_NE(types.Find("Fixture::Other::Weapon"), nullptr);
    EXPECT_EQ(types.Find("Nope", &why), nullptr);
    EXPECT_EQ(why, "unknown type 'Nope'");
    EXPECT_EQ(&types.Add<Fixture::Soldier>(), soldier); // registering again is harmless
}

} // namespace
