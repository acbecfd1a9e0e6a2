/*
 * Checks a wrapper around ICU regular expressions that works on UTF-8 text: replacing with groups,
 * matching the whole input or a part of it, errors, and copying. SplitWords chains two
 * replacements as a realistic use, and its cases pin down the exact spacing, odd results included.
 * A bad pattern fails at construction and a bad group number at replacement, both as
 * std::invalid_argument.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/text/UnicodeRegex.h"

namespace engine::text {
namespace {

// The two passes that split joined-up plane names into words: a run of capitals from the
// capitalised word after it, then a lowercase letter from whatever follows it.
std::string SplitWords(const std::string& name) {
  // \P{Ll} is anything but a lowercase letter, digits and spaces included. In "ABCDef" it matches
  // "CDe" and gives "ABC Def"; in "A320neo" it matches "20n", hence "A32 0neo".
  static const UnicodeRegex capitalsThenWord("(\\P{Ll})(\\P{Ll}\\p{Ll})");
  static const UnicodeRegex lowerThenOther("(\\p{Ll})(\\P{Ll})");
  // The capitals pass has to run first. The other way round, "SkyTruck" would become "Sky Truck",
  // and the capitals pattern would then match " Tr" and add a second space.
  return lowerThenOther.ReplaceAll(capitalsThenWord.ReplaceAll(name, "$1 $2"), "$1 $2");
}

struct SplitCase {
  const char* name;
  const char* expected;
};

class SplitWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, ReplacesEveryMatchWithGroups) {
  EXPECT_EQ(SplitWords(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitWordsTest,
    ::testing::Values(SplitCase{"SkyTruck", "Sky Truck"}, SplitCase{"AirbusA320", "Airbus A320"},
                      SplitCase{"Cessna172", "Cessna 172"}, SplitCase{"DC3Dakota", "DC3 Dakota"},
                      SplitCase{"ABCDef", "ABC Def"}, SplitCase{"A320neo", "A32 0neo"},
                      SplitCase{"jet2", "jet 2"}, SplitCase{"camelCase", "camel Case"},
                      SplitCase{"BOEING 747", "BOEING 747"}, SplitCase{"", ""},
                      // A lowercase letter already followed by a space gains a second one.
                      SplitCase{"sky truck", "sky  truck"},
                      // Categories are Unicode's, not ASCII's; the text stays UTF-8.
                      SplitCase{"ÉclairÜberFlug", "Éclair Über Flug"}, SplitCase{"ŁódźAir", "Łódź Air"}));

// matches is about the whole input and found about any part of it: \p{Lu}+ on "ABCd" finds "ABC"
// but does not match, because of the "d".
struct MatchCase {
  const char* pattern;
  const char* input;
  bool matches;
  bool found;
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, WholeInputOrAnyPart) {
  const MatchCase& c = GetParam();
  UnicodeRegex regex(c.pattern);
  EXPECT_EQ(regex.Matches(c.input), c.matches);
  EXPECT_EQ(regex.Search(c.input), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MatchTest,
    ::testing::Values(MatchCase{"\\p{Lu}+", "ABC", true, true}, MatchCase{"\\p{Lu}+", "ABCd", false, true},
                      MatchCase{"\\p{Lu}+", "abc", false, false}, MatchCase{"\\p{Ll}+", "éüß", true, true},
                      MatchCase{"[0-9a-f]{8}", "7fa0b4e8", true, true},
                      MatchCase{"[0-9a-f]{8}", "7FA0B4E8", false, false}, MatchCase{"", "", true, true}));

TEST(UnicodeRegexTest, InvalidPatternThrowsWithIcusReason) {
  try {
    UnicodeRegex regex("(\\p{Ll}");
    FAIL() << "an unclosed group compiled";
  } catch (const std::invalid_argument& e) {
    // The message has to carry both ICU's error name and the pattern, so a reader can tell which
    // expression failed.
    EXPECT_THAT(e.what(), ::testing::HasSubstr("U_REGEX_MISMATCHED_PAREN"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("(\\p{Ll}"));
  }
  EXPECT_THROW(UnicodeRegex("\\p{NoSuchCategory}"), std::invalid_argument);
}

TEST(UnicodeRegexTest, ReplacementNamingAMissingGroupThrows) {
  UnicodeRegex regex("(a)");
  EXPECT_THROW(regex.ReplaceAll("abc", "$2"), std::invalid_argument);
  // The backslash makes the dollar sign literal, so "a" is replaced by the two characters "$1" and
  // not by the group.
  EXPECT_EQ(regex.ReplaceAll("abc", "\\$1"), "$1bc");
}

TEST(UnicodeRegexTest, CopiesOutliveTheOriginal) {
  std::unique_ptr<UnicodeRegex> original = std::make_unique<UnicodeRegex>("(\\p{Ll})(\\p{Lu})");
  UnicodeRegex copy(*original);
  // Starts with a different pattern, so the checks below fail unless the assignment replaces it.
  UnicodeRegex assigned("x");
  assigned = *original;
  // Destroys the source before either copy is used; a copy that still leaned on it would break
  // here.
  original.reset();
  // The matches are "aB" and "cD", giving "a-B" and "c-D" side by side.
  EXPECT_EQ(copy.ReplaceAll("aBcD", "$1-$2"), "a-Bc-D");
  EXPECT_EQ(assigned.ReplaceAll("aBcD", "$2"), "BD");
  EXPECT_EQ(assigned.Pattern(), "(\\p{Ll})(\\p{Lu})");
}

}  // namespace
}  // namespace engine::text
