/*
 * Draws the gathered scene camera by camera: Render readies the models and the scenery once, then
 * DrawCamera draws the shadow map if wanted, the sky, the scenery, the solid and flat shapes, the
 * lines, the see-through shapes and the glows, in that order. Shapes are sorted into one bucket
 * per mesh and detail level, joined into one instance array and drawn with one instanced call per
 * filled bucket. The shadow pass and the shape passes share those buckets and the instance buffer,
 * so each must finish its draws before the next refills them. The shadow matrix and its valid flag
 * pass from the shadow pass to the later passes of the same camera. Corner frames and minimap
 * routes are not drawn here but collected as screen lines.
 */
#include "engine/render/backend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/backend/Primitives.h"
#include "engine/render/backend/ShaderProgram.h"
#include "engine/render/backend/ShapeDetail.h"
#include "engine/render/backend/ShapeShading.h"
#include "engine/render/backend/WorldPasses.h"
#include "engine/runtime/GameObject.h"

namespace engine::render_backend {
namespace {

// Where a primitive mesh's level of detail sits in the per-level tables.
size_t DetailSlot(int mesh, int level) {
  // The levels of one mesh sit side by side, so slot / kDetailLevels gives the mesh back;
  // DrawShapes counts on this to find the planes.
  return static_cast<size_t>(mesh) * static_cast<size_t>(kDetailLevels) + static_cast<size_t>(level);
}

// The look of the world: a clear day. Colours are in the same 0..1 space as content colours.
constexpr Vec3 kZenith{0.23f, 0.45f, 0.80f};
// Also the fog colour of shapes, models and lines, so what is far away fades into the sky behind
// it.
constexpr Vec3 kHorizon{0.70f, 0.80f, 0.90f};
constexpr Vec3 kSkyAmbient{0.44f, 0.50f, 0.60f};
constexpr Vec3 kGroundAmbient{0.30f, 0.29f, 0.24f};
// Multiplies the scene's sun colour, which already holds its intensity.
constexpr float kSunStrength = 0.8f;
constexpr float kFogDensity = 2.8e-4f;  // half the colour is haze at 3 km
constexpr int kShadowSize = 2048;
// Half the side of the shadowed square around what the view looks at: a few times the
// camera's distance from it, so the plane close by gets sharp shadows.
constexpr float kShadowReachPerDistance = 4.f;
// With the factor of 4 above, the reach stops shrinking below a distance of 2 and stops growing
// beyond 20.
constexpr float kShadowReachMin = 8.f, kShadowReachMax = 80.f;
constexpr float kNearPlaneMax = 50.f;   // the farthest the near plane moves out
constexpr float kLineMinPixels = 3.f;   // guide lines stay visible far away,
constexpr float kLineMaxPixels = 10.f;  // and do not fill the view close by (reference pixels)
constexpr int kLinePieces = 24;         // per segment, so the width can follow the distance

// Locations 0 and 1 come from the mesh, 2 to 9 from one Instance; they must agree with the
// constructor's upload call and with DrawInstanced. The normal matrix arrives as three columns,
// and the spare w of the first one carries the emissive flag.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aNormal0;
layout(location = 7) in vec4 aNormal1;
layout(location = 8) in vec4 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
// What is the same over the instance is not interpolated, and the shadow map's place is found
// from the world position: the software renderer sets up every interpolated value of every
// triangle on the drawing thread.
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out float vEmissive;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
  vColor = aColor;
  vEmissive = aNormal0.w;
  gl_Position = uViewProj * world;
}
)";

// Included after the shared shading chunk.
const char* const kMeshFragment = R"(
uniform mat4 uShadowMatrix;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in float vEmissive;
out vec4 fragColor;

void main() {
  vec3 n = normalize(vNormal);
  vec3 color = vColor.rgb;
  float fogScale = 0.6;
  float wear = ShapeWear(vWorld, n);  // outside the branch: it takes derivatives
  if (vEmissive < 0.5) {
    color = ShapeTone(color * wear * ShapeLight(n, vWorld, ShapeShadow(uShadowMatrix * vec4(vWorld, 1.0))));
    fogScale = 1.0;
  }
  fragColor = vec4(mix(color, uFogColor, ShapeFog(vWorld, fogScale)), vColor.a);
}
)";

// Uses the same locations as the mesh shader, so the same vertex arrays serve both; the normals
// and the colour are simply not read.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0); }
)";

// The shadow framebuffer has no colour buffer, so this output goes nowhere; only the depth is
// kept.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The points are already in world space, as DrawLines and DrawGlows work out the corners on the
// CPU. aUv.y runs from -1 to 1 across a ribbon; a glow uses both parts as its offset from the
// centre.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
  vWorld = aPosition;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Ribbons fade at their edges; glows (uGlow 1) fall off from the centre.
