/*
 * Reads and replaces whole files through POSIX descriptors, and finds, creates and tidies the
 * folders that hold them. Low-level helpers return 0 or an errno, and the public functions turn
 * that into a FileError naming the path. A write goes through a uniquely named temporary file, and
 * RemoveLeftoverTempFiles recognises strays by that same name pattern, so the two must change
 * together.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {

// The base class is initialized before `file_`, so the message is built while `file` still holds
// its path.
FileError::FileError(std::filesystem::path file, std::string_view action, std::string_view reason)
    : std::runtime_error(fmt::format("cannot {} {}: {}", action, file.string(), reason)),
      file_(std::move(file)) {}

namespace {

std::string Reason(int error) {
  return std::system_category().message(error);
}

// Closes a descriptor when it goes out of scope; Close() reports the error of an explicit close.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Close() {
    const int rc = ::close(fd_);
    // Keeps the destructor from closing the number again, when another thread may already have
    // been given it. This holds after a failed close too.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  // A bare "a.json" has an empty parent path, which open() would reject, so it becomes ".".
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Writes all of `content`, riding over short writes and signals. Returns 0 or an errno.
int WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After a short write the rest follows: with 10 bytes to write and 4 taken, the next call
    // starts at offset 4 with 6 left.
    data += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int FsyncRetrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// A hidden name next to `file` that no other writer uses: the process id tells processes apart
// and the counter tells this process's threads and calls apart.
std::filesystem::path TempNameFor(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  // For "saves/a.json" in process 42 the first name is "saves/.a.json.tmp-42-0". Staying in the
  // same folder keeps the later rename within one file system.
  return FolderOf(file) / fmt::format(".{}.tmp-{}-{}", file.filename().string(),
                                      static_cast<long>(::getpid()), counter.fetch_add(1));
}

// fsyncs the folder; returns 0 or an errno.
int TrySyncFolder(const std::filesystem::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  return FsyncRetrying(dir.get());
}

}  // namespace

void SyncFolder(const std::filesystem::path& folder) {
  if (const int error = TrySyncFolder(folder); error != 0) {
    throw FileError(folder, "sync the folder", Reason(error));
  }
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view content) {
  if (!file.has_filename()) throw FileError(file, "write", "the path names no file");
  std::filesystem::path temp;
  int fd = -1;
  // A name can be taken by a leftover of an earlier process with the same id. Each attempt draws a
  // new counter value; collisions on attempts 0 to 100 are retried, and the next one throws, as
  // does any other error at once.
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = TempNameFor(file);
    // 0666 less the umask, as any newly written file would have.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) throw FileError(file, "write", Reason(errno));
  }
  Fd out(fd);
  // Takes the error by value because close and unlink may overwrite errno before the message is
  // made.
  const auto fail = [&](int error) {
    out.Close();
    ::unlink(temp.c_str());
    throw FileError(file, "write", Reason(error));
  };
  if (const int error = WriteAll(out.get(), content); error != 0) fail(error);
  // Must come before the rename: otherwise the new name could reach the disk ahead of the data,
  // and a power loss would leave an empty or partial file.
  if (const int error = FsyncRetrying(out.get()); error != 0) fail(error);
  // Closed by hand because some file systems report a failed write only here, and the old file is
  // still untouched at this point.
  if (out.Close() != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw FileError(file, "write", Reason(error));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw FileError(file, "write", Reason(error));
  }
  // Without this the rename itself may be lost on power loss, bringing back the old file.
  if (const int error = TrySyncFolder(FolderOf(file)); error != 0) {
    throw FileError(file, "write",
                    "the new content is in place but its folder cannot be synced: " + Reason(error));
  }
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) throw FileError(file, "read", Reason(errno));
  std::string content;
  struct stat info {};
  // The size is only a hint for reserving memory. The loop reads until end of file, so a file that
  // grows meanwhile or reports size 0 is still read in full.
  if (::fstat(in.get(), &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(file, "read", Reason(errno));
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    // The XDG rules say a relative value is to be ignored.
    const std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "kestrova";
  }
  // An empty HOME counts as unset, as an empty XDG_DATA_HOME does above.
  std::filesystem::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else {
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are checked. The strings of
    // `entry` live in `buffer`, and `home` copies the path before that goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) {
    throw FileError("~/.local/share/kestrova", "find",
                    "neither XDG_DATA_HOME nor HOME is set and the user has no home folder");
  }
  return home / ".local" / "share" / "kestrova";
}

void EnsureFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw FileError(folder, "create the folder", ec.message());
  if (!std::filesystem::is_directory(folder, ec)) {
    throw FileError(folder, "create the folder", "something that is not a folder is in the way");
  }
}

int RemoveLeftoverTempFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  // With `ec` passed, a folder that is missing or cannot be opened gives an empty range, so the
  // result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // ".a.json.tmp-42-0" passes, while "a.json.tmp-42-0" is kept for lacking the leading dot.
    if (name.size() < 2 || name[0] != '.' || name.find(".tmp-") == std::string::npos) continue;
    std::error_code rm;
    // A file that cannot be examined or removed is left uncounted, and the loop goes on.
    if (entry.is_regular_file(rm) && std::filesystem::remove(entry.path(), rm)) ++removed;
  }
  return removed;
}

}  // namespace engine
