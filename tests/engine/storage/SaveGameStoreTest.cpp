/*
 * Checks that a save store returns what was saved under a key, or throws an error naming that key.
 * Values go in as raw JSON or as C++ types converted through nlohmann::json, and many are read
 * again through a second store, which shows that they reached the file. The damage tests close the
 * store, alter the file behind its back and reopen it.
 */
#include <gtest/gtest.h>

#include "engine/storage/SaveGameStore.h"
#include "engine/storage/backend/Sqlite.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using nlohmann::json;
using storage_test::FileSizeLimit;
using storage_test::TempFolder;

struct Loadout {
  std::string aircraft;
  int fuel = 0;
  std::vector<std::string> weapons;
  bool operator==(const Loadout&) const = default;
};
// Generates the to_json and from_json that the typed Save and Load rely on. A field added to
// Loadout must be listed here too, or it is silently left out of the save.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Loadout, aircraft, fuel, weapons)

class SaveGameStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SaveGameStore> Open() { return SaveGameStore::Open(file_); }
  TempFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  std::filesystem::path file_ = folder_ / "saves.db";
};

TEST_F(SaveGameStoreTest, JsonRoundTripsThroughReopen) {
  // The number does not fit in 32 bits, and "null" is a stored value: Has must be true for it,
  // unlike for a missing key.
  const std::vector<std::pair<std::string, json>> cases = {
      {"object", {{"mission", 3}, {"pos", {1.5, -2.25, 1e10}}, {"name", "Ærø"}}},
      {"array", json::array({1, "two", nullptr, false})},
      {"number", 1234567890123LL},
      {"string", "just text"},
      {"null", nullptr},
      {"empty object", json::object()},
      {"deep", json::parse(R"({"a": {"b": {"c": {"d": [{}]}}}})")},
      {"big", {{"blob", std::string(300000, 'b')}}},
  };
  {
    auto store = Open();
    for (const auto& [key, value] : cases) store->SaveJson(key, value);
    for (const auto& [key, value] : cases) EXPECT_EQ(store->LoadJson(key), value) << key;
  }
  auto store = Open();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store->Has(key)) << key;
    EXPECT_EQ(store->LoadJson(key), value) << key;
  }
}

TEST_F(SaveGameStoreTest, SavingAgainReplaces) {
  {
    auto store = Open();
    store->SaveJson("slot1", {{"mission", 1}});
    store->SaveJson("slot1", {{"mission", 2}});
    EXPECT_EQ(store->LoadJson("slot1"), json({{"mission", 2}}));
  }
  EXPECT_EQ(Open()->LoadJson("slot1"), json({{"mission", 2}}));
}

TEST_F(SaveGameStoreTest, MissingKeyThrowsNamingTheKey) {
  auto store = Open();
  store->SaveJson("Slot1", {{"mission", 1}});
  // "slot1" differs from the saved "Slot1" only in case, so keys must match exactly. The empty key
  // is reported like other missing ones, as '' in the message.
  for (const char* key : {"slot1", "Slot2", ""}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->Has(key));
    try {
      (void)store->LoadJson(key);
      ADD_FAILURE() << "no MissingSaveKeyError";
    } catch (const MissingSaveKeyError& e) {
      EXPECT_EQ(e.key(), key);
      EXPECT_NE(std::string(e.what()).find(std::string("'") + key + "'"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SaveGameStoreTest, TypedSaveAndLoad) {
  const Loadout loadout{"K-7 Kestrel", 80, {"cannon", "flares"}};
  {
    auto store = Open();
    store->Save("loadout", loadout);
    store->Save("score", 1200);
  }
  auto store = Open();
  EXPECT_EQ(store->Load<Loadout>("loadout"), loadout);
  EXPECT_EQ(store->Load<int>("score"), 1200);
  EXPECT_THROW((void)store->Load<Loadout>("nothing"), MissingSaveKeyError);
}

TEST_F(SaveGameStoreTest, LoadingTheWrongShapeThrowsNamingFileAndKey) {
  auto store = Open();
  // 1200 is valid JSON but not an object, so reading the payload works and only the conversion to
  // Loadout fails. That failure must arrive as a StoreError; a bare nlohmann exception would pass
  // the handler below and fail the test.
  store->Save("score", 1200);
  try {
    (void)store->Load<Loadout>("score");
    FAIL() << "no StoreError";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'score'"), std::string::npos) << e.what();
  }
}

TEST_F(SaveGameStoreTest, StoredTextThatIsNotJsonThrowsNamingFileAndKey) {
  // The temporary store is destroyed at the end of this statement, so it is closed before the raw
  // connection changes the row.
  Open()->SaveJson("slot1", {{"mission", 1}});
  {
    // Damage the payload the way bit rot or a hand edit would, inside a valid database.
    sqlite::Connection raw(file_);
    // Drops the closing brace. The row itself stays valid, so Has still finds the key and only
    // LoadJson fails.
    raw.Exec("UPDATE saves SET payload = '{\"mission\": 1' WHERE key = 'slot1'");
  }
  auto store = Open();
  EXPECT_TRUE(store->Has("slot1"));
  try {
    (void)store->LoadJson("slot1");
    FAIL() << "no StoreError";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.file(), file_);
    EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'slot1'"), std::string::npos) << e.what();
  }
}

TEST_F(SaveGameStoreTest, BitRotInsidePayloadsIsReportedNeverReturned) {
  // SQLite has no checksums: zeroed pages that held the tail of long payloads read back as
  // shorter text without any error. Every load must then give the saved value or a StoreError.
  const auto valueOf = [](int i) { return json{{"i", i}, {"blob", std::string(3000, 'a' + i % 26)}}; };
  {
    auto store = Open();
    for (int i = 0; i < 40; ++i) store->SaveJson("slot" + std::to_string(i), valueOf(i));
  }
  std::string bytes = storage_test::RawRead(file_);
  ASSERT_GT(bytes.size(), 6u * 4096);
  // Zeroes bytes 8192 to 20479, three pages at SQLite's default size of 4096. The first page holds
  // the database header and must stay intact for the file to open; the size check above keeps the
  // range inside the file.
  std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 5 * 4096, '\0');
  storage_test::RawWrite(file_, bytes);

  auto store = Open();
  int reported = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string key = "slot" + std::to_string(i);
    // Either outcome is fine for a single key, but a wrong value fails the comparison. The count
    // after the loop makes sure that at least one load met the damage.
    try {
      EXPECT_EQ(store->LoadJson(key), valueOf(i)) << key;
    } catch (const StoreError& e) {
      ++reported;
      EXPECT_NE(std::string(e.what()).find("'" + key + "'"), std::string::npos) << e.what();
    }
  }
  EXPECT_GT(reported, 0) << "the damage hit no payload; the test no longer damages what it means to";
}

TEST_F(SaveGameStoreTest, FailedSaveThrowsNamingTheFileAndKeepsTheOldSave) {
  auto store = Open();
  store->SaveJson("slot1", {{"mission", 1}});
  {
    // The new payload is eight times this limit, so the save must fail. The old value is then read
    // twice: from the same store, which must still work after the failure, and from the file after
    // a reopen.
    FileSizeLimit limit(64 * 1024);
    try {
      store->SaveJson("slot1", {{"mission", 2}, {"replay", std::string(512 * 1024, 'r')}});
      FAIL() << "no StoreError";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("'slot1'"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(store->LoadJson("slot1"), json({{"mission", 1}}));
  store.reset();
  EXPECT_EQ(Open()->LoadJson("slot1"), json({{"mission", 1}}));
}

}  // namespace
}  // namespace engine
