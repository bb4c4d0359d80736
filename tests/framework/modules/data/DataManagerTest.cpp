#include "framework/modules/data/DataManager.h"
#include "platform/storage/IPrefsBackend.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Storage;
using Loomwork::Modules::Data::DataManager;
using Loomwork::Modules::Data::DateTime;
using Platform::Testing::TestRuntime;

namespace {

class TestData : public DataManager<TestData> {};

/// Counts the flushes that reach it.
class CountingBackend final : public IPrefsBackend {
public:
    explicit CountingBackend(PrefsMap initial, int* stores) : _entries(std::move(initial)), _stores(stores) {}
    PrefsMap Load() override { return _entries; }
    bool Store(const PrefsMap& entries) override {
        _entries = entries;
        ++*_stores;
        return true;
    }
    std::string Location() const override { return "counting"; }

private:
    PrefsMap _entries;
    int* _stores;
};

struct Progress {
    int Level = 0;
    std::string Name;
    std::vector<float> Times;
    static void Describe(Assets::Fields<Progress>& f) {
        f.Field("Level", &Progress::Level).Field("Name", &Progress::Name).Field("Times", &Progress::Times);
    }
    bool operator==(const Progress&) const = default;
};

struct DataFixture {
    explicit DataFixture(PrefsMap stored = {})
        : prefs(std::make_unique<CountingBackend>(std::move(stored), &stores)) {
        rt.GetEngine().SetService(&prefs);
        Engine::BuildScope scope(rt.GetEngine());
        data = &rt.Create("Data").AddComponent<TestData>();
    }
    ~DataFixture() { rt.GetEngine().SetService<PrefsStore>(nullptr); }

