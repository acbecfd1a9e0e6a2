// Every asset, template and scene under assets/ loads: known types and fields, references
// that resolve, bindings to real operations. A failure names the file and the entry.
#include <gtest/gtest.h>

#include "engine/assets/ObjectLoader.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/TestRuntime.h"

namespace {

TEST(Content, EveryAssetTemplateAndSceneLoads) {
  testing_support::TestRuntime t;
  engine::Resources& res = t.engine().resources();
  const auto paths = res.AllContentPaths();
  ASSERT_FALSE(paths.empty());
  std::set<std::string> scenes;
  for (int i = 0; i < res.SceneCount(); ++i) scenes.insert(res.ScenePath(i));
  int loaded = 0;
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    try {
      if (scenes.count(path) != 0) continue;  // built below, by build index
      if (const engine::Template* tmpl = res.LoadTemplate(path)) {
        ASSERT_NE(engine::ObjectLoader::Build(*tmpl, t.rt().types(), res), nullptr);
      } else {
        ASSERT_NE(res.Load(path), nullptr) << "neither an asset nor a template";
      }
      ++loaded;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  for (int i = 0; i < res.SceneCount(); ++i) {
    SCOPED_TRACE(res.ScenePath(i));
    try {
      EXPECT_FALSE(engine::ObjectLoader::BuildScene(res.LoadSceneData(i), t.rt().types(), res).empty());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_GE(loaded, 24);  // the eight planes' three resources at least
  EXPECT_GE(res.SceneCount(), 3);
}

TEST(Content, EverySceneRunsItsFirstFramesWithoutErrors) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    testing_support::TestRuntime t;
    // The menu always runs before a flight; a flight needs a plane and a city chosen there.
    t.engine().settings().SetString("SelectedPlane", "Wrenlet");
    t.engine().settings().SetString("OriginCity", "Alderport");
    t.rt().LoadSceneNow(i);
    t.Frames(3);
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u)
        << (t.log().Texts(engine::LogLevel::Error).empty() ? "" : t.log().Texts(engine::LogLevel::Error)[0]);
  }
}

}  // namespace
