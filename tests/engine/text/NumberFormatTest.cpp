/*
 * Checks how numbers and money are turned into text and how the culture behind that is chosen. The
 * culture is shared state: SetCulture decides what later FormatMoney and FormatNumber calls give,
 * while FormatInt keeps one form. The fixtures therefore build on CultureTest, which puts the
 * environment and the culture back after a test. The parameterised tests share one path: set the
 * culture of the case, format its value, compare the text. The later tests cover how culture names
 * are normalised, what an unknown name leads to and which environment variable wins.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/text/NumberFormat.h"

namespace engine::text {
namespace {

// Saves the culture variables of the environment and puts them back, and leaves the culture at
// en_US, so tests can change both freely.
class CultureTest : public ::testing::Test {
 protected:
  // SetUp saves in this order and TearDown pairs saved_[i] with kVars[i], so the two must keep the
  // same order. EnvironmentCultureTest sets these same three; a further variable changed by a test
  // has to be added here to be restored.
  static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  void SetUp() override {
    for (const char* var : kVars) {
      const char* value = std::getenv(var);
      // Copies the text, since a later setenv may invalidate the pointer from getenv. nullopt
      // records a variable that was not set, which differs from one set to an empty text.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) SetVar(kVars[i], saved_[i]);
    SetCulture("en_US");
  }
  // nullopt removes the variable, while an empty string leaves it set but empty. The 1 passed to
  // setenv makes it overwrite an existing value.
  static void SetVar(const char* var, const std::optional<std::string>& value) {
    if (value)
      setenv(var, value->c_str(), 1);
    else
      unsetenv(var);
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

struct MoneyCase {
  const char* culture;
  long long value;
  const char* expected;
};

// Joins the save and restore of CultureTest with GetParam. WithParamInterface is used because
// TestWithParam would bring in a second ::testing::Test base.
class MoneyTest : public CultureTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyTest, GroupsWithoutDecimals) {
  SetCulture(GetParam().culture);
  EXPECT_EQ(FormatMoney(GetParam().value), GetParam().expected);
}

// 999 and 1000 lie on either side of the first separator. LLONG_MAX shows that the amount does not
// pass through a double, which would round it to a number ending in 808.
INSTANTIATE_TEST_SUITE_P(
    Cultures, MoneyTest,
    ::testing::Values(MoneyCase{"en_US", 0, "0"}, MoneyCase{"en_US", 999, "999"},
                      MoneyCase{"en_US", 1000, "1,000"}, MoneyCase{"en_US", 25000, "25,000"},
                      MoneyCase{"en_US", -1234567, "-1,234,567"},
                      MoneyCase{"en_US", LLONG_MAX, "9,223,372,036,854,775,807"},
                      MoneyCase{"de_DE", 25000, "25.000"}, MoneyCase{"de_DE", -1234567, "-1.234.567"},
                      // Spanish groups four-digit amounts too, as the money format always does.
                      MoneyCase{"es_ES", 1000, "1.000"},
                      // French groups with a narrow no-break space.
                      MoneyCase{"fr_FR", 25000, "25\u202f000"},
                      // Swedish: no-break space groups and the true minus sign.
                      MoneyCase{"sv_SE", -1234567, "\u22121\u00a0234\u00a0567"},
                      // Arabic keeps Latin digits (our fonts carry no others) but its own
                      // separators.
                      MoneyCase{"ar_EG", 25000, "25,000"}));

struct NumberCase {
  const char* culture;
  double value;
  const char* expected;
};

class NumberTest : public CultureTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, ShortestPlainDecimal) {
  SetCulture(GetParam().culture);
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected);
}

// The neighbouring cases mark where the exponent form starts: 1e14 is written out and 1e15 is not,
// 0.0001 is written out and 0.00001 is not. The exponent carries a sign and at least two digits,
// as in "1E-05", and the culture's decimal separator applies in front of it too, as in "2,5E-07".
INSTANTIATE_TEST_SUITE_P(
    Cultures, NumberTest,
    ::testing::Values(NumberCase{"en_US", 1.5, "1.5"}, NumberCase{"en_US", 3, "3"},
                      NumberCase{"en_US", -60, "-60"}, NumberCase{"en_US", 0, "0"},
                      NumberCase{"en_US", 1234567.25, "1234567.25"},
                      NumberCase{"en_US", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"en_US", 1e14, "100000000000000"}, NumberCase{"en_US", 1e15, "1E+15"},
                      NumberCase{"en_US", 123456789012345678.0, "1.2345678901234568E+17"},
                      NumberCase{"en_US", 0.0001, "0.0001"}, NumberCase{"en_US", 0.00001, "1E-05"},
                      NumberCase{"en_US", -2.5e-7, "-2.5E-07"},
                      NumberCase{"en_US", std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      NumberCase{"de_DE", 1.5, "1,5"}, NumberCase{"de_DE", 3, "3"},
                      NumberCase{"de_DE", 1234567.25, "1234567,25"}, NumberCase{"de_DE", -0.75, "-0,75"},
                      NumberCase{"de_DE", 2.5e-7, "2,5E-07"}));

// The value has to stay a float up to the call. Widened to double, 0.1f is about 0.10000000149,
// and its shortest text would show those digits.
struct FloatCase {
  const char* culture;
  float value;
  const char* expected;
};

class FloatNumberTest : public CultureTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatNumberTest, KeepsTheFloatsOwnDigits) {
  SetCulture(GetParam().culture);
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected);
}

// Size alone does not pick the exponent form: 16777216 is larger than 1e7 but has eight
// significant digits and is written out, while 1e7f has one and becomes "1E+07".
INSTANTIATE_TEST_SUITE_P(Cultures, FloatNumberTest,
                         ::testing::Values(FloatCase{"en_US", 0.1f, "0.1"},
                                           FloatCase{"en_US", 0.0273f, "0.0273"},
                                           FloatCase{"en_US", 16777216.0f, "16777216"},
                                           FloatCase{"en_US", 1e7f, "1E+07"}, FloatCase{"de_DE", 1.5f, "1,5"},
                                           FloatCase{"de_DE", 100.0f, "100"}));

struct WholeCase {
  const char* culture;
  long long value;
  const char* expected;
};

class WholeNumberTest : public CultureTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(WholeNumberTest, AllDigitsWithTheCulturesMinus) {
  SetCulture(GetParam().culture);
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected);
  // Repeats the check with an int where the cast loses nothing. -5 is formatted both ways;
  // 9007199254740993 is too large for an int and skips this.
  if (GetParam().value >= INT_MIN && GetParam().value <= INT_MAX) {
    EXPECT_EQ(FormatNumber(static_cast<int>(GetParam().value)), GetParam().expected);
  }
}

// 9007199254740993 is 2^53 + 1, which would come out ending in 992 after a trip through a double.
// The German case shows that whole numbers get no group separators, unlike in FormatMoney.
INSTANTIATE_TEST_SUITE_P(Cultures, WholeNumberTest,
                         ::testing::Values(WholeCase{"en_US", 25000, "25000"},
                                           WholeCase{"de_DE", -1234567, "-1234567"},
                                           WholeCase{"sv_SE", -5, "\u22125"},
                                           // Beyond a double's exact range, every digit stays.
                                           WholeCase{"en_US", 9007199254740993LL, "9007199254740993"}));

// sv_SE is the telling case: FormatNumber writes its minus as U+2212 there, while FormatInt must
// keep the ASCII hyphen.
TEST_F(CultureTest, IntegersIgnoreTheCulture) {
  for (const char* culture : {"en_US", "de_DE", "sv_SE", "ar_EG"}) {
    SetCulture(culture);
    EXPECT_EQ(FormatInt(25000), "25000") << culture;
    EXPECT_EQ(FormatInt(-7), "-7") << culture;
    // LLONG_MIN has no positive counterpart in long long, so code that negates first and then
    // prints the digits would overflow here.
    EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808") << culture;
  }
}

TEST_F(CultureTest, SwitchingBackAndForthUsesEachCulturesFormat) {
  // The formatters are cached per culture; a switch must not keep the previous one.
  for (int round = 0; round < 2; ++round) {
    // By the second round both cultures have been in use, so the test also covers coming back to
    // one used earlier.
    SetCulture("de_DE");
    EXPECT_EQ(FormatMoney(25000), "25.000");
    EXPECT_EQ(FormatNumber(1.5), "1,5");
    SetCulture("en_US");
    EXPECT_EQ(FormatMoney(25000), "25,000");
    EXPECT_EQ(FormatNumber(1.5), "1.5");
  }
}

struct CultureIdCase {
  const char* given;
  const char* expected;
};

class CultureIdTest : public CultureTest, public ::testing::WithParamInterface<CultureIdCase> {};

// An encoding after "." or a modifier after "@" is dropped, "-" becomes "_", and C and POSIX turn
// into en_US. "C.UTF-8" needs two of these rules: without its suffix it is C, which gives en_US.
TEST_P(CultureIdTest, NormalisesTheName) {
  SetCulture(GetParam().given);
  EXPECT_EQ(CurrentCulture(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, CultureIdTest,
                         ::testing::Values(CultureIdCase{"de_DE", "de_DE"},
                                           CultureIdCase{"de_DE.UTF-8", "de_DE"},
                                           CultureIdCase{"de_DE@euro", "de_DE"},
                                           CultureIdCase{"de-DE", "de_DE"}, CultureIdCase{"C", "en_US"},
                                           CultureIdCase{"POSIX", "en_US"},
                                           CultureIdCase{"C.UTF-8", "en_US"}));

TEST_F(CultureTest, UnknownCultureFallsBackToEnglishWithAWarning) {
  // Starts from German so that en_US afterwards shows a real fallback and not a culture left in
  // place.
  SetCulture("de_DE");
  // Has to exist before the SetCulture call whose warning it is to catch.
  LogCapture log;
  SetCulture("xx_YY");
  EXPECT_EQ(CurrentCulture(), "en_US");
  EXPECT_EQ(FormatMoney(25000), "25,000");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "xx_YY"));
}

// nullptr stands for a variable that is not set at all; the test turns it into nullopt for SetVar.
struct EnvironmentCase {
  const char* lcAll;
  const char* lcNumeric;
  const char* lang;
  const char* expected;
};

class EnvironmentCultureTest : public CultureTest, public ::testing::WithParamInterface<EnvironmentCase> {};

// LC_ALL outranks LC_NUMERIC, which outranks LANG. With fr_FR, en_GB and de_DE in that order the
// result is fr_FR; without LC_ALL it is en_GB.
TEST_P(EnvironmentCultureTest, TakesTheFirstSetVariable) {
  const EnvironmentCase& c = GetParam();
  auto set = [](const char* var, const char* value) {
    // The null test comes first because a std::string must not be built from a null pointer.
    SetVar(var, value ? std::optional<std::string>(value) : std::nullopt);
  };
  set("LC_ALL", c.lcAll);
  set("LC_NUMERIC", c.lcNumeric);
  set("LANG", c.lang);
  // The variables must be in place before this call, since the culture it picks comes from them.
  SetCulture("");
  EXPECT_EQ(CurrentCulture(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, EnvironmentCultureTest,
                         ::testing::Values(EnvironmentCase{nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
                                           EnvironmentCase{"fr_FR.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8",
                                                           "fr_FR"},
                                           EnvironmentCase{nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "en_GB"},
                                           // An empty variable counts as not set.
                                           EnvironmentCase{"", "", "de_DE@euro", "de_DE"},
                                           EnvironmentCase{nullptr, nullptr, "C.UTF-8", "en_US"},
                                           EnvironmentCase{nullptr, nullptr, "POSIX", "en_US"},
                                           EnvironmentCase{nullptr, nullptr, nullptr, "en_US"}));

TEST_F(CultureTest, GermanEnvironmentFormatsTheGermanWay) {
  // Both outrank LANG, so a value from the machine running the test would otherwise decide the
  // culture. TearDown puts them back.
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  setenv("LANG", "de_DE.UTF-8", 1);
  SetCulture("");
  EXPECT_EQ(FormatMoney(25000), "25.000");
  EXPECT_EQ(FormatNumber(1.5), "1,5");
}

}  // namespace
}  // namespace engine::text
