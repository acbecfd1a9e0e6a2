#pragma once
// The error both stores raise when their file cannot be opened or written. The message always
// names the file, so a log line or a crash report says which one went wrong.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

class StoreError : public std::runtime_error {
 public:
  // `message` is the whole text and names `file`; the stores build it that way.
  StoreError(std::filesystem::path file, const std::string& message)
      : std::runtime_error(message), file_(std::move(file)) {}

  const std::filesystem::path& file() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace engine
