/*
 * Turns the frame's mesh renderers into instanced draws: a model's node is loaded once into a slot
 * of a batch, and one draw then places several copies of that batch through uniform arrays.
 * Prepare looks up a batch and slot for each model and groups the parts into instances. The
 * drawing and query methods read what it left, so it has to run before them. The slot limit ties
 * the pieces together: it sizes the shaders' arrays, caps the nodes in a batch and decides how
 * many instances fit in a draw. Constructing, preparing, drawing and destroying all call GL and
 * need its context current.
 */
#include "engine/render/backend/ModelPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <string>

#include "engine/runtime/Log.h"

namespace engine::render_backend {
namespace {

// Each part is placed by an entry of the slot arrays: instance i's part in slot s at
// i * uSlots + s (see ModelBatches.h).
const char* const kModelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aSlot;
uniform mat4 uViewProj;
uniform int uSlots;
uniform mat4 uPartModel[SLOTS];
uniform vec4 uPartNormal[SLOTS * 3];
uniform vec4 uPartColor[SLOTS];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out float vEmissive;
void main() {
  int k = gl_InstanceID * uSlots + int(aSlot + 0.5);
  vec4 world = uPartModel[k] * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uPartNormal[3 * k].xyz, uPartNormal[3 * k + 1].xyz, uPartNormal[3 * k + 2].xyz) * aNormal;
  vEmissive = uPartNormal[3 * k].w;
  vColor = uPartColor[k];
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// The shapes' light on the texture's colour, with a sun glint and a brighter edge where the
// skin faces away from the camera, as painted metal does; the texture's alpha is how glossy
// the skin is (bare metal and glass shine, rubber hardly). The shadow map's place is found
// from the world position rather than interpolated: the software renderer sets up every
// interpolated value of every triangle on the drawing thread.
const char* const kModelFragment = R"(
uniform mat4 uShadowMatrix;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in float vEmissive;
uniform sampler2D uBaseColor;
out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPos - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;  // thin parts are seen from both sides
  vec4 skin = texture(uBaseColor, vUv);
  vec3 color = skin.rgb * vColor.rgb;
  float fogScale = 0.6;
  if (vEmissive < 0.5) {
    float shadow = ShapeShadow(uShadowMatrix * vec4(vWorld, 1.0));
    // A tight glint and a broad sheen round it, both as glossy as the skin.
    float facing = max(dot(reflect(uSunDir, n), toEye), 0.0);
    float sheen = facing * facing;
    sheen *= sheen;
    float glint = (pow(facing, 48.0) * 0.9 + sheen * sheen * 0.12) * skin.a * shadow;
    float edge = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    color = ShapeTone(color * ShapeLight(n, vWorld, shadow) + uSunColor * glint + uSkyAmbient * edge * 0.25);
    fogScale = 1.0;
  }
  fragColor = vec4(mix(color, uFogColor, ShapeFog(vWorld, fogScale)), 1.0);
}
)";

// Places a vertex exactly as kModelVertex does, so shadows line up with the picture. It reads
// attributes 0 and 3 at the same locations, which lets one vertex array serve both programs.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in float aSlot;
uniform mat4 uViewProj;
uniform int uSlots;
uniform mat4 uPartModel[SLOTS];
void main() { gl_Position = uViewProj * uPartModel[gl_InstanceID * uSlots + int(aSlot + 0.5)] * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Append's insert order and its attribute offsets both follow this layout; the three have to
// change together.
constexpr int kFloatsPerVertex = 9;  // position, normal, uv, slot
// Four vectors of uPartModel, three of uPartNormal and one of uPartColor. Another array per slot
// in kModelVertex has to be counted here, or the shader may outgrow the limit ModelSlotLimit works
// out.
constexpr int kVectorsPerSlot = 8;   // model matrix, normal matrix, colour
constexpr int kOtherVectors = 16;    // the view's matrices and the rest
constexpr int kMaxSlots = 64;

// The image and its halvings down to one pixel, each a box filter of the one above.
std::vector<ImageRgba> MipChain(ImageRgba image) {
  // Sides halve rounding down and stop at 1, so 5x2 gives 2x1 and then 1x1. The pixels must be
  // four bytes each, row after row.
  std::vector<ImageRgba> chain;
  chain.push_back(std::move(image));
  while (chain.back().width > 1 || chain.back().height > 1) {
    // Good only until the push_back at the end of the loop, which may move the chain's storage.
    const ImageRgba& a = chain.back();
    ImageRgba b;
    b.width = std::max(1, a.width / 2);
    b.height = std::max(1, a.height / 2);
    b.pixels.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // The clamp matters once a side is down to 1: a 4x1 image reads its only row twice,
              // so the average is still over real pixels. With an odd side the last column or row
              // is left out: width 5 halves to 2 and reads columns 0 to 3.
              const int sx = std::min(x * 2 + dx, a.width - 1), sy = std::min(y * 2 + dy, a.height - 1);
              sum += a.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(a.width) +
                               static_cast<size_t>(sx)) *
                                  4 +
                              static_cast<size_t>(c)];
            }
          // Adding 2 rounds to the nearest: a sum of 6 gives 2 rather than 1, and four times 255
          // still gives 255.
          b.pixels[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4 +
                   static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
        }
    chain.push_back(std::move(b));
  }
  return chain;
}

