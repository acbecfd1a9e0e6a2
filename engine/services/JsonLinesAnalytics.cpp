/*
 * Turns a progression event into a line of JSON and appends it to the file, opening and closing
 * that file within each Send. No stream is kept between events, so the path is the only state and
 * Send does not depend on Initialize.
 */
#include "engine/services/JsonLinesAnalytics.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace engine::services {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesAnalytics::Initialize() {
  log::Info("analytics: progression events are appended to {}", file_.string());
}

std::string JsonLinesAnalytics::ToJsonLine(const ProgressionEvent& event) {
  // ordered_json keeps insertion order, so status comes before levels and score; plain json would
  // sort the keys.
  nlohmann::ordered_json line;
  line["status"] = ToString(event.status);
  line["levels"] = event.levels;
  if (event.score) line["score"] = *event.score;
  // Level texts come from stored values; bad UTF-8 in one must not stop the event.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalytics::Send(const ProgressionEvent& event) {
  std::string line = ToJsonLine(event);
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  if (!out) {
    // errno is copied first, since building the path text and logging can overwrite it.
    int error = errno;
    log::Error("analytics: cannot open {} ({}); event dropped: {}", file_.string(), std::strerror(error),
               line);
    return;
  }
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
  if (!out) {
    int error = errno;
    log::Error("analytics: cannot write {} ({}); event dropped", file_.string(), std::strerror(error));
  }
}

}  // namespace engine::services
