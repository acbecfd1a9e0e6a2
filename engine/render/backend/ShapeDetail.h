#pragma once
// How finely a shape is drawn: the round kinds (sphere, cylinder, cone) come in a few levels
// of detail, and a shape gets the coarsest whose outline lies within half a pixel of the
// finest mesh's at its size on screen. A lamp a few pixels across then costs a tenth of the
// vertices it would at full detail, and looks the same. A box whose thinnest side is under
// half a pixel (a marking far off) is drawn as a slab: its two broad faces without the sides.
#include <array>

#include "engine/render/backend/Primitives.h"
#include "engine/render/backend/SceneContent.h"

namespace engine::render_backend {

// Segments round a round mesh at each level, coarsest first; each divides the finest, so a
// coarser outline's corners lie on the finest one. A sphere has half as many rings.
inline constexpr std::array<int, 3> kRoundSegments = {8, 12, kFinestSegments};
inline constexpr int kDetailLevels = static_cast<int>(kRoundSegments.size());
inline constexpr float kOutlinePixels = 0.5f;  // how far inside the finest outline a coarser may fall

// How many levels a kind of mesh has: the round ones one for each of kRoundSegments, boxes
// two (the slab, then the whole box), planes one.
int DetailLevels(Mesh mesh);
// The mesh of a kind at a level.
MeshData MakeDetailMesh(Mesh mesh, int level);
// The frame to draw a shape at a level with: a box's slab is turned (a cyclic swap of axes,
// which keeps the faces' winding) so the slab's y runs along the box's thinnest side.
Mat4 DetailFrame(Mesh mesh, int level, const Mat4& model);
// The coarsest level whose outline stays within kOutlinePixels of the finest's for a round
// section this many pixels in radius on screen.
int RoundDetail(float radiusPixels);
// The level to draw a shape of this kind at, seen from eye where a pixel one unit away is
// pixelAtUnit wide (or pixelAtUnit anywhere, for an orthographic view). Its round section
// is measured at its bounding sphere's nearest point, so a long mast is judged by its near end;
// a box's thinnest side likewise.
int DetailLevel(Mesh mesh, const Shape& shape, const Vec3& eye, float pixelAtUnit, bool orthographic);

}  // namespace engine::render_backend
