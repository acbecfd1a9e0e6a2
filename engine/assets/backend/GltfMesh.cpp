// glTF 2.0 through tinygltf: the file's JSON and its buffers, then every accessor checked
// against the buffer under it before a byte is read.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/ModelFile.h"

namespace engine {
namespace {

// Checks the size before making room for it, so an oversized file costs no memory. A file that
// cannot be opened shows up as a failed read. An empty file succeeds with no bytes.
bool ReadBounded(const std::filesystem::path& file, std::vector<unsigned char>& out, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  if (size > kModelMaxFileBytes) {
    error = file.string() + " is larger than " + std::to_string(kModelMaxFileBytes >> 20) + " MB";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

// The file callbacks tinygltf reads buffers with: bounded in size, never writing.
tinygltf::FsCallbacks BoundedFiles() {
  tinygltf::FsCallbacks fs{};
  fs.FileExists = [](const std::string& path, void*) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  // The path is used as it stands, without expanding a home directory or variables.
  fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
  fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    std::string e;
    if (ReadBounded(path, *out, e)) return true;
    // tinygltf gathers messages in one string, so this appends a line; ParseGltfMesh trims the
    // final line break.
    if (err) *err += e + "\n";
    return false;
  };
  fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are not written\n";
    return false;
  };
  return fs;
}

// Copies accessor data out of the parsed model once Span has checked it. It holds references to
// the model and to the caller's error string, so both must outlive it; Builder reports its own
// errors through Fail here as well.
class Reader {
 public:
  Reader(const tinygltf::Model& model, std::string& error) : m_(model), error_(error) {}

  // The bytes of accessor index, element by element: false (error set) unless every element
  // lies inside its buffer view and buffer.
  bool Span(int index, int type, std::initializer_list<int> components, const char* what,
            const uint8_t*& first, size_t& stride, size_t& count, int& component) {
    // The sign is tested first because glTF indices arrive as int, with -1 for an absent one, and
    // a negative value cast to size_t would become huge.
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
      return Fail(std::string(what) + " names accessor " + std::to_string(index) + ", which does not exist");
    const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
    const std::string name = std::string(what) + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) return Fail(name + " is sparse, which is not read");
    if (a.type != type) return Fail(name + " has the wrong element type");
    if (std::find(components.begin(), components.end(), a.componentType) == components.end())
      return Fail(name + " has the wrong component type");
    // The count is bounded before it is used to size a vector or to multiply the stride below.
    if (a.count > kModelMaxIndices) return Fail(name + " has too many elements");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
      return Fail(name + " has no buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
      return Fail(name + "'s buffer view names no buffer");
    const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
    // Written as a subtraction so that offset plus length cannot wrap round. With 100 bytes, an
    // offset of 90 and a length of 20, it compares 20 with the 10 left and refuses. The offset
    // test in front keeps the subtraction from going below zero.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
      return Fail(name + "'s buffer view reaches past its buffer");
    // Bytes in one element: three 4-byte floats make 12 for a position.
    const size_t size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                        static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    // A byteStride of 0 means the elements are packed, so they lie one element size apart. A
    // smaller stride would make elements overlap; the upper limit, with the bounded count, keeps
    // the product below small.
    stride = v.byteStride != 0 ? v.byteStride : size;
    if (stride < size || stride > 256) return Fail(name + " has a stride of " + std::to_string(stride));
    count = a.count;
    // The last element needs only its own size, not a full stride. Four positions of 12 bytes at
    // offset 24 with stride 16 need 24 + 48 + 12 = 84 bytes.
    const size_t need = count == 0 ? 0 : a.byteOffset + stride * (count - 1) + size;
    // The offset is tested on its own as well: with no elements need is 0 and says nothing about
    // it, and a huge offset could wrap the sum round to a small number.
    if (a.byteOffset > v.byteLength || need > v.byteLength)
      return Fail(name + " reaches past its buffer view");
    first = data.data() + v.byteOffset + a.byteOffset;
    component = a.componentType;
    return true;
  }

