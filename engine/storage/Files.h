#pragma once
// Whole-file reads and crash-safe whole-file writes, and where the player's data lives.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file operation that failed. The message always names the file.
class FileError : public std::runtime_error {
 public:
  // Reads as "cannot <action> <file>: <reason>".
  FileError(std::filesystem::path file, std::string_view action, std::string_view reason);

  const std::filesystem::path& file() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
};

// Replaces `file` with `content` so that a crash or power loss at any moment leaves either the
// old file or the new one, never a mix: the content goes to a temporary file in the same folder,
// is fsynced, renamed over `file`, and the folder is fsynced. On failure the temporary file is
// removed and FileError is thrown. A process killed mid-write may leave a hidden
// ".<name>.tmp-*" file behind; `file` itself is always whole.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

// The whole content of `file`. Throws FileError when it is missing or cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

// $XDG_DATA_HOME/kestrova when XDG_DATA_HOME is set to an absolute path, otherwise
// $HOME/.local/share/kestrova (HOME from the user database when unset). Not created here.
std::filesystem::path DefaultDataFolder();

// Creates `folder` and its parents when missing. Throws FileError when that fails or when
// something that is not a folder is in the way.
void EnsureFolder(const std::filesystem::path& folder);

// Removes the ".<name>.tmp-*" files a killed writer left in `folder` (not its subfolders).
// Call it at start-up, before anything writes there. Returns how many it removed.
int RemoveLeftoverTempFiles(const std::filesystem::path& folder);

// fsyncs `folder` so that files created or renamed in it survive a power loss.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