    int stores = 0;
    PrefsStore prefs;
    TestRuntime rt;
    TestData* data = nullptr;
};

TEST(DataManagerTest, BindingWritesTheValueBackAtOnceAndFlushesOnlyWhenAsked) {
    DataFixture f;
    Rx::ReactiveProperty<int32_t> level{-5}, money{-5};
    f.data->BindIntRP(level, "Level", 0, true);
    EXPECT_EQ(level.Value(), 0);
    EXPECT_EQ(f.prefs.GetInt("Level", -1), 0);
    EXPECT_EQ(f.stores, 1);

    f.data->BindIntRP(money, "Money", 0, false);
    EXPECT_TRUE(f.prefs.HasKey("Money"));
    EXPECT_EQ(f.stores, 1);

    level.SetValue(3);
    money.SetValue(40);
    EXPECT_EQ(f.prefs.GetInt("Level"), 3);
    EXPECT_EQ(f.prefs.GetInt("Money"), 40);
    EXPECT_EQ(f.stores, 2);

    // An unchanged value writes nothing: the deleted key stays absent.
    f.prefs.DeleteKey("Level");
    level.SetValue(3);
    EXPECT_FALSE(f.prefs.HasKey("Level"));
    EXPECT_EQ(f.stores, 2);
}

TEST(DataManagerTest, BindingLoadsStoredValuesOfEveryKind) {
    DataFixture f({{"I", int32_t(7)},
                   {"F", 0.5f},
                   {"S", std::string("hi")},
                   {"B", int32_t(2)},
                   {"D", std::to_string(DateTime{1234, DateTime::Kind::Utc}.ToBinary())}});
    Rx::ReactiveProperty<int32_t> i;
    Rx::ReactiveProperty<float> fl;
    Rx::ReactiveProperty<std::string> s;
    Rx::ReactiveProperty<bool> b;
    Rx::ReactiveProperty<DateTime> d;
    f.data->BindIntRP(i, "I", 0, false);
    f.data->BindFloatRP(fl, "F", 0, false);
    f.data->BindStringRP(s, "S", "", false);
    f.data->BindBoolRP(b, "B", false, false);
    f.data->BindDateTimeRP(d, "D", DateTime{}, false);
    EXPECT_EQ(i.Value(), 7);
    EXPECT_EQ(fl.Value(), 0.5f);
    EXPECT_EQ(s.Value(), "hi");
    EXPECT_TRUE(b.Value());
    EXPECT_EQ(d.Value(), (DateTime{1234, DateTime::Kind::Utc}));
    // The bool is written back in its canonical form.
    EXPECT_EQ(f.prefs.GetInt("B"), 1);
    b.SetValue(false);
    EXPECT_EQ(f.prefs.GetInt("B", -1), 0);
    EXPECT_EQ(f.stores, 0);
}

TEST(DataManagerTest, BoolsReadAnyNonZeroIntegerAsTrue) {
    struct Case {
        PrefValue Stored;
        bool Default;
        bool Expected;
    };
    for (const Case& c :
         {Case{int32_t(2), false, true}, Case{int32_t(-1), false, true}, Case{int32_t(0), true, false},
          Case{std::string("1"), false, false}, Case{1.0f, true, true}}) {
        DataFixture f({{"Flag", c.Stored}});
        EXPECT_EQ(f.data->GetBoolFromPrefs("Flag", c.Default), c.Expected) << c.Stored.index();
    }
    DataFixture f;
    EXPECT_TRUE(f.data->GetBoolFromPrefs("Absent", true));
    f.data->SetBoolToPrefs("Flag", true);
    EXPECT_EQ(f.prefs.GetInt("Flag"), 1);
}

TEST(DataManagerTest, DateTimesAreStoredAsBinaryTextAndMinusOneIsAbsent) {
    DataFixture f;
    const DateTime fallback{42, DateTime::Kind::Utc};
    // 2024-01-01 00:00 UTC: the ticks with kind bits 01 on top.
    const DateTime newYear = DateTime::FromUnixSeconds(1704067200);
    f.data->SetDateTimeToPrefs("When", newYear);
    EXPECT_EQ(f.prefs.GetString("When"), std::to_string(638396640000000000LL | (int64_t(1) << 62)));
    EXPECT_EQ(f.data->GetDateTimeFromPrefs("When", fallback), newYear);

    const DateTime local = DateTime::Now();
    f.data->SetDateTimeToPrefs("Local", local);
    EXPECT_EQ(f.data->GetDateTimeFromPrefs("Local", fallback), local);

    f.prefs.SetString("When", "-1");
    EXPECT_EQ(f.data->GetDateTimeFromPrefs("When", fallback), fallback);
    EXPECT_EQ(f.data->GetDateTimeFromPrefs("Absent", fallback), fallback);
    EXPECT_EQ(f.rt.Errors(), 0u);

    f.prefs.SetString("When", "soon");
    EXPECT_EQ(f.data->GetDateTimeFromPrefs("When", fallback), fallback);
    EXPECT_EQ(f.rt.Errors("couldn't read a date-time from key \"When\""), 1u);
}

TEST(DataManagerTest, ObjectsAreStoredAsJsonAndBadTextGivesTheDefault) {
    DataFixture f;
    const Progress saved{4, "Ann", {1.5f, 2.0f}};
    const Progress fallback{-1, "none", {}};
    f.data->SetSerializableToPrefs("Progress", saved);
    EXPECT_EQ(f.prefs.GetString("Progress"), R"({"Level":4,"Name":"Ann","Times":[1.5,2.0]})");
    EXPECT_EQ(f.data->GetSerializedFromPrefs("Progress", fallback), saved);
    EXPECT_EQ(f.data->GetSerializedFromPrefs("Absent", fallback), fallback);
    // Fields the text leaves out keep the type's own defaults, not the fallback's.
    f.prefs.SetString("Partial", R"({"Level":7})");
    EXPECT_EQ(f.data->GetSerializedFromPrefs("Partial", fallback), (Progress{7, Progress{}.Name, {}}));
    EXPECT_EQ(f.rt.Errors(), 0u);

    for (const char* bad : {"", "not json", "[1, 2]", R"({"Level": "four"})"}) {
        f.rt.ClearLog();
        f.prefs.SetString("Progress", bad);
        EXPECT_EQ(f.data->GetSerializedFromPrefs("Progress", fallback), fallback) << bad;
        EXPECT_EQ(
            f.rt.Errors("[DataManager]: couldn't get correct data for serializable from key \"Progress\""),
            1u)
            << bad;
    }
}

TEST(DataManagerTest, ResetDeletesEveryKeyButKeepsBoundValues) {
    DataFixture f({{"Other", std::string("theirs")}});
    Rx::ReactiveProperty<int32_t> level;
    f.data->BindIntRP(level, "Level", 0, false);
    level.SetValue(9);
    f.data->ResetData();
    EXPECT_EQ(f.data->GetIntFromPrefs("Level", 0), 0);
    EXPECT_FALSE(f.prefs.HasKey("Other"));
    EXPECT_EQ(level.Value(), 9);
    level.SetValue(10);
    EXPECT_EQ(f.data->GetIntFromPrefs("Level", 0), 10);
}

TEST(DataManagerTest, BindingsEndWhenTheManagerIsDeactivated) {
    DataFixture f;
    Rx::ReactiveProperty<int32_t> level;
    f.data->BindIntRP(level, "Level", 0, true);
    f.data->Object().SetActive(false);
    level.SetValue(5);
    EXPECT_EQ(f.prefs.GetInt("Level", -1), 0);
    EXPECT_EQ(f.stores, 1);
}

TEST(DataManagerTest, WithoutAPrefsServiceValuesStayInMemory) {
    TestRuntime rt;
    TestData* data = nullptr;
    {
        Engine::BuildScope scope(rt.GetEngine());
        data = &rt.Create("Data").AddComponent<TestData>();
    }
    data->SetIntToPrefs("Level", 3);
    data->SaveData();
    EXPECT_EQ(data->GetIntFromPrefs("Level", 0), 3);
    EXPECT_EQ(rt.Errors("[DataManager]: the engine has no prefs store"), 1u);
}

} // namespace
