// Models and pictures read from files on disk: a small good model in both of its readings,
// every way a model file can be wrong (each refused with its reason and nothing half-read),
// and the game's own plane models with their liveries.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/ModelFile.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// One triangle: three points (36 bytes) and three 16-bit indices (6 bytes, 2 of padding).
std::vector<unsigned char> TriangleBuffer(std::vector<uint16_t> indices = {0, 1, 2}) {
  const float points[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  std::vector<unsigned char> out(44, 0);
  std::memcpy(out.data(), points, sizeof points);
  std::memcpy(out.data() + 36, indices.data(), indices.size() * sizeof(uint16_t));
  return out;
}

// The parts of the model's text a case may change.
struct Model {
  std::string positionAccessor = "0";
  std::string positionCount = "3";
  std::string pointsViewLength = "36";
  std::string bufferLength = "44";
  std::string mode = "4";
  std::string nodeChildren = "[]";
  std::string nodeName = "Tri";
  std::string nodeTranslation = "[2, 0, 0]";
};

std::string Text(const Model& m) {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": ")" +
         m.nodeName + R"(", "mesh": 0, "translation": )" + m.nodeTranslation + R"(, "children": )" +
         m.nodeChildren + R"(}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": )" +
         m.positionAccessor + R"(}, "indices": 1, "mode": )" + m.mode + R"(, "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0.25, 1], "baseColorTexture": {"index": 0}}}],
  "textures": [{"source": 0}], "images": [{"uri": "skin.png"}],
  "buffers": [{"uri": "tri.bin", "byteLength": )" +
         m.bufferLength + R"(}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": )" +
         m.pointsViewLength + R"(},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
         m.positionCount +
         R"(, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 1]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

