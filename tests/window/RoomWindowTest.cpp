// Two games in one room, each in its own window under xvfb-run: the first hosts the rooms on
// a free loopback port and creates the room, the second joins it, and each one's screenshot
// shows the other player's plane. The planes differ in colour: the first flies a white plane
// with red trim, the second one with purple trim and belly. The room holds no purple at all
// (its fields, lamps and name tags are yellow, so a yellow plane could not be told from them). The first
// player's spot stands ahead of the second's in the stand, so the second sees the first from
// its seat; the first looks back at the second through its camera that faces the plane.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stb_image.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"
#include "tests/window/TestWindow.h"
#include "tests/window/Xvfb.h"

namespace window_tests {
namespace {

namespace fs = std::filesystem;

uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::string ReadAll(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pixels of a colour in the middle of a PNG's picture, between the HUD's panels and below the
// banner (whose label is yellow); -1 when it cannot be read.
template <class P>
long CountPixels(const fs::path& file, P pass) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
  if (data == nullptr) return -1;
  long n = 0;
  for (int y = h / 10; y < h * 9 / 10; ++y)
    for (int x = w / 4; x < w * 3 / 4; ++x) {
      const unsigned char* p = data + 3 * (static_cast<long>(y) * w + x);
      n += pass(p[0], p[1], p[2]) ? 1 : 0;
    }
  stbi_image_free(data);
  return n;
}

bool IsRedTrim(int r, int g, int b) {
  return r > 140 && g < 100 && b < 100;
}
// Purple, lit or in shade: red and blue alike and both well above green. Nothing in the room
// or its scenery is purple (the sky is blue, the fields yellow and green).
bool IsPurple(int r, int g, int b) {
  return r > 60 && b > 60 && std::abs(r - b) < 50 && g * 10 < r * 7 && g * 10 < b * 7;
}

class RoomWindows : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: the window tests need a display";
    // The shipped content with the rooms on a port of this test's own.
    fs::copy(testing_support::AssetsRoot(), Assets(), fs::copy_options::recursive);
    std::ofstream(Assets() / "config" / "network.json")
        << R"({"host": "127.0.0.1", "port": )" << FreeLoopbackPort()
        << R"(, "appId": "kestrova", "appVersion": "0.1"})";
  }
  fs::path Assets() const { return temp_.path() / "assets"; }
  fs::path Data(const std::string& who) const { return temp_.path() / ("data-" + who); }
  fs::path Picture(const std::string& who) const { return temp_.path() / (who + ".png"); }

  // A profile ready to fly the given plane.
  void Player(const std::string& who, const std::string& plane) {
    testing_support::TestRuntime t(game_tests::DataIn(Data(who)));
    WriteFlightProfile(t.engine());
    t.engine().settings().SetInt(game::keys::Ownership(plane), 1);
    t.engine().settings().SetString(game::keys::SelectedPlane, plane);
    t.engine().settings().Flush();
  }

  // Starts a game in the room; its screenshot is taken at frame shotAt, it quits at frames.
  // steps: more lines of its input script.
  std::string Start(const std::string& who, int shotAt, int frames, const std::string& steps = "") {
    const fs::path script = temp_.path() / (who + ".script");
    std::ofstream(script) << steps << shotAt << " screenshot " << Picture(who).string() << "\n";
    const fs::path out = temp_.path() / (who + ".txt");
    return OnOwnScreen("1280x720") + KESTROVA_GAME " --assets-dir " + Assets().string() + " --data-dir " +
           Data(who).string() + " --room Hangar7 --frames " + std::to_string(frames) + " --input-script " +
           script.string() + " > " + out.string() + " 2>&1";
  }
  std::string Output(const std::string& who) const { return ReadAll(temp_.path() / (who + ".txt")); }

  testing_support::TempFolder temp_;
};

TEST_F(RoomWindows, EachPlayerSeesTheOtherPlayersPlane) {
  Player("host", "Wrenlet");
  Player("guest", "Tidecrest");
  // The guest starts once the host is in its room (xvfb-run picks its display racily when two
  // start at once). The host looks after the guest has come in; the guest looks while the
  // host still runs, and runs on after the host has gone. The host's camera key, twice, turns
  // its view to the camera ahead of its plane, looking back at the guest's spot.
  const std::string host = Start("host", 300, 320, "270 press c\n276 press c\n");
  const std::string guest = Start("guest", 150, 450);
  int hostStatus = -1, guestStatus = -1;
  std::thread first([&] { hostStatus = std::system(host.c_str()); });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Output("host").find("In room 'Hangar7'") == std::string::npos &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::thread second([&] { guestStatus = std::system(guest.c_str()); });
  first.join();
  second.join();
  ASSERT_EQ(hostStatus, 0) << Output("host");
  ASSERT_EQ(guestStatus, 0) << Output("guest");
  EXPECT_NE(Output("host").find("Hosting rooms on 127.0.0.1"), std::string::npos) << Output("host");
  EXPECT_NE(Output("guest").find("In room 'Hangar7' as player 2"), std::string::npos) << Output("guest");

  const long purpleSeenByHost = CountPixels(Picture("host"), IsPurple);
  const long redSeenByGuest = CountPixels(Picture("guest"), IsRedTrim);
  ASSERT_GE(purpleSeenByHost, 0) << "no screenshot from the host\n" << Output("host");
  ASSERT_GE(redSeenByGuest, 0) << "no screenshot from the guest\n" << Output("guest");
  KeepScreenshot(Picture("host"), "room-host.png");
  KeepScreenshot(Picture("guest"), "room-guest.png");
  EXPECT_GT(purpleSeenByHost, 8) << "the host's picture shows no purple-trimmed plane\n" << Output("host");
  EXPECT_GT(redSeenByGuest, 4) << "the guest's picture shows no red-trimmed plane\n" << Output("guest");
}

}  // namespace
}  // namespace window_tests
