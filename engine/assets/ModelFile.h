#pragma once
// Models and images from files: the triangles of a glTF 2.0 file and the PNG pictures they
// are painted with, read into plain memory for the renderer to upload (nothing here needs a
// GPU). Files come from content, so everything is checked and bounded: a malformed or
// missing file gives false with the reason in error, never a crash.
//
// glTF is right-handed with +x to the left of a model facing +z; the game is left-handed with
// +x to the right. Points and normals are mirrored in x on loading, which keeps the
// triangles' faces turned outwards in the game's frame.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Math.h"

namespace engine {

struct ModelMesh {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  Color baseColor{1.f, 1.f, 1.f, 1.f};
  std::filesystem::path baseColorImage;  // the PNG the base colour samples; empty: none
  Vec3 boundsMin{0.f}, boundsMax{0.f};
};

struct ImageRgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, four bytes a pixel
};

// What a model may hold at most; larger ones are refused as malformed.
inline constexpr size_t kModelMaxFileBytes = 32u << 20;
inline constexpr size_t kModelMaxVertices = 1u << 20;
inline constexpr size_t kModelMaxIndices = 3u << 20;
inline constexpr int kModelMaxNodeDepth = 32;
inline constexpr int kImageMaxSide = 4096;

// The triangles of one node of a glTF file. node names a node: its mesh in the node's own
// frame (the node's placement is the object's business, so a moving part turns about the
// point its node stands at). An empty node: every mesh of the default scene, each placed by
// its node's transform. The material's base colour factor and texture (an external image
// file, found next to the model) come from the first primitive.
bool LoadGltfMesh(const std::filesystem::path& file, std::string_view node, ModelMesh& out,
                  std::string& error);
// The same from the file's text; buffers and images are looked up in folder.
bool ParseGltfMesh(std::string_view text, const std::filesystem::path& folder, std::string_view node,
                   ModelMesh& out, std::string& error);

// A PNG (or another format stb reads) as RGBA.
bool LoadImageFile(const std::filesystem::path& file, ImageRgba& out, std::string& error);

}  // namespace engine
