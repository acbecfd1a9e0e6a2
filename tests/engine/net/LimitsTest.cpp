/*
 * Feeds tables of strings to the name check and the resource path check and compares each answer
 * with the expected one, printing the text on a mismatch.
 */
#include <gtest/gtest.h>

#include "engine/net/Limits.h"

namespace {

using namespace engine::net::limits;

struct NameCase {
  std::string text;
  bool valid;
};

TEST(Limits, Names) {
  // 32 letters pass and 33 fail, which pins the limit from both sides. A lone \xC3 is a lead byte
  // without its continuation, and \xC0\xAF is an overlong "/".
  std::vector<NameCase> cases{
      {"Player#0007", true},
      {"Zoë", true},
      {"日本語", true},
      {std::string(32, 'a'), true},
      {std::string(33, 'a'), false},
      {"", false},
      {"tab\tname", false},
      {"new\nline", false},
      {"del\x7f", false},
      {"\xC3", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},      // overlong, surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xFF", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsValidName(c.text, kMaxNickBytes), c.valid) << c.text;
}

TEST(Limits, ResourcePaths) {
  std::vector<NameCase> cases{
      {"NetTemplates/NetPlane", true},
      {"NetTemplates/PlayerManager", true},
      {"a/b.c/d-e_f g", true},
      {"", false},
      {"/etc/passwd", false},
      {"a/../../etc", false},
      {"..", false},
      {"a/./b", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"a:b", false},
      {std::string(129, 'a'), false},
      {std::string(128, 'a'), true},
      {"nul\0x", true},
  };
  // The last row above is built from a C string, which ends at the NUL, so it holds only "nul".
  // Giving the length 5 keeps the NUL and the x, and the expected answer turns to false.
  cases.back() = {std::string("nul\0x", 5), false};
  for (const NameCase& c : cases) EXPECT_EQ(IsValidResourcePath(c.text), c.valid) << c.text;
}

}  // namespace
