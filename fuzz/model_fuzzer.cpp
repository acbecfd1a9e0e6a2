// A plane model's glTF text, read as the renderer reads it: beside the game's own models, so
// the buffers and images it names may be the real ones. A refusal with its reason is the
// promised outcome; a crash, a sanitizer report or an exception is a finding.
#include <exception>
#include <string_view>

#include "engine/assets/ModelFile.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = fuzz::RepositoryAssets() / "models" / "planes";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const char* node : {"", "Body", "NoseGear"}) {
      engine::ModelMesh mesh;
      std::string error;
      if (!engine::ParseGltfMesh(text, folder, node, mesh, error)) {
        if (error.empty()) fuzz::Finding("model", "refused without a reason");
        fuzz::Refused("model", error);
        continue;
      }
      for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) fuzz::Finding("model", "an index past the vertices was let through");
    }
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("model", e);
  }
  return 0;
}
