// PNG pictures through stb_image, sized before they are decoded.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <fstream>
#include <memory>

#include "engine/assets/ModelFile.h"

namespace engine {

// Empties out before the first check, so each failure returns false with a blank image and a
// message in error; success leaves error as it was.
bool LoadImageFile(const std::filesystem::path& file, ImageRgba& out, std::string& error) {
  out = ImageRgba{};
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kModelMaxFileBytes) {
    error = "cannot read " + file.string() + (ec ? ": " + ec.message() : ": too large");
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + file.string();
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The cast keeps the true length only while kModelMaxFileBytes fits in an int.
  const int length = static_cast<int>(bytes.size());
  // Reads just the header, so the side limits below are checked before a decode allocates memory
  // for the whole picture. An empty file fails here too.
  if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0) {
    error = file.string() + " is not a PNG picture";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kImageMaxSide || h > kImageMaxSide) {
    error = file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) + ", beyond " +
            std::to_string(kImageMaxSide) + " a side";
    return false;
  }
  // The 4 asks for RGBA whatever the file stores, while channels still reports the file's own
  // count.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels) {
    error = file.string() + ": " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  // Four bytes a pixel: 2x3 gives 24.
  out.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  return true;
}

}  // namespace engine
