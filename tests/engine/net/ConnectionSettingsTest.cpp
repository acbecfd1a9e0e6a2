/*
 * Checks how connection settings are read from config/network.json below a given directory, and
 * how a host:port text overrides them. The fixture gives each test its own temporary root, which
 * Write fills and the loader is then pointed at. The shipped-file test takes its directory from
 * the KESTROVA_ASSETS environment variable instead, and the override test starts from
 * default-constructed settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/net/ConnectionSettings.h"

namespace {

using namespace engine::net;

class ConnectionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("kestrova-net-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "config");
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader runs, and each call replaces the text of the one before.
  void Write(const std::string& text) { std::ofstream(root / "config" / "network.json") << text; }
  std::filesystem::path root;
};

TEST_F(ConnectionSettingsTest, ReadsTheShippedFile) {
  const char* assets = std::getenv("KESTROVA_ASSETS");
  ASSERT_NE(assets, nullptr);
  ConnectionSettings s = LoadConnectionSettings(assets);
  EXPECT_EQ(s.host, "127.0.0.1");
  EXPECT_EQ(s.port, 5056);
  EXPECT_EQ(s.appId, "kestrova");
  EXPECT_FALSE(s.appVersion.empty());
}

TEST_F(ConnectionSettingsTest, BadFilesNameTheMember) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  // 70000 is a valid JSON number but does not fit a uint16_t; a plain cast would turn it into
  // 4464.
  std::vector<Case> cases{
      {"{", "not a JSON object"},
      {R"({"port": 1, "appId": "a", "appVersion": "v"})", "\"host\""},
      {R"({"host": "h", "port": "x", "appId": "a", "appVersion": "v"})", "\"port\""},
      {R"({"host": "h", "port": 70000, "appId": "a", "appVersion": "v"})", "\"port\""},
      {R"({"host": "h", "port": 1, "appVersion": "v"})", "\"appId\""},
  };
  for (const Case& c : cases) {
    Write(c.json);
    try {
      LoadConnectionSettings(root);
      ADD_FAILURE() << c.json;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("network.json"), std::string::npos);
    }
  }
  // A missing file must raise the same exception type as a malformed one.
  std::filesystem::remove(root / "config" / "network.json");
  EXPECT_THROW(LoadConnectionSettings(root), engine::ContentError);
}

TEST_F(ConnectionSettingsTest, ServerOverride) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  std::vector<Case> cases{
      {"example.org:6000", true, "example.org", 6000},
      {"10.0.0.2:1", true, "10.0.0.2", 1},
      {"[::1]:5056", true, "::1", 5056},
      {"host", false, "", 0},
      {":5056", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12ab", false, "", 0},
      {"[::1]5056", false, "", 0},
  };
  for (const Case& c : cases) {
    // Fresh settings for each row: after "[::1]:5056" a shared object would still hold "::1", and
    // the check for an untouched host would fail.
    ConnectionSettings s;
    std::string error;
    EXPECT_EQ(ApplyServerOverride(c.text, s, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s.host, c.host);
      EXPECT_EQ(s.port, c.port);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(s.host, "127.0.0.1");  // untouched
    }
  }
}

}  // namespace