// Makes a texture with all its levels and returns its name, which the caller then owns. It works
// on whichever texture unit is active and leaves nothing bound there.
GLuint Upload(const ImageRgba& image) {
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The chain has to reach one pixel: with a mipmapped minifying filter GL treats a texture with
  // missing levels as incomplete and does not sample it properly.
  const std::vector<ImageRgba> chain = MipChain(image);
  for (size_t level = 0; level < chain.size(); ++level)
    gl::TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, chain[level].width,
                   chain[level].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, chain[level].pixels.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Back to GL's default, so other uploads find the alignment they expect.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  return id;
}

}  // namespace

// Divides the uniform space left after the fixed uniforms by what a slot takes. With 256 vectors
// that is (256 - 16) / 8 = 30 slots; with 1024 it would be 126, which kMaxSlots cuts to 64.
int ModelSlotLimit(bool gles) {
  GLint vectors = 256;  // what every OpenGL ES 3 vertex shader holds
  if (gles) {
    gl::GetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
  } else {
    // Desktop GL is asked for single components, four to a vector: 1024 of them are 256 vectors.
    GLint components = 1024;
    gl::GetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    vectors = components / 4;
  }
  return std::clamp((vectors - kOtherVectors) / kVectorsPerSlot, 1, kMaxSlots);
}

// The limit is clamped here as well, whatever the caller passes: at least 1 keeps the shaders'
// arrays a legal size and gives each new batch room for its first node.
ModelLibrary::ModelLibrary(std::filesystem::path assetsRoot, int slotLimit)
    : root_(std::move(assetsRoot)), slotLimit_(std::clamp(slotLimit, 1, kMaxSlots)) {
  ImageRgba white;
  white.width = white.height = 1;
  white.pixels = {255, 255, 255, 128};  // an untextured model shines as paint does
  white_ = Upload(white);
}

ModelLibrary::~ModelLibrary() {
  for (Batch& b : batches_) {
    gl::DeleteVertexArrays(1, &b.vao);
    gl::DeleteBuffers(1, &b.vertices);
    gl::DeleteBuffers(1, &b.indices);
  }
  // A file that failed to load maps to white_, so that name may be deleted more than once; GL
  // ignores names that are no longer in use.
  for (auto& [file, id] : textures_) gl::DeleteTextures(1, &id);
  gl::DeleteTextures(1, &white_);
}

// Gives each image file one texture however many batches use it. The library keeps ownership of
// the name it returns.
GLuint ModelLibrary::Texture(const std::filesystem::path& file) {
  if (file.empty()) return white_;
  if (auto it = textures_.find(file); it != textures_.end()) return it->second;
  ImageRgba image;
  std::string error;
  GLuint id = white_;
  if (LoadImageFile(file, image, error)) {
    id = Upload(image);
  } else {
    log::Error("model texture: {}", error);
  }
  // A failure is stored too, as the white texture, so the file is not read again and its error is
  // logged once.
  textures_[file] = id;
  return id;
}

// Answers from refs_ when it can and loads otherwise. A failed load is remembered as well, with
// batch -1, so a broken file costs one attempt and not one a frame. The answer is a pair of
// indices and not a pointer because batches_ may move as it grows.
ModelLibrary::Ref ModelLibrary::Find(const std::string& mesh, const std::string& node) {
  if (auto file = refs_.find(mesh); file != refs_.end())
    if (auto it = file->second.find(node); it != file->second.end()) return it->second;
  const Ref ref = Load(mesh, node);
  refs_[mesh][node] = ref;
  return ref;
}