const char* const kLineFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uGlow;
out vec4 fragColor;
void main() {
  float a;
  if (uGlow > 0.5) {
    float r = clamp(1.0 - length(vUv), 0.0, 1.0);
    a = r * r * r;
  } else {
    a = 1.0 - smoothstep(0.6, 1.0, abs(vUv.y));
  }
  float dist = length(vWorld - uCameraPos) * uFogDensity;
  float fog = (1.0 - exp(-dist * dist)) * 0.5;
  fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * a);
}
)";

Vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

}  // namespace

// Uploaded byte for byte and read back through offsetof in DrawInstanced, so a new field needs an
// attribute there and in the shader. The shadow pass fills in the model alone, which is why
// ShadowMapHolds compares nothing else of it.
struct SceneRenderer::Instance {
  Mat4 model;
  // The columns of the inverse transpose of the model's 3x3 part.
  glm::vec4 normal0, normal1, normal2;  // normal0.w: emissive
  glm::vec4 color;
};

// What one camera's passes share. DrawCamera fills it once the near plane is settled, and the draw
// methods only read it.
struct SceneRenderer::ViewSetup : PixelCulling {
  Mat4 viewProj;
  // The camera's axes in world space: they span the glow squares and give a ribbon its side when
  // it points straight at the eye.
  Vec3 right, up;
  float fogDensity = 0.f;
  float uiScale = 1.f;  // screen pixels per reference pixel
  ViewFrustum frustum;
  ShapeLighting light;  // for the shapes and the models
};

// Asks GL for a location the first time a name is used and finds it in the list afterwards. A name
// the program lacks gives -1, which is remembered too and which GL ignores when a value is set.
GLint SceneRenderer::Program::Uniform(const char* name) const {
  for (const auto& [known, at] : uniforms)
    if (known == name) return at;
  return uniforms.emplace_back(name, gl::GetUniformLocation(id, name)).second;
}

SceneRenderer::Program SceneRenderer::Build(const char* vertex, const char* fragment) const {
  Program p;
  p.id = BuildProgram(gles_, vertex, fragment);
  return p;
}

// Needs a current GL context, as it creates programs, buffers and textures at once. gles_ is set
// before the body because Build reads it, also through the function handed to the model pass.
SceneRenderer::SceneRenderer(bool gles, std::filesystem::path assetsRoot) : gles_(gles) {
  meshProgram_ = Build(kMeshVertex, (kShapeShadingGlsl + kMeshFragment).c_str());
  meshShading_ = ShapeShadingUniforms(meshProgram_.id);
  models_ = std::make_unique<ModelPass>(
      std::move(assetsRoot), [this](const char* v, const char* f) { return Build(v, f).id; },
      ModelSlotLimit(gles));
  depthProgram_ = Build(kDepthVertex, kDepthFragment);
  lineProgram_ = Build(kLineVertex, kLineFragment);
  world_ = std::make_unique<WorldPasses>(gles);

  // Made before the meshes, since each mesh's vertex array is set up with this one buffer for its
  // per-instance attributes.
  gl::GenBuffers(1, &instanceBuffer_);
  for (int m = 0; m < kMeshCount; ++m) {
    for (int level = 0; level < DetailLevels(static_cast<Mesh>(m)); ++level) {
      const MeshData data = MakeDetailMesh(static_cast<Mesh>(m), level);
      MeshBuffers& b = meshes_[DetailSlot(m, level)];
      // 2 and 9 are the first and last per-instance locations in kMeshVertex.
      b = UploadInstancedMesh(data, instanceBuffer_, 2, 9);
    }
  }
  gl::BindVertexArray(0);

  // The vertex array records the pointers together with the buffer bound at that moment, so both
  // must be bound before the attributes are described.
  gl::GenVertexArrays(1, &lineVao_);
  gl::BindVertexArray(lineVao_);
  gl::GenBuffers(1, &lineBuffer_);
  gl::BindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  // Nine floats a vertex: position at 0, colour at 3, uv at 7. AddLineVertex writes them in this
  // order and DrawLineVertices divides by the same nine.
  constexpr GLsizei kStride = 9 * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(7 * sizeof(float)));
  gl::BindVertexArray(0);

  gl::GenTextures(1, &shadowTexture_);
  gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a shadow lookup return the result of a comparison instead of the depth: 1 where the
  // tested depth is no farther than the stored one, so lit, and 0 behind it.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::GenFramebuffers(1, &shadowFramebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // There is only a depth attachment, so drawing to and reading from colour are both switched off;
  // some GL versions call the framebuffer incomplete otherwise.
  const GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  // Without a usable depth target the renderer goes on unshadowed: Render checks this flag before
  // it asks for a shadow map.
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) shadows = false;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

