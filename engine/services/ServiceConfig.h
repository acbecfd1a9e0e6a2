#pragma once
// Keys and settings of the outside services, read from assets/config/services.json. Keys live
// only there, never in code, and are never logged in full (see MaskSecret).
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/runtime/Errors.h"

namespace engine::services {

// services.json is missing, unreadable, or lacks a member; the message names the file and the
// member. It is content that cannot be loaded, so it is a ContentError.
class ConfigError : public ContentError {
 public:
  using ContentError::ContentError;
};

// How the shipped house-ad service plays its advertisements.
struct HouseAdSettings {
  float rewardedVideoSeconds = 0;        // a rewarded video pays out after this long on screen
  float rewardedCloseButtonSeconds = 0;  // its close button appears after this long
  float interstitialSeconds = 0;         // length of an interstitial (closable at once)
  std::string rewardName;                // reward reported with each completed video
  int rewardAmount = 0;
};

struct ServiceConfig {
  std::string adAppKey;        // ad service application key
  std::string attributionKey;  // attribution service key
  std::string pushAppId;       // push-notification application id
  HouseAdSettings houseAds;
};

// <assetsRoot>/config/services.json
std::filesystem::path ServiceConfigPath(const std::filesystem::path& assetsRoot);

// Reads and checks services.json; throws ConfigError naming the file and the member at fault.
ServiceConfig LoadServiceConfig(const std::filesystem::path& assetsRoot);

// A short masked form of a key for log lines: its first two characters and "***", or just
// "***" for short keys, or "(none)" when empty.
std::string MaskSecret(std::string_view secret);

}  // namespace engine::services