ModelLibrary::Ref ModelLibrary::Load(const std::string& mesh, const std::string& node) {
  ModelMesh data;
  std::string error;
  if (!LoadGltfMesh(root_ / mesh, node, data, error)) {
    log::Error("model {}{}{} cannot be drawn: {}", mesh, node.empty() ? "" : " node ", node, error);
    return {};
  }
  // A batch of this file with the same texture and room for one more slot, else a new one.
  std::vector<int>& ofFile = batchesOfFile_[mesh];
  int index = -1;
  // At most one batch for a texture has room, as a new one is started only when the others are
  // full. With a limit of 30, the 31st node of one texture opens a second batch, and later nodes
  // go there.
  for (int b : ofFile) {
    const Batch& batch = batches_[static_cast<size_t>(b)];
    if (batch.textureFile == data.baseColorImage && static_cast<int>(batch.slots.size()) < slotLimit_)
      index = b;
  }
  if (index < 0) {
    index = static_cast<int>(batches_.size());
    ofFile.push_back(index);
    Batch b;
    b.textureFile = data.baseColorImage;
    b.texture = Texture(data.baseColorImage);
    batches_.push_back(std::move(b));
  }
  // Taken only now: the push_back above may have moved the batches and left an earlier reference
  // dangling.
  Batch& batch = batches_[static_cast<size_t>(index)];
  // Read before Append, which adds the slot and so raises the count.
  const int slot = static_cast<int>(batch.slots.size());
  Append(batch, data);
  return {index, slot};
}

// Adds a node's geometry to the batch's copy in memory and uploads the whole batch again. The copy
// is kept because the buffers are refilled from the start each time, so a new node costs as much
// as the batch is large.
void ModelLibrary::Append(Batch& batch, const ModelMesh& data) {
  // Stored as a float in each vertex; the shader adds 0.5 before cutting it to an integer, so slot
  // 7 reads as 7 even if it arrives slightly low.
  const auto slot = static_cast<float>(batch.slots.size());
  // A node's indices count from its own first vertex, so they are moved past those already there:
  // with 900 floats held, base is 100 and index 3 becomes 103.
  const auto base = static_cast<uint32_t>(batch.vertexData.size() / kFloatsPerVertex);
  for (const ModelMesh::Vertex& v : data.vertices)
    batch.vertexData.insert(batch.vertexData.end(), {v.position.x, v.position.y, v.position.z, v.normal.x,
                                                     v.normal.y, v.normal.z, v.uv.x, v.uv.y, slot});
  for (uint32_t i : data.indices) batch.indexData.push_back(base + i);
  // A sphere round the bounding box, centred in its middle with half its diagonal as radius: a box
  // from (0, 0, 0) to (2, 4, 4) gives centre (1, 2, 2) and radius 3.
  batch.slots.push_back(
      {(data.boundsMin + data.boundsMax) * 0.5f, glm::length(data.boundsMax - data.boundsMin) * 0.5f});

  // Set up once. The vertex array remembers the buffers by name, and later uploads refill the same
  // names, so the layout stays valid.
  if (batch.vao == 0) {
    gl::GenVertexArrays(1, &batch.vao);
    gl::GenBuffers(1, &batch.vertices);
    gl::GenBuffers(1, &batch.indices);
    gl::BindVertexArray(batch.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, batch.vertices);
    constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
    const auto attribute = [](GLuint location, GLint size, size_t offset) {
      gl::EnableVertexAttribArray(location);
      gl::VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    attribute(0, 3, 0);
    attribute(1, 3, 3);
    attribute(2, 2, 6);
    attribute(3, 1, 8);
    // The index buffer's binding belongs to the vertex array, so it has to be bound while that
    // array is. The GL_ARRAY_BUFFER binding does not, which is why it is bound again below.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices);
  }
  gl::BindVertexArray(batch.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, batch.vertices);
  gl::UploadBuffer(GL_ARRAY_BUFFER, batch.vertexData.size() * sizeof(float), batch.vertexData.data(),
                   GL_STATIC_DRAW);
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexData.size() * sizeof(uint32_t), batch.indexData.data(),
                   GL_STATIC_DRAW);
  // Unbound so that an index buffer bound later elsewhere does not replace this batch's.
  gl::BindVertexArray(0);
  batch.indexCount = static_cast<GLsizei>(batch.indexData.size());
}

