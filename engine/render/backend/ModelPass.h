#pragma once
// Model files on the GPU and their drawing: each MeshRenderer with a "mesh" is one draw of
// its textured triangles, lit like the primitive shapes (the sun with its shadows, the sky,
// the nearest lamps, the haze), with a sheen where the sun glints off it. Models load on
// first sight and stay; a file that cannot be read is logged once and drawn as nothing.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/render/backend/Gl.h"
#include "engine/render/backend/SceneContent.h"

namespace engine::render_backend {

class ModelLibrary {
 public:
  struct Model {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    GLuint texture = 0;  // the base colour; a white one when the model has none
    Vec3 center{0.f};    // bounding sphere in the model's frame
    float radius = 0.f;
  };

  explicit ModelLibrary(std::filesystem::path assetsRoot);
  ~ModelLibrary();
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  // The model of a file under the content folder (one node of it, or all for an empty node),
  // loaded the first time it is asked for; none when it cannot be read.
  const Model* Find(const std::string& mesh, const std::string& node);
  size_t loadedCount() const { return models_.size(); }

 private:
  GLuint Texture(const std::filesystem::path& file);

  std::filesystem::path root_;
  std::map<std::string, Model, std::less<>> models_;
  std::map<std::string, bool, std::less<>> failed_;
  std::map<std::filesystem::path, GLuint> textures_;
  GLuint white_ = 0;
};

class ModelPass {
 public:
  // What the frame's lighting is; the scene renderer fills it for each camera.
  struct View {
    Mat4 viewProj{1.f};
    Vec3 cameraPos{0.f};
    float fogDensity = 0.f;
    Vec3 sunDir{0.f, -1.f, 0.f}, sunColor{1.f}, skyAmbient{0.5f}, groundAmbient{0.3f}, fogColor{0.7f};
    Mat4 shadowMatrix{1.f};
    GLuint shadowMap = 0;
    bool shadowOn = false;
  };
  using ProgramBuilder = std::function<GLuint(const char* vertex, const char* fragment)>;

  ModelPass(std::filesystem::path assetsRoot, const ProgramBuilder& build);
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  void Draw(const View& view, const SceneContent& content, int& drawCalls);
  // Into the bound shadow map, depth only.
  void DrawDepth(const Mat4& lightViewProj, const SceneContent& content, int& drawCalls);
  // How far the nearest model's bounding sphere is from eye (huge when there is none), so
  // the near plane stays in front of the models.
  float NearestDistance(const SceneContent& content, const Vec3& eye);

 private:
  static constexpr int kMaxLights = 8;
  void SetLights(const View& view, const SceneContent& content);

  ModelLibrary library_;
  GLuint program_ = 0, depthProgram_ = 0;
};

}  // namespace engine::render_backend