class ModelFile : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = folder_.path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  void WriteBuffer(const std::vector<unsigned char>& bytes) {
    std::ofstream(folder_.path() / "tri.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  testing_support::TempFolder folder_;
};

TEST_F(ModelFile, AGoodModelReadsAsItsNodeOrAsItsPlacedScene) {
  WriteBuffer(TriangleBuffer());
  const fs::path file = Write("tri.gltf", Text(Model{}));
  engine::ModelMesh node, scene;
  std::string error;
  ASSERT_TRUE(engine::LoadGltfMesh(file, "Tri", node, error)) << error;
  ASSERT_TRUE(engine::LoadGltfMesh(file, "", scene, error)) << error;
  ASSERT_EQ(node.vertices.size(), 3u);
  EXPECT_EQ(node.indices, (std::vector<uint32_t>{0, 1, 2}));
  // glTF's x points the other way: mirrored. The node alone stays in its own frame; the
  // scene places it by the node's translation (2 along glTF's x).
  EXPECT_FLOAT_EQ(node.vertices[0].position.x, -1.f);
  EXPECT_FLOAT_EQ(scene.vertices[0].position.x, -3.f);
  EXPECT_FLOAT_EQ(node.boundsMin.x, -1.f);
  EXPECT_FLOAT_EQ(node.boundsMax.y, 1.f);
  // No normals in the file: each vertex gets its face's, of unit length.
  EXPECT_NEAR(glm::length(node.vertices[1].normal), 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(node.baseColor.g, 0.5f);
  EXPECT_EQ(node.baseColorImage, folder_.path() / "skin.png");
}

struct BadModel {
  const char* name;
  Model model;
  std::vector<uint16_t> indices;
  size_t bufferBytes;  // how much of the triangle's buffer is written
  std::string node;    // the node asked for
  std::string reason;  // a part of the error; empty: any error
};

void PrintTo(const BadModel& c, std::ostream* os) {
  *os << c.name;
}

class BadModels : public ModelFile, public ::testing::WithParamInterface<BadModel> {};

TEST_P(BadModels, AreRefusedWithTheirReasonAndNothingHalfRead) {
  const BadModel& c = GetParam();
  std::vector<unsigned char> bytes = TriangleBuffer(c.indices);
  bytes.resize(c.bufferBytes);
  WriteBuffer(bytes);
  const fs::path file = Write("tri.gltf", Text(c.model));
  engine::ModelMesh out;
  std::string error;
  EXPECT_FALSE(engine::LoadGltfMesh(file, c.node, out, error));
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_TRUE(out.vertices.empty());
  EXPECT_TRUE(out.indices.empty());
}

Model With(Model m, std::string Model::*field, std::string value) {
  m.*field = std::move(value);
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    ModelFile, BadModels,
    ::testing::Values(
        BadModel{
            "AccessorOutOfRange", With({}, &Model::positionAccessor, "7"), {0, 1, 2}, 44, "", "accessor 7"},
        BadModel{"IndexPastTheVertices", {}, {0, 1, 5}, 44, "", "index 5 is out of range"},
        BadModel{
            "AccessorPastItsView", With({}, &Model::positionCount, "30"), {0, 1, 2}, 44, "", "reaches past"},
        BadModel{"ViewPastItsBuffer", With({}, &Model::pointsViewLength, "4000"), {0, 1, 2}, 44, "", ""},
        BadModel{"BufferFileTooShort", {}, {0, 1, 2}, 10, "", ""},
        BadModel{"NotTriangles", With({}, &Model::mode, "0"), {0, 1, 2}, 44, "", "not triangles"},
        BadModel{"NodeInsideItself", With({}, &Model::nodeChildren, "[0]"), {0, 1, 2}, 44, "", "nest deeper"},
        BadModel{"NoSuchNode", {}, {0, 1, 2}, 44, "Wing", "no node named 'Wing'"},
        BadModel{"MalformedPlacement", With({}, &Model::nodeTranslation, "[1, 2"), {0, 1, 2}, 44, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelFile, MissingAndMalformedFilesAreRefusedNamingTheFile) {
  engine::ModelMesh out;
  std::string error;
  EXPECT_FALSE(engine::LoadGltfMesh(folder_.path() / "absent.gltf", "", out, error));
  EXPECT_NE(error.find("absent.gltf"), std::string::npos) << error;
  const fs::path junk = Write("junk.gltf", "{ this is not json");
  error.clear();
  EXPECT_FALSE(engine::LoadGltfMesh(junk, "", out, error));
  EXPECT_NE(error.find("junk.gltf"), std::string::npos) << error;
  // A picture that is no PNG, and none at all.
  engine::ImageRgba image;
  EXPECT_FALSE(engine::LoadImageFile(junk, image, error));
  EXPECT_FALSE(engine::LoadImageFile(folder_.path() / "absent.png", image, error));
  EXPECT_EQ(image.width, 0);
}

// The game's plane models, as the generator wrote them: each reads whole, with a livery of
// a modest size, and has the parts the plane's animation moves.
TEST(GameModels, EveryPlaneModelReadsWithItsLiveryAndMovingParts) {
  const fs::path folder = fs::path(KESTROVA_GAME_ASSETS_DIR) / "models" / "planes";
  int models = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".gltf") continue;
    ++models;
    SCOPED_TRACE(entry.path().filename().string());
    engine::ModelMesh whole, gear;
    std::string error;
    ASSERT_TRUE(engine::LoadGltfMesh(entry.path(), "", whole, error)) << error;
    EXPECT_GT(whole.vertices.size(), 1000u);
    for (const char* part : {"Body", "Elevator", "Rudder", "AileronLeft", "AileronRight", "NoseGear",
                             "MainGearLeft", "MainGearRight", "Lamps"})
      EXPECT_TRUE(engine::LoadGltfMesh(entry.path(), part, gear, error)) << part << ": " << error;
    engine::ImageRgba livery;
    ASSERT_TRUE(engine::LoadImageFile(whole.baseColorImage, livery, error)) << error;
    EXPECT_GE(std::min(livery.width, livery.height), 256);
    EXPECT_LE(std::max(livery.width, livery.height), 512);
  }
  EXPECT_EQ(models, 8);
}

}  // namespace