ModelPass::Program ModelPass::Link(const ProgramBuilder& build, const char* vertex,
                                   const char* fragment) const {
  // Sizes the uniform arrays by the same limit that DrawVisible fills them to.
  const std::string slots = "#define SLOTS " + std::to_string(library_.slotLimit()) + "\n";
  const std::string v = slots + vertex;
  const std::string f = kShapeShadingGlsl + fragment;
  Program p;
  p.id = build(v.c_str(), f.c_str());
  // A name the program lacks gives -1, and GL ignores uniforms set at -1. So the depth program,
  // which has no colours or shadow matrix, can share the Program struct.
  const auto at = [&p](const char* name) { return gl::GetUniformLocation(p.id, name); };
  p.viewProj = at("uViewProj");
  p.shadowMatrix = at("uShadowMatrix");
  p.slots = at("uSlots");
  p.partModel = at("uPartModel");
  p.partNormal = at("uPartNormal");
  p.partColor = at("uPartColor");
  p.baseColor = at("uBaseColor");
  p.shading = ShapeShadingUniforms(p.id);
  return p;
}

ModelPass::ModelPass(std::filesystem::path assetsRoot, const ProgramBuilder& build, int slotLimit)
    : library_(std::move(assetsRoot), slotLimit) {
  // Link reads the limit from library_, which the initialiser list has already built.
  program_ = Link(build, kModelVertex, kModelFragment);
  depthProgram_ = Link(build, kDepthVertex, kDepthFragment);
}

ModelPass::~ModelPass() {
  gl::DeleteProgram(program_.id);
  gl::DeleteProgram(depthProgram_.id);
}

// Rebuilds parts_ and instances_ from nothing. A model seen for the first time is read from disk
// and uploaded here, so the draws themselves load no files.
void ModelPass::Prepare(const SceneContent& content) {
  parts_.clear();
  for (const ModelShape& s : content.models) {
    const ModelLibrary::Ref ref = library_.Find(s.renderer->mesh, s.renderer->meshNode);
    ModelPart p;
    p.batch = ref.batch;
    p.slot = ref.slot;
    p.model = s.model;
    p.color = s.color;
    p.emissive = s.emissive;
    // A model that cannot be drawn still gets its part, but has no sphere to place;
    // NearestDistance skips it by its batch of -1.
    if (ref.batch >= 0) {
      const ModelLibrary::Batch::Slot& slot = library_.batch(ref.batch).slots[static_cast<size_t>(ref.slot)];
      // A sphere stays a sphere, so it grows by the largest stretch of the three axes: scaled by
      // (1, 2, 3), a radius of 2 becomes 6.
      const float scale = std::max(
          {glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[1])), glm::length(Vec3(s.model[2]))});
      p.center = Vec3(s.model * glm::vec4(slot.center, 1.f));
      p.radius = slot.radius * scale;
    }
    parts_.push_back(p);
  }
  GroupInstances(parts_, instances_);
}

