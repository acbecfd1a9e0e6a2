// A store file that cannot be read must never stop the game: the file is kept aside for a look
// later, one error line says what happened, and play goes on with a fresh store. Nothing else in
// the folder may be touched.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/runtime/Log.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::RawRead;
using storage_test::RawWrite;
using storage_test::TempFolder;

// Appending with += extends the file name itself, so "saves.db" becomes "saves.db-wal"; the /
// operator would add a path component instead.
std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
  file += suffix;
  return file;
}

// The two stores behind one face, so that every damage is tried on both.
struct StoreKind {
  const char* name;
  const char* fileName;
  // Fills a real store with enough data to span many pages.
  std::function<void(const std::filesystem::path&)> populate;
  // True when the store at the path opens and holds what populate wrote.
  std::function<bool(const std::filesystem::path&)> holdsPopulatedData;
  // Opens the store, returns whether it is empty, and writes one value into it.
  std::function<bool(const std::filesystem::path&)> openEmptyAndWrite;
  // True when the store at the path holds the value openEmptyAndWrite wrote.
  std::function<bool(const std::filesystem::path&)> holdsWrittenValue;
};

// The letter repeats after 26 values, so key0 and key26 hold the same text. Neighbouring keys
// differ, which is enough to notice values that were swapped between them.
std::string Filler(int i) {
  return std::string(300, static_cast<char>('a' + i % 26));
}

// Writes 400 values of 300 characters, about 120,000 in all, so that cutting the file in half
// removes real content. Each function opens the store for itself and lets go of it on return, so
// the test can handle the file between the steps.
const StoreKind kSettings{
    "settings",
    "settings.db",
    [](const std::filesystem::path& f) {
      auto store = SettingsStore::Open(f);
      for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), Filler(i));
    },
    [](const std::filesystem::path& f) {
      auto store = SettingsStore::Open(f);
      for (int i = 0; i < 400; ++i) {
        if (store->GetString("key" + std::to_string(i)) != Filler(i)) return false;
      }
      return true;
    },
    [](const std::filesystem::path& f) {
      auto store = SettingsStore::Open(f);
      // Looks at the first and the last key written, so remains from either end of the old data
      // would show.
      const bool empty = !store->HasKey("key0") && !store->HasKey("key399");
      store->SetInt("fresh", 1);
      return empty;
    },
    [](const std::filesystem::path& f) { return SettingsStore::Open(f)->GetInt("fresh") == 1; },
};

// Reaches a similar size with fewer entries: 40 slots with a blob of 3000 characters each.
const StoreKind kSaveGames{
    "save games",
    "saves.db",
    [](const std::filesystem::path& f) {
      auto store = SaveGameStore::Open(f);
      for (int i = 0; i < 40; ++i) {
        store->SaveJson("slot" + std::to_string(i), {{"i", i}, {"blob", std::string(3000, 's')}});
      }
    },
    [](const std::filesystem::path& f) {
      auto store = SaveGameStore::Open(f);
      for (int i = 0; i < 40; ++i) {
        // Compares only the slot's number; the blob is there for its size.
        if (store->LoadJson("slot" + std::to_string(i)).at("i") != i) return false;
      }
      return true;
    },
    [](const std::filesystem::path& f) {
      auto store = SaveGameStore::Open(f);
      const bool empty = !store->Has("slot0") && !store->Has("slot39");
      store->SaveJson("fresh", 1);
      return empty;
    },
    [](const std::filesystem::path& f) { return SaveGameStore::Open(f)->LoadJson("fresh") == 1; },
};

// The seed is fixed and mt19937 is fully specified by the standard, so a failing case can be
// repeated with the same bytes. Different seeds keep the files distinguishable.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// When startsReal is false there is no file yet and apply creates it. Otherwise apply works on a
// populated store, and several of the damages read or resize that file, so it must exist.
struct Damage {
  const char* name;
  // Damages the store at the path (populated first when `startsReal`).
  bool startsReal;
  std::function<void(const std::filesystem::path&)> apply;
};

