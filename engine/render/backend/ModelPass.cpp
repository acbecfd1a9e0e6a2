#include "engine/render/backend/ModelPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <vector>

#include "engine/assets/ModelFile.h"
#include "engine/runtime/Log.h"

namespace engine::render_backend {
namespace {

const char* const kModelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uNormalMatrix) * aNormal;
  vUv = aUv;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// The primitive shapes' light (sky and ground ambient, the sun with its shadow, the lamps,
// the haze), on the texture's colour, with a sun glint and a brighter edge where the skin
// faces away from the camera, as painted metal does.
const char* const kModelFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform float uEmissive;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform float uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uBaseColor;
out vec4 fragColor;

float Shadow() {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = 0.7 / 2048.0;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z)) +
            texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, s * 0.25, fade);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPos - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;  // thin parts are seen from both sides
  vec3 color = texture(uBaseColor, vUv).rgb * uColor.rgb;
  float fogScale = 0.6;
  if (uEmissive < 0.5) {
    float shadow = Shadow();
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    light += uSunColor * max(dot(n, -uSunDir), 0.0) * shadow;
    for (int i = 0; i < 8; ++i) {
      if (i >= uLightCount) break;
      vec3 d = uLightPos[i].xyz - vWorld;
      float dist = length(d);
      float fall = clamp(1.0 - dist / max(uLightPos[i].w, 0.001), 0.0, 1.0);
      light += uLightColor[i].rgb * fall * fall * max(dot(n, d / max(dist, 0.001)), 0.0);
    }
    float glint = pow(max(dot(reflect(uSunDir, n), toEye), 0.0), 48.0) * shadow;
    float edge = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    color = color * light + uSunColor * glint * 0.45 + uSkyAmbient * edge * 0.25;
    fogScale = 1.0;
  }
  float dist = length(vWorld - uCameraPos) * uFogDensity;
  float fog = (1.0 - exp(-dist * dist)) * fogScale;
  fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

std::string Key(const std::string& mesh, const std::string& node) {
  return mesh + "#" + node;
}

// The image and its halvings down to one pixel, each a box filter of the one above.
std::vector<ImageRgba> MipChain(ImageRgba image) {
  std::vector<ImageRgba> chain;
  chain.push_back(std::move(image));
  while (chain.back().width > 1 || chain.back().height > 1) {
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
              const int sx = std::min(x * 2 + dx, a.width - 1), sy = std::min(y * 2 + dy, a.height - 1);
              sum += a.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(a.width) +
                               static_cast<size_t>(sx)) *
                                  4 +
                              static_cast<size_t>(c)];
            }
          b.pixels[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4 +
                   static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
        }
    chain.push_back(std::move(b));
  }
  return chain;
}

GLuint Upload(const ImageRgba& image) {
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::vector<ImageRgba> chain = MipChain(image);
  for (size_t level = 0; level < chain.size(); ++level)
    gl::TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, chain[level].width,
                   chain[level].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, chain[level].pixels.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  return id;
}

void SetMatrix(GLuint program, const char* name, const Mat4& m) {
  gl::UniformMatrix4fv(gl::GetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(GLuint program, const char* name, const Vec3& v) {
  gl::Uniform3fv(gl::GetUniformLocation(program, name), 1, glm::value_ptr(v));
}

}  // namespace

ModelLibrary::ModelLibrary(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {
  ImageRgba white;
  white.width = white.height = 1;
  white.pixels = {255, 255, 255, 255};
  white_ = Upload(white);
}

ModelLibrary::~ModelLibrary() {
  for (auto& [key, m] : models_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vertices);
    gl::DeleteBuffers(1, &m.indices);
  }
  for (auto& [file, id] : textures_) gl::DeleteTextures(1, &id);
  gl::DeleteTextures(1, &white_);
}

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
  textures_[file] = id;
  return id;
}

const ModelLibrary::Model* ModelLibrary::Find(const std::string& mesh, const std::string& node) {
  const std::string key = Key(mesh, node);
  if (auto it = models_.find(key); it != models_.end()) return &it->second;
  if (failed_.count(key) != 0) return nullptr;
  ModelMesh data;
  std::string error;
  if (!LoadGltfMesh(root_ / mesh, node, data, error)) {
    log::Error("model {}{}{} cannot be drawn: {}", mesh, node.empty() ? "" : " node ", node, error);
    failed_[key] = true;
    return nullptr;
  }
  Model m;
  gl::GenVertexArrays(1, &m.vao);
  gl::BindVertexArray(m.vao);
  gl::GenBuffers(1, &m.vertices);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
  using V = ModelMesh::Vertex;
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(V)),
                 data.vertices.data(), GL_STATIC_DRAW);
  const auto attribute = [](GLuint location, GLint size, size_t offset) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(V),
                            reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(V, position));
  attribute(1, 3, offsetof(V, normal));
  attribute(2, 2, offsetof(V, uv));
  gl::GenBuffers(1, &m.indices);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  gl::BindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  m.center = (data.boundsMin + data.boundsMax) * 0.5f;
  m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
  m.texture = Texture(data.baseColorImage);
  return &models_.emplace(key, m).first->second;
}

ModelPass::ModelPass(std::filesystem::path assetsRoot, const ProgramBuilder& build)
    : library_(std::move(assetsRoot)),
      program_(build(kModelVertex, kModelFragment)),
      depthProgram_(build(kDepthVertex, kDepthFragment)) {}

