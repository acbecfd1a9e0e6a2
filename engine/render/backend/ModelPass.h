#pragma once
// Model files on the GPU and their drawing: each MeshRenderer with a "mesh" is one part of a
// model, textured and lit like the primitive shapes (the sun with its shadows, the sky, the
// nearest lamps, the haze), with a sheen where the sun glints off it. The nodes of a file
// share one buffer, so every object showing that file (each plane of a type) is drawn by one
// instanced draw, each part at its own pose (see ModelBatches.h). Models load on first sight
// and stay; a file that cannot be read is logged once and drawn as nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/ModelFile.h"
#include "engine/render/backend/Gl.h"
#include "engine/render/backend/ModelBatches.h"
#include "engine/render/backend/PixelCulling.h"
#include "engine/render/backend/SceneContent.h"
#include "engine/render/backend/ShapeShading.h"
#include "engine/render/backend/WorldShading.h"

namespace engine::render_backend {

class ModelLibrary {
 public:
  // The nodes of one file that share a texture, in one vertex buffer.
  struct Batch {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    GLuint texture = 0;  // the base colour; a white one when the model has none
    std::filesystem::path textureFile;
    struct Slot {
      Vec3 center{0.f};  // bounding sphere in the node's frame
      float radius = 0.f;
    };
    std::vector<Slot> slots;  // one a node, in the order they were first asked for
    std::vector<float> vertexData;
    std::vector<uint32_t> indexData;
  };
  struct Ref {
    int batch = -1;  // none: cannot be drawn
    int slot = 0;
  };

  // slotLimit: the most slots one batch holds.
  ModelLibrary(std::filesystem::path assetsRoot, int slotLimit);
  ~ModelLibrary();
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  // The batch and slot of a node of a file under the content folder (or of the whole model
  // for an empty node), loaded the first time it is asked for.
  Ref Find(const std::string& mesh, const std::string& node);
  const Batch& batch(int index) const { return batches_[static_cast<size_t>(index)]; }
  size_t batchCount() const { return batches_.size(); }
  int slotLimit() const { return slotLimit_; }

 private:
  Ref Load(const std::string& mesh, const std::string& node);
  void Append(Batch& batch, const ModelMesh& data);
  GLuint Texture(const std::filesystem::path& file);

  std::filesystem::path root_;
  int slotLimit_;
  // file -> node -> where it is drawn from
  std::map<std::string, std::map<std::string, Ref, std::less<>>, std::less<>> refs_;
  std::map<std::string, std::vector<int>, std::less<>> batchesOfFile_;
  std::vector<Batch> batches_;
  std::map<std::filesystem::path, GLuint> textures_;
  GLuint white_ = 0;
};

class ModelPass {
 public:
  // What the frame's lighting is; the scene renderer fills it for each camera.
  struct View {
    Mat4 viewProj{1.f};
    Mat4 shadowMatrix{1.f};
    // World size of a pixel one unit away (perspective) or anywhere (orthographic).
    float pixelAtUnit = 0.f;
    bool orthographic = false;
    ShapeLighting light;
  };
  using ProgramBuilder = std::function<GLuint(const char* vertex, const char* fragment)>;

  // slotLimit: how many parts one draw may place (bounded by the vertex shader's uniforms).
  ModelPass(std::filesystem::path assetsRoot, const ProgramBuilder& build, int slotLimit);
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  // Reads the frame's models from content: call once a frame, before the draws below.
  void Prepare(const SceneContent& content);
  void Draw(const View& view, int& drawCalls);
  // Into the bound shadow map, depth only.
  void DrawDepth(const Mat4& lightViewProj, int& drawCalls);
  // What DrawDepth would draw, for telling whether the shadow map is still right: each part
  // of the models the light's frustum holds, as its batch, slot, opacity and pose.
  void AppendShadowCasters(const Mat4& lightViewProj, std::vector<float>& out) const;
  // How far the nearest model's bounding sphere is from eye (huge when there is none), so
  // the near plane stays in front of the models.
  float NearestDistance(const Vec3& eye) const;

 private:
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, shadowMatrix = -1, slots = -1, partModel = -1, partNormal = -1, partColor = -1;
    GLint baseColor = -1;
    ShapeShadingUniforms shading;
  };
  Program Link(const ProgramBuilder& build, const char* vertex, const char* fragment) const;
  // The instances the frustum holds, by batch, as many to a draw as the slots allow.
  void DrawVisible(const Program& program, const Mat4& viewProj, const PixelCulling& culling, PartsFor pass,
                   int& drawCalls);

  ModelLibrary library_;
  Program program_, depthProgram_;
  std::vector<ModelPart> parts_;
  std::vector<ModelInstance> instances_;
  std::vector<const ModelInstance*> chosen_, chunk_;
  SlotArrays slotData_;
};

// The largest slot limit a vertex shader of this context can hold.
int ModelSlotLimit(bool gles);

}  // namespace engine::render_backend
