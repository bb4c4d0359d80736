// The browser's prefs backend over a map standing in for the page's local storage.

#include "platform/storage/WebPrefsBackend.h"
#include "platform/storage/PrefsStore.h"

#include <gtest/gtest.h>

#include <map>

namespace {
using namespace Platform::Storage;

struct MapSlots final : KeyValueSlots {
    std::map<std::string, std::string>* texts;
    bool full = false; // every write refused, as a browser over its quota
    explicit MapSlots(std::map<std::string, std::string>& t) : texts(&t) {}
    std::optional<std::string> Get(const std::string& name) override {
        auto it = texts->find(name);
        return it == texts->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Set(const std::string& name, const std::string& text) override {
        if (full) return false;
        (*texts)[name] = text;
        return true;
    }
};

TEST(WebPrefsBackend, EntriesOfEveryKindComeBackAfterAReload) {
    std::map<std::string, std::string> page;
    {
        PrefsStore prefs(std::make_unique<WebPrefsBackend>(std::make_unique<MapSlots>(page), "ketch.prefs"));
        prefs.SetInt("Level", 3);
        prefs.SetFloat("Volume", 0.1f);
        prefs.SetString("Name", "quote \" and ünïcode");
        ASSERT_TRUE(prefs.Save());
    }
    PrefsStore again(std::make_unique<WebPrefsBackend>(std::make_unique<MapSlots>(page), "ketch.prefs"));
    EXPECT_EQ(again.GetInt("Level"), 3);
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(again.GetString("Name"), "quote \" and ünïcode");
}

TEST(WebPrefsBackend, AFailedWriteKeepsWhatWasSaved) {
    std::map<std::string, std::string> page;
    auto slots = std::make_unique<MapSlots>(page);
    MapSlots* raw = slots.get();
    WebPrefsBackend backend(std::move(slots), "ketch.prefs");
    ASSERT_TRUE(backend.Store({{"Level", 2}}));
    raw->full = true;
    EXPECT_FALSE(backend.Store({{"Level", 5}, {"Money", 10}}));
    EXPECT_EQ(std::get<int32_t>(backend.Load().at("Level")), 2);
    EXPECT_EQ(backend.Load().size(), 1u);
}

TEST(WebPrefsBackend, TextThatIsNotPrefsIsSetAsideAndTheStoreStartsEmpty) {
    for (const char* damaged : {"{\"Level\": {\"i\": 1", "[1,2]", "{\"Level\": 3}",
                                "{\"Level\": {\"i\": \"x\"}}", "{\"Level\": {\"q\": 1}}"}) {
        std::map<std::string, std::string> page{{"ketch.prefs", damaged}};
        WebPrefsBackend backend(std::make_unique<MapSlots>(page), "ketch.prefs");
        EXPECT_TRUE(backend.Load().empty()) << damaged;
        EXPECT_EQ(page["ketch.prefs.damaged"], damaged);
        EXPECT_EQ(page["ketch.prefs"], damaged) << "kept until the next save replaces it";
    }
}

} // namespace