// The GL context must still be current. Only the three programs kept here are deleted; those built
// for the model pass are not among them.
SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) DeleteMesh(m);
  gl::DeleteBuffers(1, &instanceBuffer_);
  gl::DeleteVertexArrays(1, &lineVao_);
  gl::DeleteBuffers(1, &lineBuffer_);
  gl::DeleteFramebuffers(1, &shadowFramebuffer_);
  gl::DeleteTextures(1, &shadowTexture_);
  for (Program* p : {&meshProgram_, &depthProgram_, &lineProgram_}) gl::DeleteProgram(p->id);
}

// stats and screenLines_ start afresh, so they describe this frame alone. The size is in pixels,
// and pixelsPerUnit scales the widths given in reference pixels.
void SceneRenderer::Render(const SceneContent& content, const Vec2& screen, float pixelsPerUnit,
                           RenderStats& stats) {
  stats = {};
  screenLines_.clear();
  // A clear obeys the scissor and the write masks, so whatever was left set would leave part of
  // the screen or the depth buffer untouched.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  gl::DepthMask(GL_TRUE);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (content.cameras.empty()) {  // nothing looks at the world: a plain backdrop for the interface
    gl::ClearColor(0.07f, 0.08f, 0.11f, 1.f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // Once per frame and before any camera, as all cameras draw from what is prepared here.
  models_->Prepare(content);
  world_->Prepare(content);
  bool shadowed = false;
  for (const Camera* camera : content.cameras) {
    // Only the first perspective camera gets shadows. With an orthographic map, then views A and
    // B, the map gives false, A true and B false. The turn counts as used even if shadows are off
    // or A's viewport is empty.
    const bool main = !shadowed && !camera->orthographic;
    DrawCamera(content, *camera, screen, main && shadows, pixelsPerUnit, stats);
    shadowed = shadowed || main;
  }
  gl::Disable(GL_SCISSOR_TEST);

  // Cameras in a corner of the screen get a frame, so their picture reads as a panel.
  for (const Camera* camera : content.cameras) {
    if (camera->viewportMin.x <= 0.f && camera->viewportMin.y <= 0.f && camera->viewportMax.x >= 1.f &&
        camera->viewportMax.y >= 1.f)
      continue;
    // Viewports count y up from the bottom, screen lines down from the top. On a screen 1000 high,
    // a viewport from 0.05 to 0.3 becomes a frame from 700 to 950, so the viewport's max gives the
    // top edge.
    const Vec2 a{camera->viewportMin.x * screen.x, (1.f - camera->viewportMax.y) * screen.y};
    const Vec2 b{camera->viewportMax.x * screen.x, (1.f - camera->viewportMin.y) * screen.y};
    ScreenLine frame;
    frame.kind = ScreenLine::Frame;
    frame.points = {a, {b.x, a.y}, b, {a.x, b.y}};
    frame.color = {1.f, 1.f, 1.f, 0.85f};
    frame.thickness = std::max(2.f, 4.f * pixelsPerUnit);
    frame.clipMin = {0.f, 0.f};
    frame.clipMax = screen;
    screenLines_.push_back(std::move(frame));
  }

  if (Camera* minimap = MinimapCamera(content)) {
    // Still in pixels from the bottom. The flip below swaps the ends: the top of the clip comes
    // from clipMax.y and the bottom from clipMin.y.
    const Vec2 clipMin = minimap->viewportMin * screen, clipMax = minimap->viewportMax * screen;
    for (const ScenePolyline& line : content.minimapLines) {
      ScreenLine s;
      s.color = line.color;
      s.thickness = std::max(1.f, line.width * pixelsPerUnit);
      s.clipMin = {clipMin.x, screen.y - clipMax.y};
      s.clipMax = {clipMax.x, screen.y - clipMin.y};
      for (const Vec3& p : line.points) {
        // The point is flipped in the same way as the clip, so route and clip stay in one frame.
        const Vec3 q = minimap->WorldToScreenPoint(p, screen);
        s.points.push_back({q.x, screen.y - q.y});
      }
      screenLines_.push_back(std::move(s));
    }
  }
}

// The order of steps matters: the shadow map first, as it changes the viewport and scissor, then
// opaque things that fill the depth buffer, then blended ones that are tested against it.
void SceneRenderer::DrawCamera(const SceneContent& content, const Camera& camera, const Vec2& screen,
                               bool withShadows, float pixelsPerUnit, RenderStats& stats) {
  // The edges are rounded, not the width, so two viewports that share an edge land on the same
  // pixel without a gap or an overlap.
  const auto x0 = static_cast<GLint>(std::lround(camera.viewportMin.x * screen.x));
  const auto y0 = static_cast<GLint>(std::lround(camera.viewportMin.y * screen.y));
  const auto x1 = static_cast<GLint>(std::lround(camera.viewportMax.x * screen.x));
  const auto y1 = static_cast<GLint>(std::lround(camera.viewportMax.y * screen.y));
  // An empty viewport is not counted, and the aspect ratio below never divides by zero.
  if (x1 <= x0 || y1 <= y0) return;
  ++stats.cameras;

  // Cleared for every camera, so a map made for one view is not used by the next.
  shadowValid_ = false;
  // The sun must shine downwards: for a unit direction, -0.05 means it stands about 3 degrees
  // above the horizon. A lower sun casts no shadows.
  if (withShadows && content.sun.direction.y < -0.05f) RenderShadowMap(content, camera, stats);

  ViewSetup view;
  const float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
  view.viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  if (!camera.orthographic) {
    // The depth buffer's precision follows the near plane: it moves out to half the distance
    // of the nearest shape in view, so the ground and what lies on it stay apart when flying high.
    const ViewFrustum seen(view.viewProj);
    const Vec3 eye = camera.transform().position();
    // Starts at twice the limit, so a view with no shapes gets the full near plane of 50. The
    // distance to the bounding sphere is never more than that to the shape, so it cheaply rules
    // out most of the work before the frustum test and DistanceTo.
    float nearest = kNearPlaneMax * 2.f;
    for (const auto& list : content.shapes)
      for (const Shape& s : list)
        if (glm::length(s.center - eye) - s.radius < nearest && seen.Sees(s.center, s.radius))
          nearest = std::min(nearest, DistanceTo(s, eye));
    nearest = std::min(nearest, models_->NearestDistance(eye));
    // With the nearest shape at 30 the plane moves to 15; with one at 0.2 and a nearClip of 0.3 it
    // stays at 0.3. The clamp needs nearClip to be no more than kNearPlaneMax.
    const float nearPlane = std::clamp(nearest * 0.5f, camera.nearClip, kNearPlaneMax);
    if (nearPlane > camera.nearClip)
      view.viewProj =
          glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, nearPlane, camera.farClip) *
          camera.ViewMatrix();
  }
  const Transform& t = camera.transform();
  view.eye = t.position();
  view.right = t.right();
  view.up = t.up();
  view.orthographic = camera.orthographic;
  // World size of a pixel: the same everywhere in an orthographic view, at distance 1 in a
  // perspective one. With a half height of 50 and 1000 pixels it is 0.1; with a 60 degree view and
  // 1000 pixels it is 0.00115.
  view.pixelAtUnit = camera.orthographic ? 2.f * camera.orthographicSize / static_cast<float>(y1 - y0)
                                         : 2.f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) /
                                               static_cast<float>(y1 - y0);
  // Short views get thicker fog, so things fade before the far plane cuts them. At farClip 1000
  // the density is 0.0022, so distance times density reaches 2.2 there and 1 - exp(-2.2 * 2.2) is
  // 0.99. Beyond a farClip of about 7900 kFogDensity takes over.
  view.fogDensity = camera.orthographic ? 0.f : std::max(kFogDensity, 2.2f / std::max(camera.farClip, 1.f));
  // Taken from the final matrix, after the near plane may have moved.
  view.frustum = ViewFrustum(view.viewProj);
  view.uiScale = std::max(pixelsPerUnit, 0.25f);
  // One daylight for the shapes, the models and the scenery.
  Daylight day;
  day.eye = view.eye;
  day.sunDirection = content.sun.direction;
  day.sunColor = Rgb(content.sun.color) * kSunStrength;
  day.skyAmbient = kSkyAmbient;
  day.groundAmbient = kGroundAmbient;
  day.fogDensity = view.fogDensity;
  day.shadowTexture = shadowTexture_;
  day.shadowOn = shadowValid_;
  // Copies only the shared daylight part; the fog colour and the point lights belong to the
  // shapes' lighting and follow below.
  static_cast<Daylight&>(view.light) = day;
  view.light.fogColor = kHorizon;
  view.light.PickLights(content.lights);

  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(x0, y0, x1 - x0, y1 - y0);
  gl::Enable(GL_SCISSOR_TEST);
  // A clear ignores the viewport but obeys the scissor, so this keeps it inside the camera's own
  // rectangle.
  gl::Scissor(x0, y0, x1 - x0, y1 - y0);
  gl::DepthMask(GL_TRUE);
  // Depth only: a later camera draws over the earlier picture but must not be hidden by its
  // depths.
  gl::Clear(GL_DEPTH_BUFFER_BIT);

  // Sky, then the scenery, then the shapes.
  WorldView world;
  static_cast<Daylight&>(world) = day;
  world.viewProj = view.viewProj;
  world.viewportWidth = static_cast<float>(x1 - x0);
  world.frustum = ViewFrustum(view.viewProj);
  world.zenith = kZenith;
  world.horizon = kHorizon;
  world.seconds = content.seconds;
  world.shadowMatrix = shadowMatrix_;
  world_->DrawSky(world, stats.drawCalls);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  world_->DrawScenery(world, content, stats.drawCalls);
  stats.treesDrawn = world_->treesDrawn();

  // Shapes, then lines, then what is see-through or glows.
  gl::Enable(GL_DEPTH_TEST);
  // Set again, so the shapes do not depend on the state the scenery passes leave behind.
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CCW);
  DrawShapes(view, content, Pass::Solid, stats);
  DrawModels(view, stats);
  // Flat shapes lie on others (fields on the ground, stripes on the runway): drawn a few depth
  // steps nearer, which holds at any distance.
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull towards the camera: one times the surface's depth slope plus four of the
  // smallest depth steps. Together with GL_LEQUAL, the flat shape wins over the surface it lies
  // on.
  gl::PolygonOffset(-1.f, -4.f);
  DrawShapes(view, content, Pass::Flat, stats);
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // Colour is mixed by alpha, while alpha itself is added up so that an opaque picture stays
  // opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawLines(view, content, stats);
  // See-through shapes and glows are still tested against the depth buffer but no longer write to
  // it, so they do not cut each other out. The lines above did write theirs.
  gl::DepthMask(GL_FALSE);
  // See-through shapes are often laid on others (a shadow blob on the runway): drawn a hair
  // nearer, so they do not flicker in and out of the surface under them.
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(-1.f, -4.f);
  DrawShapes(view, content, Pass::SeeThrough, stats);
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  // Glows add their light to what is there, so their order does not matter, and the picture's
  // alpha is left as it was.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  DrawGlows(view, content, stats);
  // With the mask off, a later clear of the depth buffer would do nothing.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::BindVertexArray(0);
  gl::UseProgram(0);
}

