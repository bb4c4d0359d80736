#include "platform/storage/PrefsStore.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/storage/SqlitePrefsBackend.h"
#include "tests/platform/storage/FaultVfs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;
using namespace Platform::Storage;
using Platform::Testing::Fault;
using Platform::Testing::FaultVfs;
using Platform::Testing::TempDir;

namespace {

void MakeForeignDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

class PrefsStoreTest : public ::testing::Test {
protected:
    PrefsStoreTest() {
        Log::SetConsoleEnabled(std::getenv("KETCH_TEST_LOG") != nullptr);
        Log::StartCapture();
    }
    ~PrefsStoreTest() override { Log::StopCapture(); }

    std::unique_ptr<PrefsStore> Open() const {
        return std::make_unique<PrefsStore>(std::make_unique<SqlitePrefsBackend>(file));
    }
    static size_t Errors(std::string_view fragment = {}) {
        return Log::CountCaptured(LogLevel::Error, fragment);
    }

    TempDir dir;
    std::filesystem::path file = dir / "prefs.db";
};

TEST_F(PrefsStoreTest, KindsKeysAndDeletion) {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", 7), 7);
    store->SetInt("Level", 3);
    store->SetFloat("Volume", 0.25f);
    store->SetString("Name", "it's; DROP TABLE prefs; --");
    store->SetString("", "empty key");
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_FLOAT_EQ(store->GetFloat("Volume"), 0.25f);
    // Another kind under the key reads as absent.
    EXPECT_EQ(store->GetInt("Volume", -1), -1);
    EXPECT_EQ(store->GetString("Level", "none"), "none");
    ASSERT_TRUE(store->Save());

    store->SetFloat("Level", 1.5f); // replaces the integer
    EXPECT_FLOAT_EQ(store->GetFloat("Level"), 1.5f);
    store->DeleteKey("Volume");
    EXPECT_FALSE(store->HasKey("Volume"));
    ASSERT_TRUE(store->Save());

    store = Open();
    EXPECT_FLOAT_EQ(store->GetFloat("Level"), 1.5f);
    EXPECT_FALSE(store->HasKey("Volume"));
    EXPECT_EQ(store->GetString("Name"), "it's; DROP TABLE prefs; --");
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_EQ(store->GetInt("Level", 9), 9);

    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(Open()->Entries().empty());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PrefsStoreTest, UnsavedWritesAreNotOnDisk) {
    {
        auto store = Open();
        store->SetInt("Money", 10);
        ASSERT_TRUE(store->Save());
        store->SetInt("Money", 99);
        store->SetInt("Extra", 1);
        EXPECT_TRUE(store->HasUnsavedChanges());
        // A second reader sees only what was saved.
        auto other = Open();
        EXPECT_EQ(other->GetInt("Money"), 10);
        EXPECT_FALSE(other->HasKey("Extra"));
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("Money"), 10);
    EXPECT_FALSE(reopened->HasKey("Extra"));
}

TEST_F(PrefsStoreTest, DamagedFileIsReportedOnceSetAsideAndReplaced) {
    std::string healthy;
    {
        auto store = Open();
        store->SetString("Blob", std::string(20000, 'x'));
        store->SetInt("Level", 4);
        ASSERT_TRUE(store->Save());
    }
    healthy = TempDir::Read(file);
    ASSERT_GT(healthy.size(), 8192u);
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const std::vector<Case> cases = {
        {"garbage", std::string(5000, '\x5a')},
        {"truncated header", healthy.substr(0, 60)},
        {"truncated to half", healthy.substr(0, healthy.size() / 2)},
        {"another program's database", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(dir / "prefs.db.damaged");
        std::filesystem::remove(file);
        std::filesystem::remove(dir / "prefs.db-wal");
        if (c.Bytes.empty())
            MakeForeignDatabase(file);
        else
            std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        const std::string before = TempDir::Read(file);
        Log::ClearCaptured();
        auto store = Open();
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_EQ(Errors(), 1u);
        EXPECT_EQ(Errors("Prefs store '" + file.string() + "' is damaged"), 1u);
        EXPECT_EQ(TempDir::Read(dir / "prefs.db.damaged"), before);
        // The game goes on with a working, empty store.
        store->SetInt("Level", 1);
        EXPECT_TRUE(store->Save());
        store.reset();
        EXPECT_EQ(Open()->GetInt("Level"), 1);
        EXPECT_EQ(Errors(), 1u);
    }
}

TEST_F(PrefsStoreTest, EachSetAsideKeepsItsOwnCopy) {
    std::vector<std::string> damaged;
    for (int start = 0; start < 3; ++start) {
        damaged.push_back(std::string(3000 + size_t(start), char('a' + start)));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged.back();
        std::filesystem::remove(dir / "prefs.db-wal");
        auto store = Open();
        store->SetInt("Level", start);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(TempDir::Read(dir / "prefs.db.damaged"), damaged[0]);
    EXPECT_EQ(TempDir::Read(dir / "prefs.db.damaged.2"), damaged[1]);
    EXPECT_EQ(TempDir::Read(dir / "prefs.db.damaged.3"), damaged[2]);
    EXPECT_EQ(Errors("it is set aside as '" + (dir / "prefs.db.damaged.3").string() + "'"), 1u);
}

// A store that cannot be opened for a reason other than damage is left exactly as it is, the game
// plays on from what it holds, says so once, and saves again once the fault is gone.
TEST_F(PrefsStoreTest, FaultsThatAreNotDamageKeepTheStore) {
    FaultVfs::Install();
    struct Case {
        const char* Name;
        Fault What;
    };
    const Case cases[] = {
        {"full disk", Fault::DiskFull},
        {"lock held elsewhere", Fault::Locked},
        {"read-only data directory", Fault::ReadOnlyDirectory},
    };
    auto open = [&] {
        return std::make_unique<PrefsStore>(std::make_unique<SqlitePrefsBackend>(file, FaultVfs::kName, 0));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
        {
            auto store = open();
            store->SetInt("Level", 7);
            store->SetInt("Money", 350);
            ASSERT_TRUE(store->Save());
        }
        const std::string before = TempDir::Read(file);
        Log::ClearCaptured();
        FaultVfs::Set(c.What);
        // Two starts during the fault, each playing a little and failing to save.
        for (int start = 0; start < 2; ++start) {
            auto store = open();
            EXPECT_EQ(store->GetInt("Level"), 7);
            store->SetInt("Money", store->GetInt("Money") + 10);
            EXPECT_FALSE(store->Save());
            EXPECT_FALSE(store->Save());
        }
        FaultVfs::Set(Fault::None);
        EXPECT_EQ(TempDir::Read(file), before);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.damaged"));
        EXPECT_EQ(Errors(), 2u); // once per start
        EXPECT_EQ(Errors("set aside"), 0u);
        EXPECT_EQ(Errors("damaged"), 0u);

        // With the fault gone the progress is back, and saving works again.
        auto store = open();
        EXPECT_EQ(store->GetInt("Level"), 7);
        EXPECT_EQ(store->GetInt("Money"), 350);
        store->SetInt("Money", 360);
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(Errors(), 2u);
    }
}

TEST_F(PrefsStoreTest, ASaveRetriedAfterTheFaultClearsKeepsTheRunsProgress) {
    FaultVfs::Install();
    auto open = [&] {
        return std::make_unique<PrefsStore>(std::make_unique<SqlitePrefsBackend>(file, FaultVfs::kName, 0));
    };
    {
        auto store = open();
        store->SetInt("Money", 100);
        ASSERT_TRUE(store->Save());
    }
    FaultVfs::Set(Fault::DiskFull);
    auto store = open();
    store->SetInt("Money", 140);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->HasUnsavedChanges());
    FaultVfs::Set(Fault::None);
    EXPECT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(open()->GetInt("Money"), 140);
    EXPECT_EQ(Errors("could not be saved"), 0u); // the start already said so
}

TEST_F(PrefsStoreTest, KilledWhileSavingLeavesOldOrNewValues) {
    constexpr int kKeys = 30;
    std::mt19937 random(20240);
    int lastGeneration = 0;
    // The first rounds start from no file and kill early, while the file is being made.
    for (int round = 0; round < 30; ++round) {
        bool early = round < 10;
        if (early)
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(file.string() + suffix);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves generation after generation until it is killed.
            PrefsStore store(std::make_unique<SqlitePrefsBackend>(file));
            for (int32_t generation = store.GetInt("Generation") + 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k)
                    store.SetInt("Key" + std::to_string(k), generation);
                store.SetString("Blob", std::string(30000, char('a' + generation % 26)));
                store.SetInt("Generation", generation);
                store.Save();
            }
        }
        usleep(useconds_t(early ? std::uniform_int_distribution<int>(0, 4000)(random)
                                : std::uniform_int_distribution<int>(2000, 60000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        Log::ClearCaptured();
        auto store = Open();
        EXPECT_EQ(Errors(), 0u) << "round " << round;
        int generation = store->GetInt("Generation");
        if (!early) {
            EXPECT_GE(generation, lastGeneration);
        }
        lastGeneration = generation;
        if (generation == 0) continue;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store->GetInt("Key" + std::to_string(k), -1), generation)
                << "round " << round << " key " << k;
        EXPECT_EQ(store->GetString("Blob"), std::string(30000, char('a' + generation % 26)));
    }
    EXPECT_GT(lastGeneration, 0);
}

TEST_F(PrefsStoreTest, EverySaveIsTraced) {
    const std::string trace = (dir / "trace.jsonl").string();
    ASSERT_TRUE(Trace::Open(trace));
    auto store = Open();
    store->SetInt("Level", 2);
    store->SetFloat("Volume", 0.1f);
    store->SetString("Name", "K");
    store->Save();
    store->Save(); // nothing changed, still traced
    // A save that fails traces nothing: the trace shows only values that are stored.
    FaultVfs::Install();
    FaultVfs::Set(Fault::DiskFull);
    auto failing =
        std::make_unique<PrefsStore>(std::make_unique<SqlitePrefsBackend>(file, FaultVfs::kName, 0));
    failing->SetInt("Level", 3);
    EXPECT_FALSE(failing->Save());
    FaultVfs::Set(Fault::None);
    Trace::Close();
    std::ifstream in(trace);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);)
        if (auto e = nlohmann::json::parse(line); e["type"] == "prefs") events.push_back(e);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["type"], "prefs");
    EXPECT_EQ(events[0]["values"], nlohmann::json::parse(R"({"Level": 2, "Volume": 0.1, "Name": "K"})"));
    EXPECT_EQ(events[1]["values"], events[0]["values"]);
}

TEST_F(PrefsStoreTest, UnusableDataDirectoryKeepsPrefsInMemory) {
    dir.Write("file", "x");
    auto store = PrefsStore::OpenInDirectory(dir / "file/sub");
    EXPECT_EQ(Errors("cannot use the data directory"), 1u);
    store->SetInt("Level", 5);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetInt("Level"), 5);

    auto created = PrefsStore::OpenInDirectory(dir / "new/data");
    created->SetInt("Level", 6);
    EXPECT_TRUE(created->Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "new/data/prefs.db"));
}

} // namespace
