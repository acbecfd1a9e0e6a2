#include "game/menu/SplitCamelCaseExtension.h"

#include "engine/text/UnicodeRegex.h"

namespace game {

std::string SplitCamelCaseExtension::SplitCamelCase(std::string_view str) {
  // Compiled once; a compiled expression may be used from any thread.
  static const engine::text::UnicodeRegex kCapitalsBeforeWord("(\\P{Ll})(\\P{Ll}\\p{Ll})");
  static const engine::text::UnicodeRegex kLowerBeforeOther("(\\p{Ll})(\\P{Ll})");
  const std::string first = kCapitalsBeforeWord.ReplaceAll(str, "$1 $2");
  return kLowerBeforeOther.ReplaceAll(first, "$1 $2");
}

}  // namespace game
