/*
 * Turns a frame of Dear ImGui draw lists into GL draws with one small shader program. The
 * constructor records the vertex layout and both buffers in a vertex array, which each Draw binds
 * again before refilling them. Draw joins all the lists into one vertex and one index buffer, sets
 * up a pixel projection with blending and scissoring, then walks the lists a second time in the
 * same order to issue the draws. The constructor, Draw and destructor all need the GL context
 * current.
 */
#include "engine/render/backend/InterfacePass.h"

#include <imgui.h>

#include <cstdint>

#include "engine/render/backend/ShaderProgram.h"

namespace engine::render_backend {
namespace {

const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

InterfacePass::InterfacePass(bool gles) {
  program_ = BuildProgram(gles, kVertex, kFragment);
  projectionAt_ = gl::GetUniformLocation(program_, "uProjection");
  textureAt_ = gl::GetUniformLocation(program_, "uTexture");
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vertices_);
  gl::GenBuffers(1, &indices_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vertices_);
  // The vertex array remembers this element buffer, so Draw gets it back by binding the vertex
  // array alone. Unbinding the buffer while the vertex array is still bound would lose it.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  gl::EnableVertexAttribArray(0);
  gl::EnableVertexAttribArray(1);
  gl::EnableVertexAttribArray(2);
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(offsetof(ImDrawVert, pos)));
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(offsetof(ImDrawVert, uv)));
  // The colour is four packed bytes; normalizing hands the shader 0 to 1, so a byte of 255 arrives
  // as 1.0.
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          offset(offsetof(ImDrawVert, col)));
  gl::BindVertexArray(0);
}

InterfacePass::~InterfacePass() {
  gl::DeleteTextures(1, &fontTexture_);
  gl::DeleteBuffers(1, &vertices_);
  gl::DeleteBuffers(1, &indices_);
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteProgram(program_);
}

void InterfacePass::PrepareFonts(ImFontAtlas& fonts) {
  // A texture id already set means the atlas is uploaded, so calling this every frame costs
  // nothing.
  if (fonts.TexID != ImTextureID{}) return;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
  // The texture name is made once and filled again after a rebuild, so no old texture is left
  // behind.
  if (fontTexture_ == 0) gl::GenTextures(1, &fontTexture_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
}

int InterfacePass::Draw(const ImDrawData& data, ImFontAtlas& fonts) {
  // Comes before the early return, so the atlas gets its texture even in a frame that draws
  // nothing.
  PrepareFonts(fonts);
  // An empty display area would also make the projection below divide by zero.
  if (data.TotalVtxCount == 0 || data.DisplaySize.x <= 0.f || data.DisplaySize.y <= 0.f) return 0;

  // One buffer for all lists: their indices move past the vertices of the lists before them.
  indexData_.clear();
  // Must be bound before the index upload, because the element buffer binding belongs to the
  // vertex array.
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vertices_);
  // Room for all the lists is reserved at once; each list then fills its own stretch.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.TotalVtxCount * sizeof(ImDrawVert)), nullptr,
                 GL_STREAM_DRAW);
  size_t vertexBase = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    gl::UploadBufferPart(GL_ARRAY_BUFFER, vertexBase * sizeof(ImDrawVert),
                         static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert), list.VtxBuffer.Data);
    // If the first list has 4 vertices, index 2 of the second list becomes 6. The sums are kept in
    // 32 bits, since they can outgrow the type of a single list's indices.
    for (const ImDrawIdx index : list.IdxBuffer)
      indexData_.push_back(static_cast<uint32_t>(vertexBase + index));
    vertexBase += static_cast<size_t>(list.VtxBuffer.Size);
  }
  gl::UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indexData_.size() * sizeof(uint32_t), indexData_.data(),
                   GL_STREAM_DRAW);

  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column by column, as GL expects. It maps l to -1 and r to 1, and t to 1 and b to -1, so y runs
  // downwards as in the interface. With l = 0 and r = 800, x = 200 lands at -0.5.
  const float projection[16] = {2.f / (r - l), 0.f, 0.f, 0.f,  0.f, 2.f / (t - b),     0.f,
                                0.f,           0.f, 0.f, -1.f, 0.f, (r + l) / (l - r), (t + b) / (b - t),
                                0.f,           1.f};
  const auto width = static_cast<GLsizei>(data.DisplaySize.x),
             height = static_cast<GLsizei>(data.DisplaySize.y);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
  gl::Enable(GL_BLEND);
  // Alpha has its own source factor of one, so the framebuffer's alpha builds up coverage instead
  // of being multiplied by the source alpha twice.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_SCISSOR_TEST);
  gl::UseProgram(program_);
  gl::UniformMatrix4fv(projectionAt_, 1, GL_FALSE, projection);
  gl::Uniform1i(textureAt_, 0);
  gl::ActiveTexture(GL_TEXTURE0);

  int calls = 0;
  size_t indexBase = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Clip rectangles share the vertices' coordinates; taking off the display position makes
      // them framebuffer pixels. Those left with no area are skipped.
      const ImVec4 clip{cmd.ClipRect.x - l, cmd.ClipRect.y - t, cmd.ClipRect.z - l, cmd.ClipRect.w - t};
      if (cmd.ElemCount == 0 || clip.z <= clip.x || clip.w <= clip.y) continue;
      // GL measures the scissor from the bottom edge, so y is flipped: in a height of 600, a clip
      // from 100 to 150 starts at 450 and is 50 high.
      gl::Scissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(height) - clip.w),
                  static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
      gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // IdxOffset counts from the start of its own list, so the indices of the earlier lists are
      // added, and the sum is turned into bytes.
      gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>((indexBase + cmd.IdxOffset) * sizeof(uint32_t)));
      ++calls;
    }
    // Moves on by the whole list, whatever commands were skipped, to stay in step with the joined
    // index buffer.
    indexBase += static_cast<size_t>(list.IdxBuffer.Size);
  }
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::BindVertexArray(0);
  gl::UseProgram(0);
  return calls;
}

}  // namespace engine::render_backend
