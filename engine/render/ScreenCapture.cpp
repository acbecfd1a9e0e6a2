/*
 * Turns a requested file name into a full path and hands it to the installed writer, or logs and
 * drops the request when there is none. The writer and the folder are shared by the whole process
 * and set by swapping, so a caller can put back what it replaced.
 */
#include "engine/render/ScreenCapture.h"

#include <string>
#include <utility>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Never destroyed: an engine or window kept in a static may set them back at exit.
ScreenCapture::Writer& CurrentWriter() {
  static auto* writer = new ScreenCapture::Writer();
  return *writer;
}

std::filesystem::path& CurrentFolder() {
  static auto* folder = new std::filesystem::path();
  return *folder;
}

}  // namespace

std::filesystem::path ScreenCapture::Resolve(std::string_view file) {
  std::filesystem::path p{std::string(file)};
  if (p.is_absolute()) return p;
  if (!CurrentFolder().empty()) return CurrentFolder() / p;
  return std::filesystem::absolute(p);
}

void ScreenCapture::CaptureScreenshot(std::string_view file) {
  const std::filesystem::path resolved = Resolve(file);
  // Calling an empty std::function throws, so it is tested first.
  if (!CurrentWriter()) {
    log::Info("screen capture {} skipped: no window", resolved.string());
    return;
  }
  CurrentWriter()(resolved);
}

std::filesystem::path ScreenCapture::SetFolder(std::filesystem::path folder) {
  return std::exchange(CurrentFolder(), std::move(folder));
}

ScreenCapture::Writer ScreenCapture::SetWriter(Writer writer) {
  return std::exchange(CurrentWriter(), std::move(writer));
}

}  // namespace engine
