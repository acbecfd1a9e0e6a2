/*
 * Loads the service settings in one pass: the file is parsed, ConfigReader looks up each member by
 * its dotted path and checks type and range, and the values are copied into a ServiceConfig. The
 * first fault throws, so the caller gets a fully checked config or none.
 */
#include "engine/services/ServiceConfig.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/ContentJson.h"

namespace engine::services {
namespace {

using nlohmann::json;

// Walks services.json by dotted member names and reports faults against the file.
class ConfigReader {
 public:
  ConfigReader(std::filesystem::path file, json root) : file_(std::move(file)), root_(std::move(root)) {}

  std::string String(std::string_view member) const {
    const json& value = Member(member);
    // The type is tested first, because get_ref on a value that is not a string throws the JSON
    // library's own error instead of a ConfigError.
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
      Fail(member, "must be a non-empty string");
    return value.get<std::string>();
  }

  float Seconds(std::string_view member, bool allowZero) const {
    const json& value = Member(member);
    if (!value.is_number()) Fail(member, "must be a number of seconds");
    double seconds = value.get<double>();
    // With allowZero false, 0 and -1 both fail; with it true, 0 passes and -1 still fails.
    if (seconds < 0 || (!allowZero && seconds == 0))
      Fail(member, allowZero ? "must not be negative" : "must be greater than zero");
    return static_cast<float>(seconds);
  }

  int Count(std::string_view member) const {
    const json& value = Member(member);
    // A value written as 2.0 is rejected too, since the parser stores it as floating point. The
    // upper bound keeps the int conversion from cutting a number: 3000000000 fails instead of
    // wrapping.
    if (!value.is_number_integer() || value.get<long long>() < 0 ||
        value.get<long long>() > std::numeric_limits<int>::max())
      Fail(member, "must be a whole number, zero or more");
    return value.get<int>();
  }

  [[noreturn]] void Fail(std::string_view member, std::string_view problem) const {
    throw ConfigError(fmt::format("{}: member \"{}\" {}", file_.string(), member, problem));
  }

 private:
  // Descends one object per name. For "ads.appKey" the first turn finds the dot at 3 and enters
  // "ads"; the second starts at 4, finds no dot and returns "appKey". The reference points into
  // root_, so it lives as long as the reader.
  const json& Member(std::string_view dotted) const {
    const json* node = &root_;
    size_t start = 0;
    while (true) {
      size_t dot = dotted.find('.', start);
      // On the last name dot is npos, and substr clamps the oversized length to the end of the
      // text.
      std::string key(dotted.substr(start, dot - start));
      // Both tests must come before the const operator[] below, which does not allow an absent
      // key. A parent that is not an object, as in "ads": 5, is reported as missing too.
      if (!node->is_object() || !node->contains(key)) Fail(dotted, "is missing");
      node = &(*node)[key];
      if (dot == std::string_view::npos) return *node;
      start = dot + 1;
    }
  }

  std::filesystem::path file_;
  json root_;
};

}  // namespace

std::filesystem::path ServiceConfigPath(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "config" / "services.json";
}

ServiceConfig LoadServiceConfig(const std::filesystem::path& assetsRoot) {
  std::filesystem::path file = ServiceConfigPath(assetsRoot);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError(fmt::format("{}: cannot open the service settings", file.string()));
  json root;
  try {
    std::stringstream text;
    text << in.rdbuf();
    root = ParseContentJson(text.str(), file.string());
  } catch (const ContentError& e) {
    // Parse faults are rethrown as ConfigError, so a caller can catch one type for bad syntax and
    // bad members.
    throw ConfigError(e.what());
  }

  ConfigReader r(file, std::move(root));
  ServiceConfig config;
  config.adAppKey = r.String("ads.appKey");
  config.attributionKey = r.String("attribution.key");
  config.pushAppId = r.String("pushNotifications.appId");

  HouseAdSettings& house = config.houseAds;
  house.rewardedVideoSeconds = r.Seconds("ads.houseAds.rewardedVideoSeconds", false);
  house.rewardedCloseButtonSeconds = r.Seconds("ads.houseAds.rewardedCloseButtonSeconds", true);
  // Equal times pass: a 30-second video may show its button at 30 but not at 31.
  if (house.rewardedCloseButtonSeconds > house.rewardedVideoSeconds)
    r.Fail("ads.houseAds.rewardedCloseButtonSeconds", "must not exceed rewardedVideoSeconds");
  house.interstitialSeconds = r.Seconds("ads.houseAds.interstitialSeconds", false);
  house.rewardName = r.String("ads.houseAds.rewardName");
  house.rewardAmount = r.Count("ads.houseAds.rewardAmount");
  return config;
}

std::string MaskSecret(std::string_view secret) {
  if (secret.empty()) return "(none)";
  // Seven characters give just "***", while "abcdefgh" gives "ab***".
  if (secret.size() < 8) return "***";
  return std::string(secret.substr(0, 2)) + "***";
}

}  // namespace engine::services
