#pragma once
// The engine's log: information, warning and error lines, and debug lines of detail for whoever
// reads a log afterwards, which go to the log file and captures but never to the console.
// Everything goes through here so that tests can read what was logged (LogCapture) and the app
// can send it to a file or the console.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {

// A text value longer than this is logged by its start and its end only, so a hostile file
// (a 100 MB city name) cannot fill the log; a whole line is capped at kLongestLine.
inline constexpr size_t kLongestValue = 1000;
inline constexpr size_t kLongestLine = 8000;
// The log file is rotated at this size, keeping this many earlier files (kestrova.1.log, ...).
inline constexpr size_t kLogFileBytes = 4 * 1024 * 1024;
inline constexpr size_t kLogFilesKept = 3;

// `text` itself when it is at most `longest` bytes; otherwise its start and end with the number
// of bytes left out between them, cut at character boundaries.
std::string Shortened(std::string_view text, size_t longest);

void Write(LogLevel level, std::string_view whole);

namespace detail {
inline std::string ShortValue(std::string_view text) {
  return Shortened(text, kLongestValue);
}
template <class T>
requires(!std::is_convertible_v<const T&, std::string_view>) const T& ShortValue(const T& value) {
  return value;
}
template <class... Args>
std::string FormatShort(fmt::string_view f, const Args&... args) {
  return fmt::vformat(f, fmt::make_format_args(args...));
}
}  // namespace detail

// Each formats its line with every text argument shortened (see kLongestValue); the format
// string is checked against the arguments as given.
template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Debug, detail::FormatShort(fmt::string_view(f), detail::ShortValue(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Info, detail::FormatShort(fmt::string_view(f), detail::ShortValue(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Warning, detail::FormatShort(fmt::string_view(f), detail::ShortValue(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Error, detail::FormatShort(fmt::string_view(f), detail::ShortValue(args)...));
}

// Silences the console output (tests keep it quiet unless KESTROVA_TEST_LOG is set).
void SetConsoleEnabled(bool enabled);
// Writes every line to this file as well (the app's log in the data folder); empty = off.
// The file is appended to, rotated at maxBytes (keeping `kept` earlier files) and flushed at
// least once a second, and at once for warnings and errors.
void SetLogFile(const std::string& path, size_t maxBytes = kLogFileBytes, size_t kept = kLogFilesKept);

}  // namespace log

// Collects every line logged while it lives. Thread-safe: the app-services check logs from
// another thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

  void Append(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