const std::vector<Damage> kDamages = {
    {"garbage bytes", false, [](const auto& f) { RawWrite(f, RandomBytes(8192, 1)); }},
    {"a text file", false, [](const auto& f) { RawWrite(f, "volume=7\nfov=90\n"); }},
    {"garbage with a garbage WAL beside it", false,
     [](const auto& f) {
       RawWrite(f, RandomBytes(4096, 2));
       RawWrite(WithSuffix(f, "-wal"), RandomBytes(4096, 3));
     }},
    {"database cut in half", true,
     [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
    {"database cut inside its first page", true,
     [](const auto& f) { std::filesystem::resize_file(f, 1000); }},
    {"database whose schema page is overwritten", true,
     [](const auto& f) {
       std::string bytes = RawRead(f);
       // Leaves the first 100 bytes alone and replaces the next 3996, up to byte 4096. The file
       // keeps its length and its beginning, so the damage is found only by reading further.
       const std::string noise = RandomBytes(4096 - 100, 4);
       bytes.replace(100, noise.size(), noise);
       RawWrite(f, bytes);
     }},
};

TEST(CorruptStore, IsMovedAsideLoggedOnceAndReplacedByAFreshStore) {
  // Each store takes one turn as the damaged one and one as the neighbour that must be left alone.
  const std::pair<const StoreKind*, const StoreKind*> kinds[] = {{&kSettings, &kSaveGames},
                                                                 {&kSaveGames, &kSettings}};
  for (const auto& [kind, neighbour] : kinds) {
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(std::string(kind->name) + ": " + damage.name);
      TempFolder folder;
      const auto file = folder / kind->fileName;
      const auto neighbourFile = folder / neighbour->fileName;
      neighbour->populate(neighbourFile);
      // Taken before the damaged store is opened, as the reference for the byte comparison at the
      // end of the round.
      const std::string neighbourBytes = RawRead(neighbourFile);
      if (damage.startsReal) kind->populate(file);
      damage.apply(file);
      // Has to be read before the store is opened, because opening moves the file away and puts a
      // fresh one under its name.
      const std::string damagedBytes = RawRead(file);
      const bool hadWal = std::filesystem::exists(WithSuffix(file, "-wal"));
      const std::string damagedWal = hadWal ? RawRead(WithSuffix(file, "-wal")) : "";

      {
        // The capture lives only in this block, so the count of one error covers the first open
        // alone. The reopening below gets its own capture and starts from zero.
        LogCapture log;
        EXPECT_TRUE(kind->openEmptyAndWrite(file));
        // An assertion that ends the test, because front() on an empty list would be undefined.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        const std::string line = log.Texts(LogLevel::Error).front();
        EXPECT_NE(line.find(file.string() + " is unreadable"), std::string::npos) << line;
        EXPECT_NE(line.find("moved it to " + file.string() + ".corrupt"), std::string::npos) << line;
      }
      // The damaged file is kept as it was, with its WAL under the matching name.
      EXPECT_EQ(RawRead(WithSuffix(file, ".corrupt")), damagedBytes);
      // For settings.db the names are settings.db.corrupt and settings.db.corrupt-wal: the "-wal"
      // stays at the end.
      if (hadWal) {
        EXPECT_EQ(RawRead(WithSuffix(file, ".corrupt-wal")), damagedWal);
      }
      {
        // Reopening must find the value written after the recovery and report nothing, which shows
        // that the replacement is an ordinary store and the damage is not handled twice.
        LogCapture log;
        EXPECT_TRUE(kind->holdsWrittenValue(file));
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
      }
      // The bytes are compared first, because the check below opens the neighbour, and that could
      // itself change the file.
      EXPECT_EQ(RawRead(neighbourFile), neighbourBytes);
      EXPECT_TRUE(neighbour->holdsPopulatedData(neighbourFile));
    }
  }
}

TEST(CorruptStore, AnEarlierCorruptCopyIsNeverOverwritten) {
  for (const StoreKind* kind : {&kSettings, &kSaveGames}) {
    SCOPED_TRACE(kind->name);
    TempFolder folder;
    const auto file = folder / kind->fileName;
    const std::string first = RandomBytes(5000, 10);
    const std::string second = RandomBytes(5000, 11);
    RawWrite(file, first);
    EXPECT_TRUE(kind->openEmptyAndWrite(file));
    // Puts new damage over the fresh store while the first copy still holds the .corrupt name, so
    // the second recovery has to pick another one.
    RawWrite(file, second);
    // Begins after the first recovery, so the line searched for below can only come from the
    // second.
    LogCapture log;
    EXPECT_TRUE(kind->openEmptyAndWrite(file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to " + file.string() + ".corrupt.2"));
    // The two contents come from different seeds, so an overwritten or mixed-up copy would be
    // noticed.
    EXPECT_EQ(RawRead(WithSuffix(file, ".corrupt")), first);
    EXPECT_EQ(RawRead(WithSuffix(file, ".corrupt.2")), second);
  }
}

TEST(CorruptStore, NoUsableLocationThrowsStoreErrorNamingTheFile) {
  TempFolder folder;
  RawWrite(folder / "plain-file", "x");
  // One path has no parent folder; the other has an ordinary file where the folder should be. In
  // neither place can a fresh store be created, so moving a file aside is no way out.
  const std::vector<std::filesystem::path> files = {folder / "missing-folder" / "store.db",
                                                    folder / "plain-file" / "store.db"};
  const std::vector<std::function<void(const std::filesystem::path&)>> opens = {
      [](const auto& f) { (void)SettingsStore::Open(f); },
      [](const auto& f) { (void)SaveGameStore::Open(f); }};
  for (const auto& file : files) {
    for (const auto& open : opens) {
      SCOPED_TRACE(file.string());
      try {
        open(file);
        // Reached only when open returns normally. It records the failure and lets the loop go on
        // to the other stores and paths.
        ADD_FAILURE() << "no StoreError";
      } catch (const StoreError& e) {
        // The error must carry the path as it was passed in, both as a value and within its
        // message.
        EXPECT_EQ(e.file(), file);
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace engine
