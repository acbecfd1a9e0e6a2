/*
 * Compiles a pattern once with ICU and runs replacements and tests with it on UTF-8 text. Each
 * operation converts its input to UTF-16 and makes its own matcher over the shared pattern, so no
 * match state is kept between calls. ICU reports errors through status codes; compiling, creating
 * a matcher and replacing turn a failure into std::invalid_argument.
 */
#include "engine/text/UnicodeRegex.h"

#include <fmt/format.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace engine::text {

struct UnicodeRegex::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

[[noreturn]] void ThrowIcu(std::string_view what, std::string_view pattern, UErrorCode status,
                           const UParseError* where = nullptr) {
  std::string message = fmt::format("{} \"{}\": {}", what, pattern, u_errorName(status));
  if (where != nullptr && where->offset >= 0) message += fmt::format(" at offset {}", where->offset);
  throw std::invalid_argument(message);
}

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The matcher keeps references to both the pattern and the input instead of copying them, so the
// caller must hold the converted text in a local that outlives it. A temporary here would leave it
// dangling.
std::unique_ptr<icu::RegexMatcher> MatcherFor(const icu::RegexPattern& pattern,
                                              const icu::UnicodeString& input, std::string_view source) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
  if (U_FAILURE(status)) ThrowIcu("cannot match the regular expression", source, status);
  return matcher;
}

}  // namespace

UnicodeRegex::UnicodeRegex(std::string_view pattern)
    : pattern_(pattern), compiled_(std::make_unique<Compiled>()) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  compiled_->pattern.reset(icu::RegexPattern::compile(FromUtf8(pattern), 0, where, status));
  if (U_FAILURE(status)) ThrowIcu("invalid regular expression", pattern, status, &where);
}

// Defaulted here because unique_ptr needs the complete Compiled type to delete it.
UnicodeRegex::~UnicodeRegex() = default;

UnicodeRegex::UnicodeRegex(const UnicodeRegex& other)
    : pattern_(other.pattern_), compiled_(std::make_unique<Compiled>()) {
  compiled_->pattern.reset(other.compiled_->pattern->clone());
}

UnicodeRegex& UnicodeRegex::operator=(const UnicodeRegex& other) {
  // The copy is built first and then moved in, so a throw while cloning leaves this expression
  // unchanged.
  if (this != &other) *this = UnicodeRegex(other);
  return *this;
}

UnicodeRegex::UnicodeRegex(UnicodeRegex&& other) noexcept = default;
UnicodeRegex& UnicodeRegex::operator=(UnicodeRegex&& other) noexcept = default;

std::string UnicodeRegex::ReplaceAll(std::string_view input, std::string_view replacement) const {
  icu::UnicodeString text = FromUtf8(input);
  auto matcher = MatcherFor(*compiled_->pattern, text, pattern_);
  UErrorCode status = U_ZERO_ERROR;
  // With the pattern (\p{Ll})(\P{Ll}) and the replacement "$1 $2", "abC" matches only at "bC" and
  // becomes "ab C".
  icu::UnicodeString result = matcher->replaceAll(FromUtf8(replacement), status);
  if (U_FAILURE(status))
    throw std::invalid_argument(
        fmt::format("cannot replace \"{}\" with \"{}\": {}", pattern_, replacement, u_errorName(status)));
  std::string out;
  result.toUTF8String(out);
  return out;
}

bool UnicodeRegex::Matches(std::string_view input) const {
  icu::UnicodeString text = FromUtf8(input);
  auto matcher = MatcherFor(*compiled_->pattern, text, pattern_);
  UErrorCode status = U_ZERO_ERROR;
  bool matched = matcher->matches(status);
  // An ICU error during matching counts as no match rather than throwing.
  return U_SUCCESS(status) && matched;
}

bool UnicodeRegex::Search(std::string_view input) const {
  icu::UnicodeString text = FromUtf8(input);
  auto matcher = MatcherFor(*compiled_->pattern, text, pattern_);
  return matcher->find();
}

}  // namespace engine::text
