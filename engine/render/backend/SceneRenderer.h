#pragma once
// The 3D pass: every camera of SceneContent into its viewport, each with the sky, the lit and
// fogged shapes (one instanced draw per mesh kind), the guide lines as screen-readable
// ribbons, glows on the lights and, for the main view, the sun's shadows.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/backend/Gl.h"
#include "engine/render/backend/MeshUpload.h"
#include "engine/render/backend/ModelPass.h"
#include "engine/render/backend/SceneContent.h"
#include "engine/render/backend/ShapeDetail.h"
#include "engine/render/backend/ShapeShading.h"
#include "engine/ui/ScreenLine.h"

namespace engine::render_backend {

class WorldPasses;

struct RenderStats {
  int drawCalls = 0;
  int shapesDrawn = 0;  // after culling, over all cameras
  int cameras = 0;
  int treesDrawn = 0;  // in the last camera's view
};

// A line to draw over the picture in screen pixels (x right, y down), kept inside clip.
class SceneRenderer {
 public:
  // Compiles the shaders and makes the meshes (a context must be current); throws
  // std::runtime_error with the GL's message when that fails. Model files are read from
  // under assetsRoot.
  explicit SceneRenderer(bool gles, std::filesystem::path assetsRoot = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the content into a screen of this many pixels. pixelsPerUnit converts the minimap
  // routes' thickness (reference pixels) into screen pixels.
  void Render(const SceneContent& content, const Vec2& screen, float pixelsPerUnit, RenderStats& stats);
  // The minimap routes of the last Render, for the interface pass to draw on top.
  const std::vector<ScreenLine>& screenLines() const { return screenLines_; }

  bool shadows = true;

 private:
  struct Instance;
  struct Program {
    GLuint id = 0;
    // Looked up in the GL the first time, remembered after.
    GLint Uniform(const char* name) const;
    mutable std::vector<std::pair<std::string, GLint>> uniforms;
  };
  struct ViewSetup;

  void DrawCamera(const SceneContent& content, const Camera& camera, const Vec2& screen, bool withShadows,
                  float pixelsPerUnit, RenderStats& stats);
  void RenderShadowMap(const SceneContent& content, const Camera& camera, RenderStats& stats);
  // Whether the shadow map already shows this light's square with the casters gathered in
  // instances_ and the models' at the poses it was drawn with; remembers them for next time.
  bool ShadowMapHolds(const Mat4& lightViewProj);
  enum class Pass { Solid, Flat, SeeThrough };
  void DrawShapes(const ViewSetup& view, const SceneContent& content, Pass pass, RenderStats& stats);
  void DrawModels(const ViewSetup& view, RenderStats& stats);
  void DrawLines(const ViewSetup& view, const SceneContent& content, RenderStats& stats);
  void DrawGlows(const ViewSetup& view, const SceneContent& content, RenderStats& stats);
  // One vertex of lineVertices_: position, colour, and where it lies across the ribbon or glow.
  void AddLineVertex(const Vec3& p, const Color& c, Vec2 uv);
  // Draws lineVertices_ with the line program, as ribbons (glow 0) or glows (glow 1).
  void DrawLineVertices(const ViewSetup& view, float glow, RenderStats& stats);
  // meshLevel: the mesh's kind times kDetailLevels plus its level of detail.
  void DrawInstanced(size_t meshLevel, size_t first, size_t count, RenderStats& stats);
  // Lays buckets_ end to end in instances_, each one's range in ranges_.
  void GatherBuckets();
  void UploadInstances();
  Program Build(const char* vertex, const char* fragment) const;

  bool gles_;
  static constexpr size_t kMeshLevels = kMeshCount * kDetailLevels;
  std::array<MeshBuffers, kMeshLevels> meshes_{};  // by kind, then level (see ShapeDetail.h)
  GLuint instanceBuffer_ = 0;
  GLuint lineVao_ = 0, lineBuffer_ = 0;
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  Program meshProgram_, depthProgram_, lineProgram_;
  ShapeShadingUniforms meshShading_;
  std::unique_ptr<WorldPasses> world_;  // sky, terrain, woods, buildings
  Mat4 shadowMatrix_{1.f};
  bool shadowValid_ = false;
  // The map keeps its picture while nothing in it moves: what it was drawn from, and this
  // frame's casters to compare (the light's matrix, the shapes per mesh, every pose).
  std::vector<float> shownCasters_, shadowCasters_;

  std::unique_ptr<ModelPass> models_;

  std::vector<Instance> instances_;
  std::array<std::vector<Instance>, kMeshLevels> buckets_;       // a pass's instances by mesh and level
  std::array<std::pair<size_t, size_t>, kMeshLevels> ranges_{};  // first, count per mesh and level
  std::vector<float> lineVertices_;
  std::vector<ScreenLine> screenLines_;
};

}  // namespace engine::render_backend