ModelPass::~ModelPass() {
  gl::DeleteProgram(program_);
  gl::DeleteProgram(depthProgram_);
}

void ModelPass::SetLights(const View& view, const SceneContent& content) {
  // The lamps nearest the camera, as the shapes have them.
  std::vector<const PointLight*> near;
  for (const PointLight& l : content.lights) near.push_back(&l);
  const size_t n = std::min<size_t>(near.size(), kMaxLights);
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [&](const PointLight* a, const PointLight* b) {
                      return glm::length(a->position - view.cameraPos) <
                             glm::length(b->position - view.cameraPos);
                    });
  std::array<glm::vec4, kMaxLights> positions{}, colors{};
  for (size_t i = 0; i < n; ++i) {
    positions[i] = glm::vec4(near[i]->position, near[i]->range);
    colors[i] = glm::vec4(near[i]->color.r, near[i]->color.g, near[i]->color.b, 1.f);
  }
  gl::Uniform1i(gl::GetUniformLocation(program_, "uLightCount"), static_cast<GLint>(n));
  gl::Uniform4fv(gl::GetUniformLocation(program_, "uLightPos"), kMaxLights, glm::value_ptr(positions[0]));
  gl::Uniform4fv(gl::GetUniformLocation(program_, "uLightColor"), kMaxLights, glm::value_ptr(colors[0]));
}

void ModelPass::Draw(const View& view, const SceneContent& content, int& drawCalls) {
  if (content.models.empty()) return;
  gl::UseProgram(program_);
  SetMatrix(program_, "uViewProj", view.viewProj);
  SetMatrix(program_, "uShadowMatrix", view.shadowMatrix);
  SetVec3(program_, "uCameraPos", view.cameraPos);
  SetVec3(program_, "uSunDir", view.sunDir);
  SetVec3(program_, "uSunColor", view.sunColor);
  SetVec3(program_, "uSkyAmbient", view.skyAmbient);
  SetVec3(program_, "uGroundAmbient", view.groundAmbient);
  SetVec3(program_, "uFogColor", view.fogColor);
  gl::Uniform1f(gl::GetUniformLocation(program_, "uFogDensity"), view.fogDensity);
  gl::Uniform1f(gl::GetUniformLocation(program_, "uShadowOn"), view.shadowOn ? 1.f : 0.f);
  SetLights(view, content);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, view.shadowMap);
  gl::Uniform1i(gl::GetUniformLocation(program_, "uShadowMap"), 0);
  gl::Uniform1i(gl::GetUniformLocation(program_, "uBaseColor"), 1);
  const GLint model = gl::GetUniformLocation(program_, "uModel");
  const GLint normal = gl::GetUniformLocation(program_, "uNormalMatrix");
  const GLint color = gl::GetUniformLocation(program_, "uColor");
  const GLint emissive = gl::GetUniformLocation(program_, "uEmissive");
  // Thin parts (control surfaces, blades) are seen from either side.
  gl::Disable(GL_CULL_FACE);
  gl::ActiveTexture(GL_TEXTURE1);
  for (const ModelShape& s : content.models) {
    const ModelLibrary::Model* m = library_.Find(s.renderer->mesh, s.renderer->meshNode);
    if (m == nullptr || s.color.a <= 0.f) continue;
    const Mat4 normalMatrix = Mat4(glm::transpose(glm::inverse(glm::mat3(s.model))));
    gl::UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(s.model));
    gl::UniformMatrix4fv(normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl::Uniform4f(color, s.color.r, s.color.g, s.color.b, s.color.a);
    gl::Uniform1f(emissive, s.emissive ? 1.f : 0.f);
    gl::BindTexture(GL_TEXTURE_2D, m->texture);
    gl::BindVertexArray(m->vao);
    gl::DrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  }
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::BindVertexArray(0);
  gl::Enable(GL_CULL_FACE);
}

void ModelPass::DrawDepth(const Mat4& lightViewProj, const SceneContent& content, int& drawCalls) {
  if (content.models.empty()) return;
  gl::UseProgram(depthProgram_);
  SetMatrix(depthProgram_, "uViewProj", lightViewProj);
  const GLint model = gl::GetUniformLocation(depthProgram_, "uModel");
  for (const ModelShape& s : content.models) {
    const ModelLibrary::Model* m = library_.Find(s.renderer->mesh, s.renderer->meshNode);
    if (m == nullptr || s.color.a < 1.f) continue;
    gl::UniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(s.model));
    gl::BindVertexArray(m->vao);
    gl::DrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  }
  gl::BindVertexArray(0);
}

float ModelPass::NearestDistance(const SceneContent& content, const Vec3& eye) {
  float nearest = std::numeric_limits<float>::max();
  for (const ModelShape& s : content.models) {
    const ModelLibrary::Model* m = library_.Find(s.renderer->mesh, s.renderer->meshNode);
    if (m == nullptr) continue;
    const Vec3 c = Vec3(s.model * glm::vec4(m->center, 1.f));
    const float scale = std::max(
        {glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[1])), glm::length(Vec3(s.model[2]))});
    nearest = std::min(nearest, std::max(0.f, glm::length(c - eye) - m->radius * scale));
  }
  return nearest;
}

}  // namespace engine::render_backend
