#pragma once
// Reads the text of a content or configuration file as JSON. Every error names the file and
// the entry it was met in ("fields.maxThrust", "objects[2].children[0].position[1]"), be it a
// syntax error, a number too large for a double (1e999) or nesting deeper than any content
// needs. Header-only, so that every engine module can use it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Errors.h"

namespace engine {

// Content nests some 25 levels deep; this leaves room while keeping recursive readers (and
// the library's own writer) far from the end of the stack.
inline constexpr size_t kMaxContentJsonDepth = 200;

namespace content_json_detail {

// Builds the document with the library's own builder while keeping track of the entry being
// read, so that an error can say where it is.
class EntryTrackingBuilder {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit EntryTrackingBuilder(json& root) : dom_(root) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(number_float_t v, const string_t& s) { return Value(dom_.number_float(v, s)); }
  bool string(string_t& v) { return Value(dom_.string(v)); }
  bool binary(binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) { return Enter(false) && dom_.start_object(n); }
  bool key(string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return Leave(dom_.end_object()); }
  bool start_array(std::size_t n) { return Enter(true) && dom_.start_array(n); }
  bool end_array() { return Leave(dom_.end_array()); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& e) {
    // An overflowing number is a fault of one entry; anything else is a fault of the text.
    problem_ = e.id == 406 ? Message(e) : "not valid JSON: " + std::string(e.what());
    return false;
  }

  // Why reading stopped; empty when it did not.
  const std::string& problem() const { return problem_; }
  // The entry being read: members by name, list elements by index.
  std::string Entry() const {
    std::string out;
    for (const Frame& f : frames_) {
      if (f.array) {
        out += "[" + std::to_string(f.index) + "]";
      } else {
        if (!out.empty()) out += ".";
        // A key as long as a novel is shown by its start only.
        out += f.key.size() > 64 ? f.key.substr(0, 64) + "..." : f.key;
      }
    }
    return out.empty() ? "(top level)" : out;
  }

 private:
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::string key;
  };

  static std::string Message(const nlohmann::detail::exception& e) {
    // The library's text without its "[json.exception...] " prefix.
    const std::string what = e.what();
    const size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
  }
  bool Value(bool ok) {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return ok;
  }
  bool Enter(bool array) {
    if (frames_.size() >= kMaxContentJsonDepth) {
      problem_ = "nested deeper than " + std::to_string(kMaxContentJsonDepth) + " levels";
      return false;
    }
    frames_.push_back({array, 0, {}});
    return true;
  }
  bool Leave(bool ok) {
    frames_.pop_back();
    return Value(ok);
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
  std::string problem_;
};

}  // namespace content_json_detail

// The document in `text`; throws ContentError "<file>: <entry>: <problem>" when it cannot be
// read (for a syntax error "<file>: not valid JSON at <entry>: ...").
inline nlohmann::json ParseContentJson(std::string_view text, const std::string& file) {
  nlohmann::json doc;
  content_json_detail::EntryTrackingBuilder builder(doc);
  if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return doc;
  const std::string& problem = builder.problem();
  if (problem.rfind("not valid JSON: ", 0) == 0)
    throw ContentError(file + ": not valid JSON at " + builder.Entry() + ": " + problem.substr(16));
  throw ContentError(file + ": " + builder.Entry() + ": " + (problem.empty() ? "cannot be read" : problem));
}

}  // namespace engine