  // N is 2 or 3, as the accessor type is picked between VEC2 and VEC3. Only float components are
  // accepted; normalised integers are refused.
  template <int N>
  bool Floats(int index, const char* what, std::vector<std::array<float, N>>& out) {
    const uint8_t* p = nullptr;
    size_t stride = 0, count = 0;
    int component = 0;
    const int type = N == 2 ? TINYGLTF_TYPE_VEC2 : TINYGLTF_TYPE_VEC3;
    if (!Span(index, type, {TINYGLTF_COMPONENT_TYPE_FLOAT}, what, p, stride, count, component)) return false;
    out.resize(count);
    // memcpy because the file's offset and stride need not leave the bytes aligned for a float.
    for (size_t i = 0; i < count; ++i) std::memcpy(out[i].data(), p + i * stride, sizeof(float) * N);
    return true;
  }

  // Widens 8-bit and 16-bit indices to 32 bits, so the rest of the code deals with one index type.
  // Whether they name existing vertices is checked by Primitive, which knows the vertex count.
  bool Indices(int index, std::vector<uint32_t>& out) {
    const uint8_t* p = nullptr;
    size_t stride = 0, count = 0;
    int component = 0;
    if (!Span(index, TINYGLTF_TYPE_SCALAR,
              {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
              "indices", p, stride, count, component))
      return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = p + i * stride;
      if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        out[i] = *e;
      } else if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        uint16_t v = 0;
        std::memcpy(&v, e, sizeof v);
        out[i] = v;
      } else {
        std::memcpy(&out[i], e, sizeof(uint32_t));
      }
    }
    return true;
  }

  // Returns false so that a check can record its reason and leave in one statement.
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

 private:
  const tinygltf::Model& m_;
  std::string& error_;
};

// Collects primitives into one ModelMesh. Mesh and Node append geometry in glTF's own frame, then
// Finish runs once to complete normals, mirror and measure. The output must start empty, because
// needsNormal_ runs parallel to its vertices from the first one. The model, folder, output and
// error string are held by reference and must outlive the builder.
class Builder {
 public:
  Builder(const tinygltf::Model& model, const std::filesystem::path& folder, ModelMesh& out,
          std::string& error)
      : m_(model), folder_(folder), out_(out), reader_(model, error) {}

  bool Mesh(int index, const Mat4& placement) {
    if (index < 0 || static_cast<size_t>(index) >= m_.meshes.size())
      return reader_.Fail("a node names mesh " + std::to_string(index) + ", which does not exist");
    for (const tinygltf::Primitive& p : m_.meshes[static_cast<size_t>(index)].primitives)
      if (!Primitive(p, placement)) return false;
    return true;
  }

