/*
 * Decides whether names and resource paths are acceptable. Names are walked one UTF-8 sequence at
 * a time, while paths are split at slashes and held to a small ASCII set. Both checks only answer
 * yes or no and change nothing.
 */
#include "engine/net/Limits.h"

namespace engine::net::limits {
namespace {

// Length of the UTF-8 sequence starting with lead, or 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsValidUtf8WithoutControls(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t n = SequenceLength(lead);
    // The length test comes before the continuation bytes are read, so a cut-off sequence never
    // reads past the end.
    if (n == 0 || i + n > text.size()) return false;
    if (n == 1 && (lead < 0x20 || lead == 0x7F)) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // Overlong three-byte forms and surrogates.
    if (n == 3) {
      auto second = static_cast<unsigned char>(text[i + 1]);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) return false;
    }
    if (n == 4) {
      auto second = static_cast<unsigned char>(text[i + 1]);
      // Refuses overlong four-byte forms and code points above U+10FFFF.
      if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) return false;
    }
    i += n;
  }
  return true;
}

bool IsPathCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ' ';
}

}  // namespace

bool IsValidName(std::string_view name, size_t maxBytes) {
  return !name.empty() && name.size() <= maxBytes && IsValidUtf8WithoutControls(name);
}

bool IsValidResourcePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxResourcePathBytes) return false;
  size_t start = 0;
  // The <= matters for a trailing slash: "a/" gives start 2, equal to the size, and the empty last
  // segment is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (!IsPathCharacter(c)) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace engine::net::limits
