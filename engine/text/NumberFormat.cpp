#include "engine/text/NumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/runtime/Log.h"

namespace engine::text {
namespace {

namespace number = icu::number;

constexpr const char* kFallbackCulture = "en_US";

// The three formatters a culture needs. Building one parses locale data, far too slow to do on
// every call from a HUD, so they are built once per culture and kept.
struct CultureFormatters {
  std::string id;
  number::LocalizedNumberFormatter money;
  number::LocalizedNumberFormatter plain;
  number::LocalizedNumberFormatter exponent;
};

struct FormatState {
  std::map<std::string, CultureFormatters, std::less<>> cache;
  const CultureFormatters* current = nullptr;
};

FormatState& State() {
  static FormatState state;
  return state;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX" and "" -> en_US.
std::string StripLocaleName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return kFallbackCulture;
  return std::string(name);
}

std::string CultureFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return StripLocaleName(value);
  }
  return kFallbackCulture;
}

bool IcuHasLanguage(const icu::Locale& locale) {
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(available[i].getLanguage(), locale.getLanguage()) == 0) return true;
  return false;
}

CultureFormatters BuildFormatters(const icu::Locale& base) {
  // Digits stay 0-9 in every culture, as the game's fonts and the original number format
  // expect; only separators and signs follow the culture.
  icu::Locale locale(base);
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);

  auto plain = number::NumberFormatter::withLocale(locale)
                   .grouping(UNUM_GROUPING_OFF)
                   .precision(number::Precision::unlimited());
  return CultureFormatters{
      base.getName(),
      // Grouped from 1,000 up even where the culture normally starts at 10,000.
      number::NumberFormatter::withLocale(locale)
          .grouping(UNUM_GROUPING_ON_ALIGNED)
          .precision(number::Precision::integer()),
      plain,
      plain.notation(
          number::Notation::scientific().withMinExponentDigits(2).withExponentSignDisplay(UNUM_SIGN_ALWAYS)),
  };
}

const CultureFormatters& Select(std::string_view localeId) {
  FormatState& s = State();
  std::string wanted = localeId.empty() ? CultureFromEnvironment() : StripLocaleName(localeId);
  icu::Locale locale(wanted.c_str());
  if (locale.isBogus() || !IcuHasLanguage(locale)) {
    log::Warning("text: no number format data for culture \"{}\", using {}", wanted, kFallbackCulture);
    locale = icu::Locale(kFallbackCulture);
  }
  std::string id = locale.getName();
  auto it = s.cache.find(id);
  if (it == s.cache.end()) it = s.cache.emplace(id, BuildFormatters(locale)).first;
  s.current = &it->second;
  return it->second;
}

const CultureFormatters& Current() {
  const CultureFormatters* current = State().current;
  return current != nullptr ? *current : Select({});
}

std::string ToUtf8(const number::FormattedNumber& formatted, UErrorCode& status) {
  std::string out;
  icu::UnicodeString text = formatted.toString(status);
  if (U_SUCCESS(status)) text.toUTF8String(out);
  return out;
}

void ReportIcuFailure(UErrorCode status) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  log::Error("text: ICU number formatting failed ({}); showing unformatted numbers", u_errorName(status));
}

// Shortest round-trip digits of a value in exponent form, e.g. "1.5e+15" or "-3e+00".
template <class Float>
std::string ShortestDigits(Float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return std::string(buffer, result.ptr);
}

// The general format: plain digits unless the decimal point would sit more than
// max(digit count, typeDigits) places right of the first digit, or more than three places
// left of it; then exponent form. typeDigits is 15 for double and 7 for float.
template <class Float>
std::string FormatGeneral(Float value, int typeDigits) {
  const CultureFormatters& f = Current();
  UErrorCode status = U_ZERO_ERROR;
  std::string out;
  if (!std::isfinite(value)) {
    out = ToUtf8(f.plain.formatDouble(static_cast<double>(value), status), status);
  } else {
    std::string digits = ShortestDigits(value);
    size_t e = digits.find('e');
    int exponent = std::atoi(digits.c_str() + e + 1);
    int digitCount = 0;
    for (size_t i = 0; i < e; ++i) digitCount += (digits[i] >= '0' && digits[i] <= '9') ? 1 : 0;
    int pointPosition = exponent + 1;
    bool useExponent = pointPosition > std::max(digitCount, typeDigits) || pointPosition < -3;
    const auto& formatter = useExponent ? f.exponent : f.plain;
    out = ToUtf8(formatter.formatDecimal(icu::StringPiece(digits.c_str()), status), status);
    if (U_FAILURE(status)) out = digits;
  }
  if (U_FAILURE(status)) ReportIcuFailure(status);
  return out;
}

}  // namespace

void SetCulture(std::string_view localeId) {
  Select(localeId);
}

std::string CurrentCulture() {
  return Current().id;
}

std::string FormatMoney(long long value) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = ToUtf8(Current().money.formatInt(static_cast<int64_t>(value), status), status);
  if (U_FAILURE(status)) {
    ReportIcuFailure(status);
    return FormatInt(value);
  }
  return out;
}

std::string FormatNumber(double value) {
  return FormatGeneral(value, 15);
}

std::string FormatNumber(float value) {
  return FormatGeneral(value, 7);
}

std::string FormatNumber(long long value) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = ToUtf8(Current().plain.formatInt(static_cast<int64_t>(value), status), status);
  if (U_FAILURE(status)) {
    ReportIcuFailure(status);
    return FormatInt(value);
  }
  return out;
}

std::string FormatInt(long long value) {
  return std::to_string(value);
}

}  // namespace engine::text