  // Walks a node and its children depth first, each child starting from its parent's accumulated
  // placement. Nodes without a mesh still pass their transform down.
  bool Node(int index, const Mat4& parent, int depth) {
    if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size())
      return reader_.Fail("node " + std::to_string(index) + " does not exist");
    // A node that is its own descendant would recurse for ever; the depth limit ends that.
    if (depth > kModelMaxNodeDepth)
      return reader_.Fail("nodes nest deeper than " + std::to_string(kModelMaxNodeDepth) + " (a loop?)");
    // Depth alone does not bound the work: if each node listed the next one twice, the visits
    // would double per level and reach billions at 32 levels. The 4097th visit is refused.
    if (++visits_ > kMaxVisits) return reader_.Fail("too many node placements");
    const tinygltf::Node& n = m_.nodes[static_cast<size_t>(index)];
    // Parent on the left, so a point goes through the node's own transform first and then through
    // its ancestors'.
    const Mat4 placement = parent * Local(n);
    if (n.mesh >= 0 && !Mesh(n.mesh, placement)) return false;
    for (int child : n.children)
      if (!Node(child, placement, depth + 1)) return false;
    return true;
  }

  // Call once, after the last primitive: a second call would mirror the model back.
  bool Finish() {
    if (out_.vertices.empty()) return reader_.Fail("no triangles");
    // Must come before the mirroring. The indices keep their order, and a cross product taken from
    // mirrored points would come out facing inwards.
    FaceNormals();
    for (auto& v : out_.vertices) {
      // A point at (2, 1, 3) becomes (-2, 1, 3); the normal is mirrored the same way to stay with
      // its surface.
      v.position.x = -v.position.x;
      v.normal.x = -v.normal.x;
      const float len = glm::length(v.normal);
      // The length is restored here for supplied and summed normals alike. One that is practically
      // zero, as on a vertex used only by triangles without area, becomes straight up instead of
      // dividing by zero.
      v.normal = len > 1e-8f ? v.normal / len : Vec3{0.f, 1.f, 0.f};
    }
    // Starts from a real vertex, not from zero, so that a model standing away from the origin does
    // not get bounds stretched to it. Taken after mirroring, so the bounds are in the game's
    // frame.
    out_.boundsMin = out_.boundsMax = out_.vertices[0].position;
    for (const auto& v : out_.vertices) {
      out_.boundsMin = glm::min(out_.boundsMin, v.position);
      out_.boundsMax = glm::max(out_.boundsMax, v.position);
    }
    return true;
  }

 private:
  static constexpr int kMaxVisits = 4096;

  // A node's transform relative to its parent. A full matrix is used alone; otherwise translation,
  // rotation and scale are combined, with absent ones left as identity.
  static Mat4 Local(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      std::array<float, 16> m{};
      for (size_t i = 0; i < 16; ++i) m[i] = static_cast<float>(n.matrix[i]);
      // No transpose is needed: glTF stores matrices by columns, and make_mat4 reads them that
      // way.
      return glm::make_mat4(m.data());
    }
    Mat4 m(1.f);
    // Multiplying in the order translation, rotation, scale means a point is scaled first and
    // moved last, as glTF defines it.
    if (n.translation.size() == 3)
      m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                 static_cast<float>(n.translation[2])));
    if (n.rotation.size() == 4) {
      // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence element
      // 3 in front: no rotation is [0, 0, 0, 1] in the file.
      const glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
      // Normalised because a quaternion of another length would bring scaling or skew into the
      // matrix.
      m = m * glm::mat4_cast(glm::normalize(q));
    }
    if (n.scale.size() == 3)
      m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                             static_cast<float>(n.scale[2])));
    return m;
  }

  // Appends one primitive, placed, to the output. Its data is read and checked in local vectors
  // first, so vertices are added only when the whole primitive has passed.
  bool Primitive(const tinygltf::Primitive& p, const Mat4& placement) {
    // A mode of -1 means it was left unset, and glTF's default is triangles. Strips, fans, lines
    // and points are refused.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
      return reader_.Fail("a primitive is not triangles");
    const auto attribute = [&](const char* name) {
      const auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> uvs;
    if (attribute("POSITION") < 0) return reader_.Fail("a primitive has no POSITION");
    if (!reader_.Floats<3>(attribute("POSITION"), "POSITION", positions)) return false;
    if (attribute("NORMAL") >= 0 && !reader_.Floats<3>(attribute("NORMAL"), "NORMAL", normals)) return false;
    if (attribute("TEXCOORD_0") >= 0 && !reader_.Floats<2>(attribute("TEXCOORD_0"), "TEXCOORD_0", uvs))
      return false;
    // Attributes are matched by position in their lists, so each one present must have an entry
    // for each vertex. An empty list stands for an absent attribute.
    if ((!normals.empty() && normals.size() != positions.size()) ||
        (!uvs.empty() && uvs.size() != positions.size()))
      return reader_.Fail("a primitive's attributes differ in count");
    std::vector<uint32_t> indices;
    if (p.indices >= 0) {
      if (!reader_.Indices(p.indices, indices)) return false;
    } else {
      // Without indices the vertices are used in order, three to a triangle, so 6 vertices give
      // the indices 0 to 5 and two triangles.
      indices.resize(positions.size());
      for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    }
    if (indices.size() % 3 != 0) return reader_.Fail("a primitive's index count is not a multiple of 3");
    // Checked against this primitive's own vertices, before base is added: afterwards a bad index
    // could land in another primitive and go unnoticed. FaceNormals uses the indices without
    // checking again.
    for (uint32_t i : indices)
      if (i >= positions.size())
        return reader_.Fail("index " + std::to_string(i) + " is out of range (" +
                            std::to_string(positions.size()) + " vertices)");
    // The limits apply to the whole output, so a mesh placed by several nodes counts once per
    // placement. They also keep base + i well inside 32 bits.
    if (out_.vertices.size() + positions.size() > kModelMaxVertices ||
        out_.indices.size() + indices.size() > kModelMaxIndices)
      return reader_.Fail("too many vertices or indices");
    // One colour and one image serve the whole mesh, so only the first primitive reached has its
    // material read; materials of later ones are not even checked.
    if (first_ && !Material(p.material)) return false;
    first_ = false;

    // Normals need the inverse transpose to stay perpendicular under uneven scale. Scaling x by 2
    // turns the normal (1, 1, 0) into (0.5, 1, 0), where the plain matrix would give (2, 1, 0) and
    // tilt it off the surface. Translation is dropped with the fourth column.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // Indices in the file count from the primitive's own first vertex. After a primitive of 24
    // vertices, index 0 of the next one has to become 24.
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    for (size_t i = 0; i < positions.size(); ++i) {
      ModelMesh::Vertex v;
      v.position = Vec3(placement * glm::vec4(positions[i][0], positions[i][1], positions[i][2], 1.f));
      // A missing normal starts at zero because FaceNormals adds to it.
      v.normal =
          normals.empty() ? Vec3(0.f) : normalMatrix * Vec3(normals[i][0], normals[i][1], normals[i][2]);
      v.uv = uvs.empty() ? Vec2(0.f) : Vec2(uvs[i][0], uvs[i][1]);
      out_.vertices.push_back(v);
    }
    // resize gives the flag only to the vertices just added and leaves earlier ones as they are,
    // so it has to follow the loop above.
    needsNormal_.resize(out_.vertices.size(), normals.empty());
    for (uint32_t i : indices) out_.indices.push_back(base + i);
    return true;
  }

  // Follows the chain from material to texture to image and checks the index at each link. No
  // material, or one without a texture, is valid and leaves the output's white colour or empty
  // image path in place.
  bool Material(int index) {
    if (index < 0) return true;
    if (static_cast<size_t>(index) >= m_.materials.size())
      return reader_.Fail("material " + std::to_string(index) + " does not exist");
    const auto& pbr = m_.materials[static_cast<size_t>(index)].pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      out_.baseColor = {
          static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
          static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    const int texture = pbr.baseColorTexture.index;
    if (texture < 0) return true;
    if (static_cast<size_t>(texture) >= m_.textures.size())
      return reader_.Fail("texture " + std::to_string(texture) + " does not exist");
    const int source = m_.textures[static_cast<size_t>(texture)].source;
    if (source < 0 || static_cast<size_t>(source) >= m_.images.size())
      return reader_.Fail("texture " + std::to_string(texture) + " names no image");
    const std::string& uri = m_.images[static_cast<size_t>(source)].uri;
    // An empty uri means the picture sits in a buffer, and "data:" means it is written into the
    // text. The mesh can only carry a file path, so both are refused.
    if (uri.empty() || uri.rfind("data:", 0) == 0)
      return reader_.Fail("image " + std::to_string(source) + " is not an image file next to the model");
    // Only the path is put together here; the image itself is not opened.
    out_.baseColorImage = folder_ / uri;
    return true;
  }

  // Normals for primitives that came without: each vertex gets the sum of its faces'.
  void FaceNormals() {
    for (size_t t = 0; t + 2 < out_.indices.size(); t += 3) {
      const uint32_t ids[3] = {out_.indices[t], out_.indices[t + 1], out_.indices[t + 2]};
      const Vec3 a = out_.vertices[ids[0]].position, b = out_.vertices[ids[1]].position,
                 c = out_.vertices[ids[2]].position;
      // Left unnormalised on purpose of the sum: the cross product's length is twice the
      // triangle's area, so larger faces pull a shared vertex's normal further towards their own.
      const Vec3 n = glm::cross(b - a, c - a);
      for (uint32_t id : ids)
        if (needsNormal_[id]) out_.vertices[id].normal += n;
    }
  }

  const tinygltf::Model& m_;
  const std::filesystem::path& folder_;
  ModelMesh& out_;
  Reader reader_;
  int visits_ = 0;
  bool first_ = true;
  std::vector<bool> needsNormal_;  // per vertex: its primitive had no NORMAL
};

// Chooses what goes into the mesh. A named node contributes its own mesh without its transform,
// and its children are not included; with no name the chosen scene is walked from its roots.
bool Build(const tinygltf::Model& model, const std::filesystem::path& folder, std::string_view node,
           ModelMesh& out, std::string& error) {
  Builder builder(model, folder, out, error);
  if (!node.empty()) {
    // Names need not be unique in glTF; the first match in file order is taken.
    const auto it = std::find_if(model.nodes.begin(), model.nodes.end(),
                                 [&](const tinygltf::Node& n) { return n.name == node; });
    if (it == model.nodes.end()) {
      error = "no node named '" + std::string(node) + "'";
      return false;
    }
    if (it->mesh < 0) {
      error = "node '" + std::string(node) + "' has no mesh";
      return false;
    }
    return builder.Mesh(it->mesh, Mat4(1.f)) && builder.Finish();
  }
  if (model.scenes.empty()) {
    error = "no scene";
    return false;
  }
  // A file that names no default scene has -1 here, and its first scene is used.
  const size_t scene = model.defaultScene >= 0 ? static_cast<size_t>(model.defaultScene) : 0;
  if (scene >= model.scenes.size()) {
    error = "the default scene does not exist";
    return false;
  }
  for (int root : model.scenes[scene].nodes)
    if (!builder.Node(root, Mat4(1.f), 0)) return false;
  return builder.Finish();
}

}  // namespace

