/*
 * Exercises the file helpers against a temporary folder: atomic replacement, whole-file reading,
 * clean-up of leftovers, choice of the data folder and folder creation. Test files are planted
 * with RawWrite and written results checked with RawRead, so a writer and reader wrong in the same
 * way cannot cover for each other. Failure cases go through ExpectFileError, which ties the error
 * to the path the caller passed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/storage/Files.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::FileSizeLimit;
using storage_test::RawRead;
using storage_test::RawWrite;
using storage_test::TempFolder;

// Expects `call` to throw FileError whose file() is `file` and whose message names it.
template <class F>
void ExpectFileError(F&& call, const std::filesystem::path& file) {
  // An exception of another type is not caught here; it reaches GoogleTest, which fails the test.
  try {
    call();
    ADD_FAILURE() << "no FileError for " << file;
  } catch (const FileError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNothingElse) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // Going from 5000 bytes to 1 shows up a write in place without truncation, which would leave
  // 4999 old bytes behind. The explicit length 5 keeps the NULs; without it the string would end
  // after "a".
  const std::vector<Case> cases = {
      {"small over small", "old", "new content"},
      {"shorter over longer", std::string(5000, 'a'), "b"},
      {"empty over text", "text", ""},
      {"binary with NULs", "x", std::string("a\0b\0\xff", 5)},
      {"large", "x", std::string(3 * 1024 * 1024 + 17, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder / "profile.json";
    WriteFileAtomically(file, c.before);
    EXPECT_EQ(RawRead(file), c.before);
    WriteFileAtomically(file, c.after);
    EXPECT_EQ(RawRead(file), c.after);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"profile.json"});
  }
}

TEST(WriteFileAtomically, FailedWriteKeepsOldFileAndRemovesTemp) {
  TempFolder folder;
  const auto file = folder / "job.json";
  RawWrite(file, "old");
  {
    // The 64 KiB payload is sixteen times this limit, so the write cannot complete. The old file
    // must survive and the folder must hold no second name.
    FileSizeLimit limit(4096);
    ExpectFileError([&] { WriteFileAtomically(file, std::string(64 * 1024, 'n')); }, file);
  }
  EXPECT_EQ(RawRead(file), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"job.json"});
}

TEST(WriteFileAtomically, MissingFolderThrowsNamingTheFile) {
  TempFolder folder;
  const auto file = folder / "no-such-folder" / "x.json";
  ExpectFileError([&] { WriteFileAtomically(file, "x"); }, file);
}

TEST(RemoveLeftoverTempFiles, RemovesOnlyWhatAKilledWriterLeft) {
  TempFolder dir;
  // A leftover has both a leading dot and ".tmp-" in its name. Each of the last two files has just
  // one of these marks and must stay, hence the count of 1.
  RawWrite(dir.path() / ".CurrentMission.json.tmp-123-4", "{\"half");
  RawWrite(dir.path() / "CurrentMission.json", "{}");
  RawWrite(dir.path() / ".hidden", "keep");
  RawWrite(dir.path() / "notes.tmp-1", "keep: not hidden");
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.path()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / ".CurrentMission.json.tmp-123-4"));
  for (const char* kept : {"CurrentMission.json", ".hidden", "notes.tmp-1"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / kept)) << kept;
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.path() / "missing"), 0);
}

TEST(ReadWholeFile, ReadsExactBytes) {
  TempFolder folder;
  const auto file = folder / "data.bin";
  const std::string bytes = std::string("\0\1\2", 3) + std::string(200000, 'q');
  RawWrite(file, bytes);
  EXPECT_EQ(ReadWholeFile(file), bytes);
}

TEST(ReadWholeFile, MissingOrUnreadableThrowsNamingTheFile) {
  TempFolder folder;
  // On Linux a folder can be opened for reading and only the read fails, so this takes another
  // error path than a missing file.
  std::filesystem::create_directory(folder / "a-folder");
  for (const char* name : {"missing.json", "a-folder"}) {
    SCOPED_TRACE(name);
    ExpectFileError([&] { (void)ReadWholeFile(folder / name); }, folder / name);
  }
}

// Sets or clears an environment variable for the scope, restoring it afterwards.
class EnvOverride {
 public:
  // Copies the old value before setenv or unsetenv can invalidate getenv's pointer. An empty
  // string sets the variable to empty, while nullopt unsets it. The name is kept as a pointer, so
  // it must outlive this object.
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeOnlyWhenAbsolute) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  // A relative or empty XDG_DATA_HOME counts as unset and falls back to HOME, which is pinned
  // below so that the result does not depend on the machine.
  const std::vector<Case> cases = {
      {"/data/xdg", "/data/xdg/kestrova"},
      {"/data/xdg/", "/data/xdg/kestrova"},
      {"relative/xdg", "/home/pilot/.local/share/kestrova"},
      {"", "/home/pilot/.local/share/kestrova"},
      {std::nullopt, "/home/pilot/.local/share/kestrova"},
  };
  EnvOverride home("HOME", "/home/pilot");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultDataFolder().lexically_normal(), std::filesystem::path(c.expected));
  }
}

TEST(EnsureFolder, CreatesNestedFoldersAndAcceptsExistingOnes) {
  TempFolder folder;
  const auto nested = folder / "a" / "b" / "c";
  EnsureFolder(nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EnsureFolder(nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(EnsureFolder, FileInTheWayThrowsNamingTheFolder) {
  TempFolder folder;
  RawWrite(folder / "taken", "x");
  // The first target is itself a file, the second needs that file as its parent. Both errors must
  // name the folder asked for, not whatever blocked it.
  for (const auto& target : {folder / "taken", folder / "taken" / "below"}) {
    SCOPED_TRACE(target.string());
    ExpectFileError([&] { EnsureFolder(target); }, target);
  }
}

}  // namespace
}  // namespace engine
