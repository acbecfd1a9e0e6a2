/*
 * Recognises two kinds of input that trip known faults. Both checks answer false unless
 * TolerateKnownIssues() holds, so otherwise nothing is let through.
 */
#include "fuzz/support/KnownIssues.h"

#include <nlohmann/json.hpp>

#include "fuzz/support/FuzzSupport.h"

namespace fuzz::known {
namespace {

constexpr int kDeepestRealContent = 64;
constexpr int kNumberOverflowId = 406;  // nlohmann's out_of_range.406

}  // namespace

bool IsNumberOverflow(const std::exception& e) {
  const auto* range = dynamic_cast<const nlohmann::json::out_of_range*>(&e);
  return TolerateKnownIssues() && range != nullptr && range->id == kNumberOverflowId;
}

bool NestsTooDeep(const uint8_t* data, size_t size) {
  if (!TolerateKnownIssues()) return false;
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (inString) {
      // Skips the escaped character, so a \" does not end the string and brackets inside strings
      // are not counted as nesting.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // Depth 64 still passes; the 65th bracket open at once returns true.
      if (++depth > kDeepestRealContent) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace fuzz::known
