// Screen captures: where a requested file lands, who writes it, and the S key's numbered
// screenshots.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ScreenCapture.h"
#include "game/menu/TakeScreen.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::ScreenCapture;

// Records the captures asked for while it lives, as the window would queue them.
class CaptureRecorder {
 public:
  // The writer holds this recorder's address, which is why copying is disabled and the destructor
  // has to take the writer out again.
  CaptureRecorder() {
    previous_ = ScreenCapture::SetWriter([this](const std::filesystem::path& f) { files.push_back(f); });
  }
  // Putting back the earlier writer lets recorders nest and leaves later tests with what they had.
  ~CaptureRecorder() { ScreenCapture::SetWriter(previous_); }
  CaptureRecorder(const CaptureRecorder&) = delete;
  CaptureRecorder& operator=(const CaptureRecorder&) = delete;
  std::vector<std::filesystem::path> files;

 private:
  ScreenCapture::Writer previous_;
};

TEST(ScreenCapture, ARelativeNameLandsInTheDataFolderAndAnAbsoluteOneStays) {
  OneScene s(json::array());
  EXPECT_EQ(ScreenCapture::Resolve("shot.png"), s.engine().dataFolder() / "shot.png");
  EXPECT_EQ(ScreenCapture::Resolve("/tmp/elsewhere.png"), std::filesystem::path("/tmp/elsewhere.png"));
}

TEST(ScreenCapture, WithoutAWindowARequestIsLoggedAndDropped) {
  OneScene s(json::array());
  // An empty writer stands for having no window. The earlier one is put back before the checks, so
  // a failed check cannot leave it missing.
  const auto previous = ScreenCapture::SetWriter({});
  ScreenCapture::CaptureScreenshot("shot.png");
  ScreenCapture::SetWriter(previous);
  EXPECT_TRUE(s.test().log().Contains(engine::LogLevel::Info, "no window"));
  EXPECT_FALSE(std::filesystem::exists(s.engine().dataFolder() / "shot.png"));
}

class TakeScreenTest : public testing::Test {
 protected:
  // recorder_ is declared before scene_, so it is listening before the scene loads and outlives
  // the scene's engine.
  TakeScreenTest() : scene_(json::array({Object("Shots", {Component("TakeScreen")})})) { scene_.Load(); }
  // The second frame runs with the key up, so that the next call is a new press. Without it, three
  // calls would look like one long hold and give one picture.
  void PressS() {
    scene_.engine().input().SetKey("s", true);
    scene_.engine().Frame(1.0 / 60.0);
    scene_.engine().input().SetKey("s", false);
    scene_.engine().Frame(1.0 / 60.0);
  }
  std::filesystem::path Data(const char* f) { return scene_.engine().dataFolder() / f; }

  CaptureRecorder recorder_;
  OneScene scene_;
};

TEST_F(TakeScreenTest, PressingSThreeTimesWritesScreenZeroOneAndTwo) {
  PressS();
  PressS();
  PressS();
  EXPECT_EQ(recorder_.files, (std::vector<std::filesystem::path>{Data("screen0.png"), Data("screen1.png"),
                                                                 Data("screen2.png")}));
}

TEST_F(TakeScreenTest, HoldingSIsOnePicture) {
  scene_.engine().input().SetKey("s", true);
  // The key stays down for all 30 frames, yet one file is expected: the press counts, not the held
  // state.
  scene_.engine().RunFrames(30);
  EXPECT_EQ(recorder_.files.size(), 1u);
}

TEST_F(TakeScreenTest, OtherKeysTakeNone) {
  scene_.engine().input().SetKey("f12", true);
  scene_.engine().input().SetKey("a", true);
  scene_.engine().RunFrames(5);
  EXPECT_TRUE(recorder_.files.empty());
}

TEST_F(TakeScreenTest, ANewComponentCountsFromZeroAgainUnderItsOwnName) {
  PressS();
  auto& again = scene_.Obj("Shots").AddComponent<game::TakeScreen>();
  again.screenName = "flight";
  // Both components sit on the same object, and GetComponent gives the first one. Switching it off
  // leaves the new one to answer the second press; otherwise that press would also write
  // screen1.png and make three files.
  scene_.Obj("Shots").GetComponent<game::TakeScreen>()->SetEnabled(false);
  PressS();
  ASSERT_EQ(recorder_.files.size(), 2u);
  // The number is 0 although one picture was already taken, since the count belongs to the
  // component.
  EXPECT_EQ(recorder_.files[1], Data("flight0.png"));
}

}  // namespace
}  // namespace window_tests
