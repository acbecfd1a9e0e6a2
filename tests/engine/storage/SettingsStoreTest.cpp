/*
 * Checks a typed key-value settings file through its public calls. A test sets values, usually
 * lets the store go out of scope, and opens the same path again to see what reached the file. The
 * fixture gives a test its own folder, so one test cannot read keys left by another. SetAs and
 * ExpectOnlyReadableAs work as a pair for the type tests: one writes a fixed value per Kind and
 * the other expects that same value. The last two tests make a write or an open fail and look at
 * the StoreError that results.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/runtime/Log.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::FileSizeLimit;
using storage_test::TempFolder;

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsStore> Open(Durability d = Durability::ProcessKill) {
    return SettingsStore::Open(file_, d);
  }
  // Has to stay declared before file_, whose initialiser uses it: members are initialised in
  // declaration order.
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsStoreTest, AbsentKeysGiveDefaults) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("volume"));
  EXPECT_EQ(store->GetInt("volume"), 0);
  EXPECT_EQ(store->GetInt("volume", -7), -7);
  EXPECT_EQ(store->GetFloat("volume"), 0.f);
  EXPECT_EQ(store->GetFloat("volume", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("volume"), "");
  EXPECT_EQ(store->GetString("volume", "loud"), "loud");
  EXPECT_EQ(store->file(), file_);
}

enum class Kind { Int, Float, String };

// The three values are repeated in ExpectOnlyReadableAs, so a change here needs the same change
// there. 0.75 is exact in binary, which lets the check compare floats with plain equality.
void SetAs(SettingsStore& store, Kind kind, std::string_view key) {
  switch (kind) {
    case Kind::Int:
      store.SetInt(key, 42);
      break;
    case Kind::Float:
      store.SetFloat(key, 0.75f);
      break;
    case Kind::String:
      store.SetString(key, "forty-two");
      break;
  }
}

// Reads `key` with each getter, giving defaults unlike any stored value, and checks that only
// the getter of `stored` sees the value.
void ExpectOnlyReadableAs(const SettingsStore& store, Kind stored, std::string_view key) {
  // HasKey takes no type, so it has to be true even where two of the three getters below give
  // their default.
  EXPECT_TRUE(store.HasKey(key));
  EXPECT_EQ(store.GetInt(key, -1), stored == Kind::Int ? 42 : -1);
  EXPECT_EQ(store.GetFloat(key, -1.f), stored == Kind::Float ? 0.75f : -1.f);
  EXPECT_EQ(store.GetString(key, "def"), stored == Kind::String ? "forty-two" : "def");
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheReadersDefault) {
  const std::vector<std::pair<Kind, const char*>> cases = {
      {Kind::Int, "an-int"}, {Kind::Float, "a-float"}, {Kind::String, "a-string"}};
  {
    // The inner block destroys this store before the file is opened again, so the second round of
    // checks cannot be answered from its memory.
    auto store = Open();
    for (const auto& [kind, key] : cases) SetAs(*store, kind, key);
    for (const auto& [kind, key] : cases) {
      SCOPED_TRACE(key);
      ExpectOnlyReadableAs(*store, kind, key);
    }
  }
  auto reopened = Open();
  for (const auto& [kind, key] : cases) {
    SCOPED_TRACE(std::string("after reopen: ") + key);
    ExpectOnlyReadableAs(*reopened, kind, key);
  }
}

TEST_F(SettingsStoreTest, SetWithAnotherTypeReplacesTheOldType) {
  // The two loops make nine pairs, same-type ones included. Going from Int to Float, for example,
  // GetInt must give -1 afterwards and not the old 42.
  const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
  for (Kind from : kinds) {
    for (Kind to : kinds) {
      SCOPED_TRACE(testing::Message() << "from " << int(from) << " to " << int(to));
      // A key per pair, such as "key-1-2" for Float to String, keeps an entry of an earlier pair
      // from satisfying a later check in the shared file.
      const std::string key = "key-" + std::to_string(int(from)) + "-" + std::to_string(int(to));
      {
        auto store = Open();
        SetAs(*store, from, key);
        SetAs(*store, to, key);
        ExpectOnlyReadableAs(*store, to, key);
      }
      // The temporary unique_ptr lives until the end of this full expression, so the reference
      // passed on stays valid for the whole check.
      ExpectOnlyReadableAs(*Open(), to, key);
    }
  }
}

TEST_F(SettingsStoreTest, KeysAreCaseSensitive) {
  {
    auto store = Open();
    store->SetInt("Volume", 1);
    store->SetInt("volume", 2);
    store->SetInt("VOLUME", 3);
    // A spelling that was not written. With keys folded to one case it would be found, and the
    // three entries would collapse into the last value, 3.
    EXPECT_FALSE(store->HasKey("vOLUME"));
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("Volume"), 1);
  EXPECT_EQ(store->GetInt("volume"), 2);
  EXPECT_EQ(store->GetInt("VOLUME"), 3);
  EXPECT_FALSE(store->HasKey("vOLUME"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopenUnderEachDurability) {
  for (Durability d : {Durability::ProcessKill, Durability::PowerLoss}) {
    SCOPED_TRACE(d == Durability::PowerLoss ? "PowerLoss" : "ProcessKill");
    // A folder per round instead of file_: otherwise the PowerLoss round would open the file the
    // ProcessKill round left and could pass on its values.
    TempFolder folder;
    const auto file = folder / "settings.db";
    const std::string longText(100000, 'L');
    {
      auto store = SettingsStore::Open(file, d);
      EXPECT_EQ(store->durability(), d);
      store->SetInt("fov", 90);
      store->SetFloat("sensitivity", 1.25f);
      // The escaped bytes are one four-byte UTF-8 character, U+1F6E9, so the text mixes characters
      // of one, two and four bytes.
      store->SetString("pilot", "Ærø \xF0\x9F\x9B\xA9 Kestrel");
      store->SetString("empty", "");
      store->SetString("long", longText);
      // The explicit lengths, 7 and 9, count the zero byte in the middle. Built from the bare
      // literal, either string would end after "nul".
      store->SetString(std::string("nul\0key", 7), std::string("nul\0value", 9));
      store->SetInt("", 5);
      store->SetInt("fov", 100);  // the later value wins
      store->Flush();
    }
    auto store = SettingsStore::Open(file, d);
    EXPECT_EQ(store->GetInt("fov"), 100);
    EXPECT_EQ(store->GetFloat("sensitivity"), 1.25f);
    EXPECT_EQ(store->GetString("pilot"), "Ærø \xF0\x9F\x9B\xA9 Kestrel");
    EXPECT_TRUE(store->HasKey("empty"));
    // The default differs from the stored value, so a lost entry would show up as "x".
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("long"), longText);
    EXPECT_EQ(store->GetString(std::string("nul\0key", 7)), std::string("nul\0value", 9));
    // Would be true if the key had been cut at its zero byte on the way to the file.
    EXPECT_FALSE(store->HasKey("nul"));
    EXPECT_EQ(store->GetInt(""), 5);
  }
}

TEST_F(SettingsStoreTest, Int32ExtremesRoundTrip) {
  const int32_t values[] = {
      std::numeric_limits<int32_t>::min(),     std::numeric_limits<int32_t>::min() + 1, -1, 0, 1,
      std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()};
  {
    auto store = Open();
    for (size_t i = 0; i < std::size(values); ++i) store->SetInt("i" + std::to_string(i), values[i]);
  }
  auto store = Open();
  for (size_t i = 0; i < std::size(values); ++i) {
    // 12345 is not among the values, so a missing key cannot pass for a stored one.
    EXPECT_EQ(store->GetInt("i" + std::to_string(i), 12345), values[i]) << "case " << i;
  }
}

TEST_F(SettingsStoreTest, FloatsRoundTripBitForBit) {
  using L = std::numeric_limits<float>;
  // Covers both zeros, the smallest normal and subnormal values, both ends of the range and the
  // infinities. 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already
  // rounded to 16777216 before it is stored.
  const float values[] = {0.f,      -0.f,        0.1f,         -1.5f,         L::min(),       L::denorm_min(),
                          L::max(), L::lowest(), L::epsilon(), L::infinity(), -L::infinity(), 16777217.f,
                          3.0f};
  {
    auto store = Open();
    for (size_t i = 0; i < std::size(values); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
    // Kept out of the array because the loop compares bits, while for NaN the test asks just that
    // it is still a NaN.
    store->SetFloat("nan", L::quiet_NaN());
  }
  auto store = Open();
  for (size_t i = 0; i < std::size(values); ++i) {
    // Compares bit patterns because -0.f == 0.f holds: plain equality would miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i), 7.f)),
              std::bit_cast<uint32_t>(values[i]))
        << "case " << i << " (" << values[i] << ")";
  }
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 7.f)));
}

TEST_F(SettingsStoreTest, SettingZeroOverNegativeZeroIsKept) {
  // Equal as floats but not the same value: the second Set must not be skipped.
  {
    auto store = Open();
    store->SetFloat("trim", -0.f);
    store->SetFloat("trim", 0.f);
    EXPECT_FALSE(std::signbit(store->GetFloat("trim", 1.f)));
  }
  EXPECT_FALSE(std::signbit(Open()->GetFloat("trim", 1.f)));
}

TEST_F(SettingsStoreTest, FailedWriteThrowsNamingTheFileAndKeepsTheOldValue) {
  auto store = Open();
  store->SetString("replay", "short");
  {
    // The new value is 512 KiB against a limit of 64 KiB, so it cannot fit. The limit ends with
    // this block, before the next SetInt needs to write.
    FileSizeLimit limit(64 * 1024);
    try {
      store->SetString("replay", std::string(512 * 1024, 'r'));
      FAIL() << "no StoreError";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.file(), file_);
      EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("replay"), std::string::npos) << e.what();
    }
    // Asked of the same open store after the throw, so the failed value must not have replaced the
    // old one in what the store reports.
    EXPECT_EQ(store->GetString("replay"), "short");
  }
  // Space again: the store keeps working and the failed value never reached the file.
  store->SetInt("after", 1);
  // Closes the store first, so that the reopened one answers from the file.
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetString("replay"), "short");
  EXPECT_EQ(reopened->GetInt("after"), 1);
}

TEST_F(SettingsStoreTest, MissingFolderThrowsStoreErrorNamingTheFile) {
  // Just the path is built here; the parent folder is not created, which is what makes Open fail.
  const auto file = folder_ / "no-such-folder" / "settings.db";
  try {
    (void)SettingsStore::Open(file);
    FAIL() << "no StoreError";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine
