#include "engine/render/ScreenCapture.h"

#include <string>
#include <utility>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

ScreenCapture::Writer& CurrentWriter() {
  static ScreenCapture::Writer writer;
  return writer;
}

}  // namespace

std::filesystem::path ScreenCapture::Resolve(std::string_view file) {
  std::filesystem::path p{std::string(file)};
  if (p.is_absolute()) return p;
  if (Runtime* rt = Runtime::CurrentOrNull()) return rt->dataFolder() / p;
  return std::filesystem::absolute(p);
}

void ScreenCapture::CaptureScreenshot(std::string_view file) {
  const std::filesystem::path resolved = Resolve(file);
  if (!CurrentWriter()) {
    log::Info("screen capture {} skipped: no window", resolved.string());
    return;
  }
  CurrentWriter()(resolved);
}

ScreenCapture::Writer ScreenCapture::SetWriter(Writer writer) {
  return std::exchange(CurrentWriter(), std::move(writer));
}

}  // namespace engine
