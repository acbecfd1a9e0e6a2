/*
 * Sends each log line to a console logger on standard error, an optional rotating file and the
 * live captures. One shared state holds them all, and its mutex is held for the whole of a write,
 * so settings cannot change halfway through a line. A capture has a second mutex of its own, taken
 * after the shared one when a line is appended; its readers take only their own.
 */
#include "engine/runtime/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Debug:
      return spdlog::level::debug;
  }
  return spdlog::level::info;
}

// Created on first use, so the caller must hold the state's mutex.
std::shared_ptr<spdlog::logger>& Console(LogState& s) {
  if (!s.console) {
    s.console =
        std::make_shared<spdlog::logger>("kestrova", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
  }
  return s.console;
}

constexpr char kFileLogger[] = "kestrova-file";

// UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9, A9 masks to 80 and continues the
// character that C3 starts.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

namespace log {

std::string Shortened(std::string_view text, size_t longest) {
  if (text.size() <= longest) return std::string(text);
  // Two thirds of the room for the start, where a value says what it is; the rest for the end,
  // where messages put their reason.
  size_t head = longest * 2 / 3;
  // For 10000 bytes and a limit of 8000, head is 5333 and tail 7333, so 2000 bytes go. The loops
  // below only widen that gap, to drop a split character whole. The marker text comes on top of
  // the limit.
  size_t tail = text.size() - (longest - head);
  while (head > 0 && IsContinuationByte(text[head])) --head;
  while (tail < text.size() && IsContinuationByte(text[tail])) ++tail;
  return fmt::format("{} ... [{} bytes left out] ... {}", text.substr(0, head), tail - head,
                     text.substr(tail));
}

void Write(LogLevel level, std::string_view whole) {
  const std::string shortened = whole.size() > kLongestLine ? Shortened(whole, kLongestLine) : std::string();
  const std::string_view text = shortened.empty() ? whole : std::string_view(shortened);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.consoleEnabled && level != LogLevel::Debug) Console(s)->log(ToSpd(level), "{}", text);
  if (s.file) s.file->log(ToSpd(level), "{}", text);
  for (LogCapture* c : s.captures) c->Append(level, text);
}

void SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

void SetLogFile(const std::string& path, size_t maxBytes, size_t kept) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old logger must leave spdlog's registry first, because registering a second one under the
  // same name throws.
  if (s.file) {
    s.file->flush();
    spdlog::drop(kFileLogger);
  }
  s.file.reset();
  if (path.empty()) return;
  try {
    s.file = std::make_shared<spdlog::logger>(
        kFileLogger, std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, kept));
    // A new spdlog logger starts at info level, which would drop debug lines.
    s.file->set_level(spdlog::level::debug);
    s.file->flush_on(spdlog::level::warn);
    // Registered, so that the once-a-second flush reaches it: a killed game keeps its last
    // information lines too.
    spdlog::register_logger(s.file);
    // Runs once per process: the flush goes through the registry, so it also reaches loggers
    // registered later.
    static const bool flushing = [] {
      spdlog::flush_every(std::chrono::seconds(1));
      return true;
    }();
    (void)flushing;
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the console logger, since Write would lock the mutex already held here. The
    // file stays off when opening it failed.
    if (s.consoleEnabled) Console(s)->error("cannot open the log file {}: {}", path, e.what());
  }
}

}  // namespace log

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

// Write appends under this same mutex, so once the pointer is erased no write can still reach this
// capture.
LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
