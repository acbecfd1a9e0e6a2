// A settings store whose WAL (the writes a killed game had not folded into the database yet)
// is damaged on disk: SQLite would read past the damage without a word and then overwrite the
// WAL. The store keeps a copy of everything aside, says so once, and goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/runtime/Log.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::TempFolder;

class DamagedWal : public ::testing::Test {
 protected:
  // A child writes keys one by one and dies without closing the store: the WAL holds them.
  void WriteAndDie(int keys) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = SettingsStore::Open(file);
      for (int i = 0; i < keys; ++i) store->SetInt("key" + std::to_string(i), i + 1);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(std::filesystem::file_size(Wal()), 32u);
  }
  std::filesystem::path Wal() const { return file.string() + "-wal"; }
  void Flip(size_t at) {
    std::fstream f(Wal(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    f.get(c);
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x5A));
  }
  size_t FrameSize() const {
    std::ifstream f(Wal(), std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), 12);
    return 24 + ((size_t{h[8]} << 24) | (size_t{h[9]} << 16) | (size_t{h[10]} << 8) | h[11]);
  }

  TempFolder folder;
  std::filesystem::path file = folder / "settings.db";
};

struct DamageCase {
  const char* name;
  int at;  // byte offset; negative: into the page of the first frame
  const char* reason;
};

class WalDamage : public DamagedWal, public testing::WithParamInterface<DamageCase> {};

TEST_P(WalDamage, IsKeptAsideWithTheDatabaseAndLoggedOnce) {
  WriteAndDie(20);
  const std::string before = storage_test::RawRead(Wal());
  const int at = GetParam().at;
  Flip(at >= 0 ? static_cast<size_t>(at) : 32 + 24 + static_cast<size_t>(-at));
  const std::string damaged = storage_test::RawRead(Wal());
  ASSERT_NE(before, damaged);

  LogCapture log;
  auto store = SettingsStore::Open(file);
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("damaged WAL (" + std::string(GetParam().reason)), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(file.string() + ".corrupt"), std::string::npos) << errors[0];
  // What the game had written is kept as it was found, beside the database it belongs to.
  EXPECT_EQ(storage_test::RawRead(file.string() + ".corrupt-wal"), damaged);
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
  // The store works, with what could be read.
  store->SetInt("after", 1);
  EXPECT_EQ(store->GetInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(Storage, WalDamage,
                         testing::Values(DamageCase{"Magic", 1, "its header is not a WAL header"},
                                         DamageCase{"Salt", 17, "its header fails its checksum"},
                                         DamageCase{"FirstFramesPage", -100, "frame 1 fails its checksum"}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(DamagedWal, ASoundWalAfterAKillIsNoDamage) {
  WriteAndDie(20);
  LogCapture log;
  {
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("key19"), 20);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}

TEST_F(DamagedWal, ATornLastFrameIsNoDamage) {
  WriteAndDie(20);
  // The last frame's page half overwritten, as a kill between its two writes can leave it.
  const size_t size = std::filesystem::file_size(Wal());
  Flip(size - FrameSize() / 2);
  LogCapture log;
  {
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("key18"), 19);  // everything before the torn frame
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine
