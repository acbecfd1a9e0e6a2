#pragma once
// Content under assets/, loaded by resource path without the extension:
// "Properties/Skylark-Engine" is assets/Properties/Skylark-Engine.json. A file holds one of
//   {"type": "PlaneParameters", "fields": {...}}   an asset record
//   {"template": {node}}                           a template of objects
//   {"scene": {"objects": [nodes]}}                a scene, listed by build index in
//                                                  scenes/BuildSettings
// Everything is parsed and checked against the type registry once, then cached.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/runtime/Asset.h"
#include "engine/runtime/ContentLookup.h"

namespace engine {

class TypeRegistry;

class Resources : public ContentLookup {
 public:
  Resources(std::filesystem::path root, TypeRegistry& types);
  ~Resources() override;

  const std::filesystem::path& root() const { return root_; }

  // The asset at path, or nullptr when there is none (or the file holds something else).
  std::shared_ptr<const Asset> Load(std::string_view path);
  template <class T>
  std::shared_ptr<const T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<const T>(Load(path));
  }
  // Every asset of type T in a folder and its subfolders, in path order.
  template <class T>
  std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> out;
    for (const auto& a : LoadAllAssets(folder))
      if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(std::move(t));
    return out;
  }
  std::vector<std::shared_ptr<const Asset>> LoadAllAssets(std::string_view folder);
  std::shared_ptr<const Asset> LoadAsset(std::string_view path) override { return Load(path); }

  // The template at path, or nullptr when there is none.
  const Template* LoadTemplate(std::string_view path) override;
  const Template& RequireTemplate(std::string_view path);

  int SceneCount();
  const std::string& ScenePath(int buildIndex);  // throws ArgumentError for an unknown index
  const Template& LoadSceneData(int buildIndex);

  // Layer number of a layer name from config/layers; -1 when unknown.
  int LayerByName(std::string_view name);
  std::string LayerName(int layer);

  // Resource paths of every content file (config/ excluded), for the content check.
  std::vector<std::string> AllContentPaths() const;
  std::filesystem::path FileOf(std::string_view path) const;

 private:
  struct Entry;
  Entry* Fetch(std::string_view path);
  void LoadBuildSettings();
  void LoadLayers();

  std::filesystem::path root_;
  TypeRegistry& types_;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> cache_;
  std::vector<std::string> scenes_;
  bool buildSettingsLoaded_ = false;
  std::vector<std::string> layers_;
  bool layersLoaded_ = false;
  int loadDepth_ = 0;
};

}  // namespace engine
