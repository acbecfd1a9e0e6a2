/*
 * Finds content files by resource path, parses them and keeps the result for later requests. The
 * public loaders go through Fetch, which returns the cached Entry or reads the file and fills one
 * as an asset, a template or a scene. Parsing a template or scene calls ObjectLoader, which asks
 * for the templates it places and so re-enters Fetch; loadDepth_ bounds that recursion. The scene
 * list and layer names are separate small files, read on first use. Malformed content throws
 * ContentError, while an absent file is an ordinary null result.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectLoader.h"
#include "engine/runtime/ContentJson.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/FieldCodec.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

// What one path turned out to hold: asset or tmpl is filled, or neither when there is no file.
// isScene tells a scene from a template, as both are stored in tmpl.
struct Resources::Entry {
  std::shared_ptr<const Asset> asset;
  std::unique_ptr<Template> tmpl;  // a template or a scene
  bool isScene = false;
  bool missing = false;
};

namespace {

constexpr std::string_view kBuildSettings = "scenes/BuildSettings";
constexpr std::string_view kLayers = "config/layers";

// The part after the last slash, used as an asset's name: "Properties/Skylark-Engine" gives
// "Skylark-Engine".
std::string Stem(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseContentJson(ss.str(), file.string());
}

}  // namespace

Resources::Resources(std::filesystem::path root, TypeRegistry& types)
    : root_(std::move(root)), types_(types) {}

// Defined here because destroying the cache needs the complete Entry, which the header only
// declares.
Resources::~Resources() = default;

std::filesystem::path Resources::FileOf(std::string_view path) const {
  return root_ / (std::string(path) + ".json");
}

// The returned pointer stays good as the cache grows, since entries are held by unique_ptr and
// none are removed. An entry is stored only after its file has been read completely, so a throw
// leaves nothing half-built behind and the next request reads the file again.
Resources::Entry* Resources::Fetch(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
  auto entry = std::make_unique<Entry>();
  const auto file = FileOf(path);
  std::error_code ec;
  // The error_code form answers false instead of throwing. The miss is cached too, so a file
  // created later under this path is not seen by this object.
  if (!std::filesystem::is_regular_file(file, ec)) {
    entry->missing = true;
  } else {
    // A template that places itself is not in the cache yet while it is being parsed, so each
    // placement would read it afresh without end. At the 33rd nested file this stops it.
    if (++loadDepth_ > 32) {
      // The guard below does not exist yet, so the count has to be taken back by hand before
      // throwing.
      --loadDepth_;
      throw ContentError(file.string() + ": templates nest too deep (a template that places itself?)");
    }
    // Lowers the count on leaving the block, by a throw as well; otherwise failed loads would use
    // up the allowance of later ones.
    struct DepthGuard {
      int& d;
      ~DepthGuard() { --d; }
    } guard{loadDepth_};
    const nlohmann::json doc = ReadJson(file);
    const std::string name = file.string();
    if (!doc.is_object()) throw ContentError(name + ": expected a JSON object");
    // The kinds are tried in this order, so a file with "type" is read as an asset even if it also
    // has "template" or "scene".
    if (doc.contains("type")) {
      const std::string typeName = doc["type"].is_string() ? doc["type"].get<std::string>() : "";
      const TypeInfo* type = types_.Find(typeName);
      if (type == nullptr || type->isComponent)
        throw ContentError(name + ": unknown asset type '" + typeName + "'");
      auto made = types_.Make(*type);
      // Being no component does not make a type an Asset; the cast settles it.
      auto asset = std::dynamic_pointer_cast<Asset>(made);
      if (!asset) throw ContentError(name + ": '" + typeName + "' is not an asset type");
      asset->SetName(Stem(path));
      LoadContext ctx(types_, *this, name);
      // An asset has no object tree around it, so object paths in its fields find nothing.
      ctx.findObject = [](std::string_view) -> GameObject* { return nullptr; };
      if (doc.contains("fields")) {
        if (!doc["fields"].is_object()) throw ContentError(name + ": \"fields\" must be an object");
        for (const auto& [fname, value] : doc["fields"].items()) {
          const FieldInfo* field = type->FindField(fname);
          if (field == nullptr) throw ContentError(name + ": " + typeName + " has no field '" + fname + "'");
          ctx.where = typeName + "." + fname;
          field->read(*asset, value, ctx);
        }
      }
      // Finishes the reads that fields put off, before the asset becomes const and shared through
      // the cache.
      ctx.RunDeferred();
      entry->asset = std::move(asset);
    } else if (doc.contains("template")) {
      auto t = std::make_unique<Template>();
      t->path = std::string(path);
      t->file = name;
      t->roots.push_back(ObjectLoader::ParseNode(doc["template"], "template", name, types_, *this));
      entry->tmpl = std::move(t);
    } else if (doc.contains("scene")) {
      const auto& scene = doc["scene"];
      if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(name + ": a scene needs an \"objects\" list");
      auto t = std::make_unique<Template>();
      t->path = std::string(path);
      t->file = name;
      for (size_t i = 0; i < scene["objects"].size(); ++i)
        t->roots.push_back(ObjectLoader::ParseNode(scene["objects"][i], "objects[" + std::to_string(i) + "]",
                                                   name, types_, *this));
      entry->tmpl = std::move(t);
      entry->isScene = true;
    } else {
      throw ContentError(name +
                         ": not an asset, template or scene (needs \"type\", \"template\" or \"scene\")");
    }
  }
  Entry* raw = entry.get();
  cache_.emplace(std::string(path), std::move(entry));
  return raw;
}

std::shared_ptr<const Asset> Resources::Load(std::string_view path) {
  Entry* e = Fetch(path);
  return e->asset;
}

// Templates and scenes in the folder are parsed as well, then left out because they yield no
// asset; a malformed file among them therefore still throws. A folder that does not exist gives an
// empty list.
std::vector<std::shared_ptr<const Asset>> Resources::LoadAllAssets(std::string_view folder) {
  std::vector<std::string> paths;
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  const auto dir = root_ / prefix;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir)) {
      if (!f.is_regular_file() || f.path().extension() != ".json") continue;
      auto rel = std::filesystem::relative(f.path(), root_).replace_extension("");
      paths.push_back(rel.generic_string());
    }
  }
  // Directory iteration has no specified order, so sorting is what makes the result the same on
  // each machine.
  std::sort(paths.begin(), paths.end());
  std::vector<std::shared_ptr<const Asset>> out;
  for (const auto& p : paths)
    if (auto a = Load(p)) out.push_back(std::move(a));
  return out;
}

const Template* Resources::LoadTemplate(std::string_view path) {
  Entry* e = Fetch(path);
  // A scene counts as no template, so a node cannot place a whole scene; an asset gives null
  // through its empty tmpl.
  return e->isScene ? nullptr : e->tmpl.get();
}

const Template& Resources::RequireTemplate(std::string_view path) {
  const Template* t = LoadTemplate(path);
  if (t == nullptr) throw ContentError("no template at resource path '" + std::string(path) + "'");
  return *t;
}

void Resources::LoadBuildSettings() {
  if (buildSettingsLoaded_) return;
  const auto file = FileOf(kBuildSettings);
  const nlohmann::json doc = ReadJson(file);
  if (!doc.contains("scenes") || !doc["scenes"].is_array())
    throw ContentError(file.string() + ": needs a \"scenes\" list");
  for (const auto& s : doc["scenes"]) scenes_.push_back(s.get<std::string>());
  buildSettingsLoaded_ = true;
}

int Resources::SceneCount() {
  LoadBuildSettings();
  return static_cast<int>(scenes_.size());
}

// The reference points into the stored scene list, which is filled once and then left alone.
const std::string& Resources::ScenePath(int buildIndex) {
  LoadBuildSettings();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size()))
    throw ArgumentError("no scene with build index " + std::to_string(buildIndex));
  return scenes_[static_cast<size_t>(buildIndex)];
}

const Template& Resources::LoadSceneData(int buildIndex) {
  const std::string& path = ScenePath(buildIndex);
  Entry* e = Fetch(path);
  if (!e->isScene)
    throw ContentError("build index " + std::to_string(buildIndex) + ": '" + path + "' is not a scene");
  return *e->tmpl;
}

void Resources::LoadLayers() {
  if (layersLoaded_) return;
  layersLoaded_ = true;
  // A name's position is its layer number: "Water" is 4 and "UI" is 5. A layers file replaces this
  // list as a whole and is not merged with it.
  layers_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  const auto file = FileOf(kLayers);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const nlohmann::json doc = ReadJson(file);
  if (!doc.contains("layers") || !doc["layers"].is_array())
    throw ContentError(file.string() + ": needs a \"layers\" list of 32 names or fewer");
  layers_.clear();
  for (const auto& l : doc["layers"]) layers_.push_back(l.get<std::string>());
}

int Resources::LayerByName(std::string_view name) {
  LoadLayers();
  // Unnamed layers are skipped so that an empty name matches none, and entries past number 31 are
  // ignored.
  for (size_t i = 0; i < layers_.size() && i < 32; ++i)
    if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Resources::LayerName(int layer) {
  LoadLayers();
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)] : "";
}

// Lists files by their extension without opening them, so malformed ones are included for the
// caller to find.
std::vector<std::string> Resources::AllContentPaths() const {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(root_, ec)) return out;
  for (const auto& f : std::filesystem::recursive_directory_iterator(root_)) {
    if (!f.is_regular_file() || f.path().extension() != ".json") continue;
    const auto rel = std::filesystem::relative(f.path(), root_).replace_extension("").generic_string();
    // The rfind with position 0 is a test for the prefix. These files are settings with none of
    // the three content kinds, and Fetch would refuse them.
    if (rel.rfind("config/", 0) == 0 || rel == kBuildSettings) continue;
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