// On success out holds the finished mesh; on failure it is empty and error holds the reason. On
// success error is left untouched.
bool ParseGltfMesh(std::string_view text, const std::filesystem::path& folder, std::string_view node,
                   ModelMesh& out, std::string& error) {
  out = ModelMesh{};
  if (text.size() > kModelMaxFileBytes) {
    error = "the model is larger than " + std::to_string(kModelMaxFileBytes >> 20) + " MB";
    return false;
  }
  tinygltf::TinyGLTF loader;
  // Set before loading, so that buffer files the model refers to are read through the same size
  // limit as the model itself. They are looked up relative to folder.
  loader.SetFsCallbacks(BoundedFiles());
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.data(), static_cast<unsigned int>(text.size()),
                                  folder.string())) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    error = err.empty() ? "not a glTF 2.0 file" : err;
    return false;
  }
  if (!Build(model, folder, node, out, error)) {
    // A failure may come after some primitives were appended; clearing keeps a partial mesh from
    // reaching the caller.
    out = ModelMesh{};
    return false;
  }
  return true;
}

// Puts the file name into each message once: ReadBounded already includes it, while reasons from
// ParseGltfMesh speak only of the content and get it added here.
bool LoadGltfMesh(const std::filesystem::path& file, std::string_view node, ModelMesh& out,
                  std::string& error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!ReadBounded(file, bytes, why)) {
    out = ModelMesh{};
    error = why;
    return false;
  }
  // A view into bytes without a copy, so bytes has to stay alive and unchanged through the parse.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ParseGltfMesh(text, file.parent_path(), node, out, why)) return true;
  error = file.string() + ": " + why;
  return false;
}

}  // namespace engine
