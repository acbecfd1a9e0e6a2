#pragma once
// Regular expressions over Unicode text, with Unicode properties such as \p{Ll} (lowercase
// letter) and \P{Ll} (anything else). Input and output are UTF-8.
//
// A compiled expression is immutable: ReplaceAll, Matches and Search may run on any thread.
#include <memory>
#include <string>
#include <string_view>

namespace engine::text {

// Copies share nothing; a moved-from expression may only be assigned to or destroyed.
class UnicodeRegex {
 public:
  // Compiles the pattern; an invalid one throws std::invalid_argument with ICU's reason and the
  // offset of the fault.
  explicit UnicodeRegex(std::string_view pattern);
  ~UnicodeRegex();
  UnicodeRegex(const UnicodeRegex& other);
  UnicodeRegex& operator=(const UnicodeRegex& other);
  UnicodeRegex(UnicodeRegex&& other) noexcept;
  UnicodeRegex& operator=(UnicodeRegex&& other) noexcept;

  // Replaces every non-overlapping match, left to right. The replacement may name groups as
  // $1 or ${name}; "\$" is a literal dollar. A group the pattern does not have throws
  // std::invalid_argument.
  std::string ReplaceAll(std::string_view input, std::string_view replacement) const;

  // True when the whole input matches.
  bool Matches(std::string_view input) const;
  // True when some part of the input matches.
  bool Search(std::string_view input) const;

  const std::string& Pattern() const { return pattern_; }

 private:
  struct Compiled;
  std::string pattern_;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace engine::text