// Leaves shadowMatrix_ and shadowValid_ set for this camera's passes, or returns with the flag
// still false when nothing can cast. The map is redrawn only if something in it has changed.
void SceneRenderer::RenderShadowMap(const SceneContent& content, const Camera& camera, RenderStats& stats) {
  // The square the shadows cover: around what the view looks at (the follow rig's target),
  // else a little ahead of the camera.
  const Transform& t = camera.transform();
  // The fallback lies 16 units ahead, which gives a reach of 64; a rig target 5 units away gives
  // 20.
  Vec3 focus = t.position() + t.forward() * (kShadowReachMin * 2.f);
  if (const auto* rig = camera.gameObject().GetComponent<VirtualCameraRig>())
    if (const GameObject* target = rig->lookAt.get()) focus = target->transform().position();
  const float reach = std::clamp(glm::length(focus - t.position()) * kShadowReachPerDistance, kShadowReachMin,
                                 kShadowReachMax);
  const Vec3 dir = glm::normalize(content.sun.direction);
  // With the sun almost straight overhead, the cross product with the y axis would shrink to
  // nothing and could not be normalized, so z takes its place.
  const Vec3 upHint = std::abs(dir.y) > 0.99f ? Vec3{0.f, 0.f, 1.f} : Vec3{0.f, 1.f, 0.f};
  const Vec3 right = glm::normalize(glm::cross(upHint, dir));
  const Vec3 up = glm::cross(dir, right);
  // Snap the square to whole texels so the shadows' edges stay still as the view moves.
  const float texel = 2.f * reach / kShadowSize;
  // With a reach of 64 a texel is 0.0625. A focus at 10.03 along right is 160.48 texels, is
  // rounded to 160 and moves to 10.0. Small moves of the view thus keep the same grid, as long as
  // the reach stays the same.
  const float fx = glm::dot(focus, right), fy = glm::dot(focus, up);
  focus += right * (std::round(fx / texel) * texel - fx) + up * (std::round(fy / texel) * texel - fy);
  // The light's eye stands 500 units towards the sun from the focus and sees depths from 1 to
  // 1000, so tall or distant casters between sun and square are still caught.
  constexpr float kBack = 500.f;
  const Mat4 lightView = glm::lookAtLH(focus - dir * kBack, focus, up);
  const Mat4 lightProj = glm::orthoLH_NO(-reach, reach, -reach, reach, 1.f, kBack * 2.f);
  const Mat4 lightViewProj = lightProj * lightView;

  const ViewFrustum frustum(lightViewProj);
  for (auto& b : buckets_) b.clear();
  for (int m = 0; m < kMeshCount; ++m) {
    const auto mesh = static_cast<Mesh>(m);
    for (const Shape& s : content.shapes[static_cast<size_t>(m)]) {
      // See-through shapes cast no shadow, and one with a radius under a texel would barely mark
      // the map.
      if (s.color.a < 1.f || s.radius < texel || !frustum.Sees(s.center, s.radius)) continue;
      // The sun's view is orthographic, so the texel takes the place of the pixel size in choosing
      // the detail.
      const int level = DetailLevel(mesh, s, focus, texel, true);
      Instance i;
      i.model = DetailFrame(mesh, level, s.model);
      buckets_[DetailSlot(m, level)].push_back(i);
    }
  }
  GatherBuckets();
  // shadowValid_ is still false here, so the shading is told that there are no shadows.
  if (instances_.empty() && content.models.empty()) return;
  // Takes clip space to texture space: each axis is first halved, then moved by 0.5, so -1 becomes
  // 0 and 1 becomes 1.
  const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj;
  shadowValid_ = true;
  // The matrix and the flag are set before this return, because a map kept from an earlier frame
  // is used just like a new one.
  if (ShadowMapHolds(lightViewProj)) return;
  if (!instances_.empty()) UploadInstances();

  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  gl::Viewport(0, 0, kShadowSize, kShadowSize);
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Only the faces towards the sun: a closed solid's nearest depth is always on one of them,
  // so the map is the same with half the triangles (flat shapes carry a face each way).
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CCW);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  // Positive values push the stored depth away from the sun, so a lit surface does not shadow
  // itself through rounding.
  gl::PolygonOffset(2.f, 4.f);
  gl::UseProgram(depthProgram_.id);
  gl::UniformMatrix4fv(depthProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // These draws and their instances count in the stats too, so a shape that casts a shadow and is
  // seen adds to shapesDrawn twice.
  for (size_t k = 0; k < ranges_.size(); ++k) DrawInstanced(k, ranges_[k].first, ranges_[k].second, stats);
  models_->DrawDepth(lightViewProj, stats.drawCalls);
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::Disable(GL_CULL_FACE);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Lists everything the map depends on and compares it with the list from the last call. The new
// list is kept either way, so after false the caller must redraw the map, or the next call would
// vouch for a picture that was never drawn.
bool SceneRenderer::ShadowMapHolds(const Mat4& lightViewProj) {
  shadowCasters_.assign(glm::value_ptr(lightViewProj), glm::value_ptr(lightViewProj) + 16);
  // The counts tell which mesh and level each matrix belongs to: one box and one cylinder with the
  // same matrix would otherwise look alike.
  for (const auto& [first, count] : ranges_) shadowCasters_.push_back(static_cast<float>(count));
  for (const Instance& i : instances_)
    shadowCasters_.insert(shadowCasters_.end(), glm::value_ptr(i.model), glm::value_ptr(i.model) + 16);
  models_->AppendShadowCasters(lightViewProj, shadowCasters_);
  const bool same = shadowCasters_ == shownCasters_;
  // A swap instead of a copy; the old list's storage is filled again next time.
  std::swap(shadowCasters_, shownCasters_);
  return same;
}

// Joins the buckets into one array and notes where each begins. Sizes 3, 0 and 2 give the ranges
// (0, 3), (3, 0) and (3, 2); DrawInstanced passes over the empty one.
void SceneRenderer::GatherBuckets() {
  instances_.clear();
  for (size_t k = 0; k < buckets_.size(); ++k) {
    ranges_[k] = {instances_.size(), buckets_[k].size()};
    instances_.insert(instances_.end(), buckets_[k].begin(), buckets_[k].end());
  }
}

// Replaces the buffer's contents, so the draws of the previous batch must already have been
// issued.
void SceneRenderer::UploadInstances() {
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::UploadBuffer(GL_ARRAY_BUFFER, instances_.size() * sizeof(Instance), instances_.data(), GL_STREAM_DRAW);
}

// Draws one range of the shared buffer. Instead of a base instance, the attributes are pointed at
// the range's first byte, so they must be set again for every draw. The program and its uniforms
// are the caller's job.
void SceneRenderer::DrawInstanced(size_t meshLevel, size_t first, size_t count, RenderStats& stats) {
  if (count == 0) return;
  const MeshBuffers& b = meshes_[meshLevel];
  gl::BindVertexArray(b.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = first * sizeof(Instance);
  auto attrib = [&](GLuint location, size_t offset) {
    gl::VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + offset));
  };
  // A mat4 attribute takes four locations, one vec4 column each: 2 to 5.
  for (GLuint c = 0; c < 4; ++c) attrib(2 + c, offsetof(Instance, model) + c * sizeof(glm::vec4));
  attrib(6, offsetof(Instance, normal0));
  attrib(7, offsetof(Instance, normal1));
  attrib(8, offsetof(Instance, normal2));
  attrib(9, offsetof(Instance, color));
  // The indices are 16 bits wide, so a mesh can have at most 65536 vertices.
  gl::DrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.shapesDrawn += static_cast<int>(count);
}

