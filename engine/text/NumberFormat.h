#pragma once
// Numbers as the player reads them: grouped money amounts and plain decimals in the number
// format of the device's culture, and culture-free digits for levels and counts.
//
// Threading: main thread only. The formatters of the current culture are cached here and
// SetCulture swaps them without locking.
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::text {

// Chooses the culture used by FormatMoney and FormatNumber, e.g. "en_US" or "de_DE" (an
// encoding suffix such as ".UTF-8" or a "@..." modifier is ignored). Empty: from the
// environment, LC_ALL, then LC_NUMERIC, then LANG; "C", "POSIX" or nothing set means en_US.
// A culture ICU has no data for falls back to en_US with a warning. Until this is called the
// culture comes from the environment.
void SetCulture(std::string_view localeId);

// The culture in use, as a canonical id ("de_DE").
std::string CurrentCulture();

// Whole amounts with the culture's group separators and no decimals: 25000 is "25,000" in
// English and "25.000" in German; negative amounts carry the culture's minus sign.
std::string FormatMoney(long long value);

// The general number format: the shortest text that reads back as the same value, the
// culture's decimal separator, no grouping (1.5 is "1.5" in English and "1,5" in German, 3 is
// "3"). Very large or very small magnitudes switch to exponent form ("1E+15", "1E-05").
// The float overload keeps a float's own shortest digits (0.1f is "0.1", not
// "0.10000000149011612").
std::string FormatNumber(double value);
std::string FormatNumber(float value);
// Whole numbers in the general format: all digits, no grouping, the culture's minus sign.
std::string FormatNumber(long long value);
// Any other integer type, so that FormatNumber(3) is not ambiguous between float and double.
template <class Int>
requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> && !std::is_same_v<Int, long long>) std::string
    FormatNumber(Int value) {
  static_assert(sizeof(Int) < sizeof(long long) || std::is_signed_v<Int>,
                "unsigned 64-bit values do not fit FormatNumber(long long)");
  return FormatNumber(static_cast<long long>(value));
}

// Plain decimal digits with a leading '-' when negative, the same in every culture.
std::string FormatInt(long long value);

}  // namespace engine::text
