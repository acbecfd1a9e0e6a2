/*
 * Checks how service settings are loaded, by writing a settings file into a temporary folder and
 * reading it back with LoadServiceConfig. Most failure cases start from GoodSettings, remove or
 * replace one member, and search the text that LoadError takes from the resulting ConfigError. One
 * test reads the test assets instead and compares the form of their keys with templates. The
 * masking of keys for output is tested at the end without any file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/services/ServiceConfig.h"
#include "tests/engine/services/TestFiles.h"

namespace engine::services {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// A complete settings file with made-up keys.
json GoodSettings() {
  return json::parse(R"({
    "ads": {
      "appKey": "0123abcd",
      "houseAds": {
        "rewardedVideoSeconds": 12.5,
        "rewardedCloseButtonSeconds": 4,
        "interstitialSeconds": 6,
        "rewardName": "Coins",
        "rewardAmount": 20
      }
    },
    "attribution": { "key": "TESTATTRIBUTIONKEY00000000000000" },
    "pushNotifications": { "appId": "00000000-1111-4222-8333-444444444444" }
  })");
}

class ServiceConfigTest : public ::testing::Test {
 protected:
  void Write(const json& settings) { test::WriteFile(ServiceConfigPath(dir.path()), settings.dump(2)); }
  // Stores the text as it stands, which lets a test write broken JSON. A string literal converts
  // equally well to json and to std::string, so callers must pass a std::string to avoid an
  // ambiguous call.
  void Write(const std::string& text) { test::WriteFile(ServiceConfigPath(dir.path()), text); }

  // The message of the ConfigError the current file raises, or "" when it loads.
  std::string LoadError() {
    // An exception of another type is not caught and fails the test. A file that loads by mistake
    // gives "", in which the expected message is not found, so that fails as well.
    try {
      LoadServiceConfig(dir.path());
    } catch (const ConfigError& e) {
      return e.what();
    }
    return "";
  }

  test::TempDir dir;
};

TEST_F(ServiceConfigTest, ReadsEveryMember) {
  Write(GoodSettings());
  ServiceConfig c = LoadServiceConfig(dir.path());
  EXPECT_EQ(c.adAppKey, "0123abcd");
  EXPECT_EQ(c.attributionKey, "TESTATTRIBUTIONKEY00000000000000");
  EXPECT_EQ(c.pushAppId, "00000000-1111-4222-8333-444444444444");
  EXPECT_FLOAT_EQ(c.houseAds.rewardedVideoSeconds, 12.5f);
  EXPECT_FLOAT_EQ(c.houseAds.rewardedCloseButtonSeconds, 4);
  EXPECT_FLOAT_EQ(c.houseAds.interstitialSeconds, 6);
  EXPECT_EQ(c.houseAds.rewardName, "Coins");
  EXPECT_EQ(c.houseAds.rewardAmount, 20);
}

// Whether text has the form of the template: 'h' a lower-case hexadecimal digit, 'U' an
// upper-case letter or a digit, anything else itself.
bool HasForm(const std::string& text, const std::string& form) {
  // Equal lengths let the loop index both strings with the same i.
  if (text.size() != form.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character functions take values in the range of unsigned char; a negative char would be
    // undefined behaviour.
    auto c = static_cast<unsigned char>(text[i]);
    // The letter range is spelled out so that upper-case digits are refused: "0123abcd" fits
    // "hhhhhhhh", while "0123ABCD" fails at the 'A'.
    bool ok = form[i] == 'h'   ? std::isdigit(c) || (c >= 'a' && c <= 'f')
              : form[i] == 'U' ? std::isdigit(c) || std::isupper(c)
                               : text[i] == form[i];
    if (!ok) return false;
  }
  return true;
}

TEST_F(ServiceConfigTest, ShippedSettingsHaveTheServicesForms) {
  ServiceConfig c = LoadServiceConfig(test::AssetsRoot());
  EXPECT_TRUE(HasForm(c.adAppKey, "hhhhhhhh")) << MaskSecret(c.adAppKey);
  EXPECT_TRUE(HasForm(c.attributionKey, std::string(32, 'U'))) << MaskSecret(c.attributionKey);
  EXPECT_TRUE(HasForm(c.pushAppId, "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh")) << MaskSecret(c.pushAppId);
}

class MissingMemberTest : public ServiceConfigTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MissingMemberTest, NamesTheFileAndTheMember) {
  json settings = GoodSettings();
  json::json_pointer pointer(GetParam());
  // For "/ads/houseAds/rewardName" the parent is "/ads/houseAds" and the last part is
  // "rewardName", so one member goes and its neighbours stay.
  settings[pointer.parent_pointer()].erase(pointer.back());
  Write(settings);
  std::string error = LoadError();
  EXPECT_THAT(error, HasSubstr(ServiceConfigPath(dir.path()).string()));
  // Turns the pointer into the dotted name used in messages: "/ads/appKey" loses its first slash
  // and becomes "ads.appKey".
  std::string member = GetParam().substr(1);
  std::replace(member.begin(), member.end(), '/', '.');
  EXPECT_THAT(error, HasSubstr("\"" + member + "\" is missing"));
}

INSTANTIATE_TEST_SUITE_P(Members, MissingMemberTest,
                         ::testing::Values("/ads/appKey", "/attribution/key", "/pushNotifications/appId",
                                           "/ads/houseAds/rewardedVideoSeconds",
                                           "/ads/houseAds/rewardedCloseButtonSeconds",
                                           "/ads/houseAds/interstitialSeconds", "/ads/houseAds/rewardName",
                                           "/ads/houseAds/rewardAmount"));

// With the whole section gone, the message must still name the member that was wanted, not just
// the section.
TEST_F(ServiceConfigTest, MissingSectionNamesItsFirstMember) {
  json settings = GoodSettings();
  settings.erase("attribution");
  Write(settings);
  EXPECT_THAT(LoadError(), HasSubstr("\"attribution.key\" is missing"));
}

// The value is a json so that a case can hold the wrong type as well as a wrong number.
struct BadValueCase {
  const char* pointer;
  json value;
  const char* problem;
};

class BadValueTest : public ServiceConfigTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, IsRejectedWithTheReason) {
  json settings = GoodSettings();
  settings[json::json_pointer(GetParam().pointer)] = GetParam().value;
  Write(settings);
  EXPECT_THAT(LoadError(), HasSubstr(GetParam().problem));
}

// The rows are judged against the other values in GoodSettings. A close button at 13 seconds is
// refused because the video lasts 12.5. A video length of 0 is also below the close button's 4,
// but the reason given must be the length itself. The string "5" is not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValueCase{"/ads/appKey", "", "\"ads.appKey\" must be a non-empty string"},
        BadValueCase{"/attribution/key", 1234, "\"attribution.key\" must be a non-empty string"},
        BadValueCase{"/ads/houseAds/rewardedVideoSeconds", 0, "must be greater than zero"},
        BadValueCase{"/ads/houseAds/interstitialSeconds", "5", "must be a number of seconds"},
        BadValueCase{"/ads/houseAds/rewardedCloseButtonSeconds", -1, "must not be negative"},
        BadValueCase{"/ads/houseAds/rewardedCloseButtonSeconds", 13, "must not exceed rewardedVideoSeconds"},
        BadValueCase{"/ads/houseAds/rewardAmount", 1.5, "must be a whole number"},
        BadValueCase{"/ads/houseAds/rewardAmount", -3, "must be a whole number"}));

TEST_F(ServiceConfigTest, MissingOrBrokenFileNamesTheFile) {
  std::string path = ServiceConfigPath(dir.path()).string();
  // Nothing has been written to the folder yet, so this check has to come before the Write below.
  EXPECT_THAT(LoadError(), HasSubstr(path + ": cannot open"));
  Write(std::string(R"({"ads": )"));
  EXPECT_THAT(LoadError(), HasSubstr(path + ": not valid JSON"));
}

struct MaskCase {
  const char* secret;
  const char* masked;
};

class MaskSecretTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecretTest, ShowsAtMostTwoCharacters) {
  EXPECT_EQ(MaskSecret(GetParam().secret), GetParam().masked);
}

// The limit lies between seven and eight characters: "abc1234" is hidden completely, while
// "0123abcd" shows its first two. An empty secret gives "(none)", which tells an unset key from a
// short one.
INSTANTIATE_TEST_SUITE_P(Secrets, MaskSecretTest,
                         ::testing::Values(MaskCase{"", "(none)"}, MaskCase{"abc1234", "***"},
                                           MaskCase{"0123abcd", "01***"},
                                           MaskCase{"TESTATTRIBUTIONKEY00000000000000", "TE***"}));

}  // namespace
}  // namespace engine::services