// Picks the shapes of one pass, uploads them and draws them. Blending, depth writes and culling
// are set by DrawCamera beforehand.
void SceneRenderer::DrawShapes(const ViewSetup& view, const SceneContent& content, Pass pass,
                               RenderStats& stats) {
  const bool transparent = pass == Pass::SeeThrough;
  for (auto& b : buckets_) b.clear();
  for (int m = 0; m < kMeshCount; ++m) {
    const auto mesh = static_cast<Mesh>(m);
    for (const Shape& s : content.shapes[static_cast<size_t>(m)]) {
      // Alpha 1 goes to the solid or flat pass, anything between 0 and 1 to the see-through pass,
      // and 0 is not drawn. A flat shape with alpha 0.5 is therefore drawn once, as see-through.
      if ((s.color.a < 1.f) != transparent || s.color.a <= 0.f || !view.frustum.Sees(s.center, s.radius))
        continue;
      if (!transparent && s.flat != (pass == Pass::Flat)) continue;
      if (view.TooSmall(s.center, s.radius)) continue;
      const int level = DetailLevel(mesh, s, view.eye, view.pixelAtUnit, view.orthographic);
      Instance i;
      i.model = DetailFrame(mesh, level, s.model);
      // Keeps normals at right angles to a surface that is scaled unevenly. Scaled by 2 along x,
      // the direction (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0),
      // whose dot product is still 0. The fragment shader restores the length.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(i.model)));
      i.normal0 = glm::vec4(normal[0], s.emissive ? 1.f : 0.f);
      i.normal1 = glm::vec4(normal[1], 0.f);
      i.normal2 = glm::vec4(normal[2], 0.f);
      i.color = {s.color.r, s.color.g, s.color.b, s.color.a};
      buckets_[DetailSlot(m, level)].push_back(i);
    }
  }
  GatherBuckets();
  if (instances_.empty()) return;
  UploadInstances();

  gl::UseProgram(meshProgram_.id);
  gl::UniformMatrix4fv(meshProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
  // Without a shadow map for this camera the matrix may be from an earlier one; the shadowOn in
  // view.light says whether it counts.
  gl::UniformMatrix4fv(meshProgram_.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  SetShapeShading(meshShading_, view.light);

  // Planes carry a face each way, so culling shows the right one from either side; see-through
  // shapes are drawn without culling, their far side behind their near one.
  for (size_t k = 0; k < ranges_.size(); ++k) {
    const bool plane = static_cast<Mesh>(k / kDetailLevels) == Mesh::Plane;
    if (transparent && plane) gl::Enable(GL_CULL_FACE);
    DrawInstanced(k, ranges_[k].first, ranges_[k].second, stats);
    if (transparent && plane) gl::Disable(GL_CULL_FACE);
  }
  gl::BindTexture(GL_TEXTURE_2D, 0);
}

void SceneRenderer::DrawModels(const ViewSetup& view, RenderStats& stats) {
  ModelPass::View v;
  v.viewProj = view.viewProj;
  v.shadowMatrix = shadowMatrix_;
  v.pixelAtUnit = view.pixelAtUnit;
  v.orthographic = view.orthographic;
  v.light = view.light;
  models_->Draw(v, stats.drawCalls);
}

// Turns each guide line into ribbons that face the camera, all collected into one draw. The
// corners depend on the eye, so they are worked out anew for every camera.
void SceneRenderer::DrawLines(const ViewSetup& view, const SceneContent& content, RenderStats& stats) {
  lineVertices_.clear();
  auto vertex = [this](const Vec3& p, const Color& c, float v) { AddLineVertex(p, c, {0.f, v}); };
  for (const ScenePolyline& line : content.worldLines) {
    // Written as s + 1 < size because size() - 1 would wrap round for a line without points.
    for (size_t s = 0; s + 1 < line.points.size(); ++s) {
      const Vec3 a = line.points[s], b = line.points[s + 1];
      const Vec3 along = b - a;
      // Too short to give a direction for the ribbon's side.
      if (glm::length(along) < 1e-4f) continue;
      Vec3 prevL{}, prevR{};
      // 25 cross-sections make 24 pieces; the first only sets the edge that the next one joins on
      // to.
      for (int k = 0; k <= kLinePieces; ++k) {
        const Vec3 p = a + along * (static_cast<float>(k) / kLinePieces);
        // An orthographic camera looks along one direction everywhere, which is right x up; a
        // perspective one looks from the eye to the point.
        const Vec3 toPoint = view.orthographic ? glm::cross(view.right, view.up) : p - view.eye;
        const float dist = glm::length(toPoint);
        const Vec3 look = toPoint / std::max(dist, 1e-4f);
        Vec3 side = glm::cross(along, look);
        // The line runs straight along the view here and the cross product vanishes, so the
        // camera's right stands in before normalizing.
        if (glm::length(side) < 1e-6f) side = view.right;
        side = glm::normalize(side);
        const float pixel = view.PixelAt(dist);
        const float half = std::clamp(line.width * 0.5f, kLineMinPixels * 0.5f * pixel * view.uiScale,
                                      kLineMaxPixels * 0.5f * pixel * view.uiScale);
        // Drawn a little towards the camera, so a line lying on the ground is not lost in it.
        const Vec3 lifted =
            view.orthographic ? p : p - look * std::min(std::max(0.5f, dist * 0.03f), dist * 0.5f);
        // The lift is 3 units at distance 100, 0.5 at 10 and 0.3 at 0.6; the cap at half the
        // distance keeps the ribbon from reaching the eye.
        const Vec3 l = lifted - side * half, r = lifted + side * half;
        if (k > 0) {
          vertex(prevL, line.color, -1.f), vertex(prevR, line.color, 1.f), vertex(r, line.color, 1.f);
          vertex(prevL, line.color, -1.f), vertex(r, line.color, 1.f), vertex(l, line.color, -1.f);
        }
        prevL = l;
        prevR = r;
      }
    }
  }
  DrawLineVertices(view, 0.f, stats);
}

// Draws a square facing the camera for each light whose range is in view. The blending set by
// DrawCamera adds them to the picture.
void SceneRenderer::DrawGlows(const ViewSetup& view, const SceneContent& content, RenderStats& stats) {
  lineVertices_.clear();
  for (const PointLight& light : content.lights) {
    const Vec3 to = light.position - view.eye;
    const float dist = glm::length(to);
    if (!view.frustum.Sees(light.position, light.range)) continue;
    const float pixel = view.PixelAt(dist);
    // A range of 10 gives a half size of 1.2, but never less than 8 pixels, so distant lights stay
    // visible.
    const float size = std::max(light.range * 0.12f, 8.f * pixel);
    // Out of the surface it sits on, towards the camera, so half of it is not buried.
    const Vec3 c = view.orthographic
                       ? light.position
                       : light.position - to / std::max(dist, 1e-4f) * std::min(size, dist * 0.5f);
    const Vec3 r = view.right * size, u = view.up * size;
    // The light's colour already includes its intensity and may exceed 1; it is cut off here for
    // the glow only.
    const Color col{std::min(light.color.r, 1.f), std::min(light.color.g, 1.f), std::min(light.color.b, 1.f),
                    1.f};
    const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
    // The shader's alpha reaches 0 at a distance of 1 from the centre, so the square's corners
    // vanish and a round glow remains.
    const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k : {0, 1, 2, 0, 2, 3}) AddLineVertex(corners[k], col, uv[k]);
  }
  DrawLineVertices(view, 1.f, stats);
}

void SceneRenderer::AddLineVertex(const Vec3& p, const Color& c, Vec2 uv) {
  lineVertices_.insert(lineVertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

// Draws whatever lineVertices_ holds in one call; glow chooses between the ribbon's faded edges
// (0) and the round falloff (1). With an empty list GL is not touched.
void SceneRenderer::DrawLineVertices(const ViewSetup& view, float glow, RenderStats& stats) {
  if (lineVertices_.empty()) return;
  gl::UseProgram(lineProgram_.id);
  gl::UniformMatrix4fv(lineProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
  gl::Uniform3fv(lineProgram_.Uniform("uCameraPos"), 1, glm::value_ptr(view.eye));
  gl::Uniform3fv(lineProgram_.Uniform("uFogColor"), 1, glm::value_ptr(kHorizon));
  gl::Uniform1f(lineProgram_.Uniform("uFogDensity"), view.fogDensity);
  gl::Uniform1f(lineProgram_.Uniform("uGlow"), glow);
  gl::BindVertexArray(lineVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  gl::UploadBuffer(GL_ARRAY_BUFFER, lineVertices_.size() * sizeof(float), lineVertices_.data(),
                   GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices_.size() / 9));
  ++stats.drawCalls;
}

}  // namespace engine::render_backend
