#pragma once
// Screen captures the game asks for ("screen0.png"): the window writes the next frame it
// draws to the file as a PNG. A relative name lands in the persistent data folder. Without a
// window (headless runs) there is no picture: the request is logged and dropped.
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

class ScreenCapture {
 public:
  // Takes the resolved file of each request: the window queues it for the frame it draws next.
  using Writer = std::function<void(const std::filesystem::path& file)>;

  // Asks for a capture of the screen into file.
  static void CaptureScreenshot(std::string_view file);
  // Where a capture named file goes: as it is when absolute, else in the folder set (the
  // engine's data folder; the working folder when none is set).
  static std::filesystem::path Resolve(std::string_view file);
  // Sets the folder relative names land in; returns the one it replaces.
  static std::filesystem::path SetFolder(std::filesystem::path folder);
  // Installs the writer (the window, or a test's recorder); an empty one means headless.
  // Returns the one it replaces.
  static Writer SetWriter(Writer writer);
};

}  // namespace engine