// Culls whole instances, sorts the rest by batch and sends each batch's run in as few draws as the
// uniform arrays allow. The program must already be in use, and drawCalls is added to, not reset.
void ModelPass::DrawVisible(const Program& program, const Mat4& viewProj, const PixelCulling& culling,
                            PartsFor pass, int& drawCalls) {
  const ViewFrustum frustum(viewProj);
  // Holds pointers into instances_, so they last only until the next Prepare.
  chosen_.clear();
  for (const ModelInstance& instance : instances_) {
    if (!frustum.Sees(instance.center, instance.radius)) continue;
    if (culling.TooSmall(instance.center, instance.radius)) continue;
    chosen_.push_back(&instance);
  }
  // Brings each batch's instances together, which the loop below relies on as it gathers
  // neighbours only. Within a batch they keep their order.
  std::stable_sort(chosen_.begin(), chosen_.end(),
                   [](const ModelInstance* a, const ModelInstance* b) { return a->batch < b->batch; });
  gl::UniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  // The gathering loop below moves i. It takes at least one instance each time, since perDraw is
  // never under 1, so the loop ends.
  for (size_t i = 0; i < chosen_.size();) {
    const int b = chosen_[i]->batch;
    const ModelLibrary::Batch& batch = library_.batch(b);
    const size_t slots = batch.slots.size();
    // With a limit of 64 and 10 slots to the batch, 6 instances share a draw and fill 60 entries.
    // The division is sound because Load gives a new batch its first slot at once.
    const size_t perDraw = std::max<size_t>(1, static_cast<size_t>(library_.slotLimit()) / slots);
    chunk_.clear();
    while (i < chosen_.size() && chosen_[i]->batch == b && chunk_.size() < perDraw)
      chunk_.push_back(chosen_[i++]);
    FillSlots(parts_, chunk_, slots, pass, slotData_);
    const auto n = static_cast<GLsizei>(slotData_.model.size());
    gl::Uniform1i(program.slots, static_cast<GLint>(slots));
    gl::UniformMatrix4fv(program.partModel, n, GL_FALSE, glm::value_ptr(slotData_.model[0]));
    // The depth shader reads only the model matrices, so the shadow pass skips the normals,
    // colours and texture.
    if (pass == PartsFor::Picture) {
      gl::Uniform4fv(program.partNormal, n * 3, glm::value_ptr(slotData_.normal[0]));
      gl::Uniform4fv(program.partColor, n, glm::value_ptr(slotData_.color[0]));
      gl::ActiveTexture(GL_TEXTURE1);
      gl::BindTexture(GL_TEXTURE_2D, batch.texture);
    }
    gl::BindVertexArray(batch.vao);
    // gl_InstanceID starts from 0 in each draw, matching arrays that were filled from the start
    // for this chunk.
    gl::DrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(chunk_.size()));
    ++drawCalls;
  }
}

void ModelPass::Draw(const View& view, int& drawCalls) {
  if (instances_.empty()) return;
  gl::UseProgram(program_.id);
  SetShapeShading(program_.shading, view.light);
  gl::UniformMatrix4fv(program_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(view.shadowMatrix));
  // Has to name the unit that DrawVisible binds the batch's texture to.
  gl::Uniform1i(program_.baseColor, 1);
  // Thin parts (control surfaces, blades) are seen from either side.
  gl::Disable(GL_CULL_FACE);
  DrawVisible(program_, view.viewProj, {view.light.eye, view.pixelAtUnit, view.orthographic},
              PartsFor::Picture, drawCalls);
  // Leaves both units empty with unit 0 active, and face culling on whether or not it was on
  // before.
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::BindVertexArray(0);
  gl::Enable(GL_CULL_FACE);
}

void ModelPass::DrawDepth(const Mat4& lightViewProj, int& drawCalls) {
  if (instances_.empty()) return;
  gl::UseProgram(depthProgram_.id);
  // The empty culling has a pixel size of 0, so no caster is dropped for being small; only the
  // light's frustum decides.
  DrawVisible(depthProgram_, lightViewProj, {}, PartsFor::Shadow, drawCalls);
  gl::BindVertexArray(0);
}

// Adds 19 floats a part to the end of out: three values, then the 16 of the matrix. It tests the
// frustum as DrawDepth does, and equal lists mean the same casters in the same order. The caller
// clears out.
void ModelPass::AppendShadowCasters(const Mat4& lightViewProj, std::vector<float>& out) const {
  const ViewFrustum frustum(lightViewProj);
  for (const ModelInstance& instance : instances_) {
    if (!frustum.Sees(instance.center, instance.radius)) continue;
    for (size_t k = instance.first; k < instance.first + instance.count; ++k) {
      const ModelPart& p = parts_[k];
      out.insert(out.end(), {static_cast<float>(p.batch), static_cast<float>(p.slot), p.color.a});
      out.insert(out.end(), glm::value_ptr(p.model), glm::value_ptr(p.model) + 16);
    }
  }
}

// Measures to the sphere's surface and not below 0: a centre 10 away with radius 3 gives 7, and an
// eye inside the sphere gives 0. It looks at all drawable parts, in view or not.
float ModelPass::NearestDistance(const Vec3& eye) const {
  float nearest = std::numeric_limits<float>::max();
  for (const ModelPart& p : parts_)
    if (p.batch >= 0) nearest = std::min(nearest, std::max(0.f, glm::length(p.center - eye) - p.radius));
  return nearest;
}

}  // namespace engine::render_backend
