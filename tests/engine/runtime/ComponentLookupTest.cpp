// Component lookups by type stay right when many types share the lookup's memory of which casts
// can succeed: derived types, shared bases, interfaces, and types the object lacks.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/runtime/GameObject.h"

namespace runtime_tests {
namespace {

struct Flying {
  virtual ~Flying() = default;
  virtual int Altitude() const = 0;
};
struct Numbered : engine::Component {
  virtual int Number() const = 0;
};
// More concrete types than the lookup remembers at once, so their slots clash.
template <int N>
struct Kind final : Numbered, Flying {
  int Number() const override { return N; }
  int Altitude() const override { return N * 100; }
};
template <int N>
struct Other final : engine::Component {};

constexpr int kKinds = 150;

template <int... N>
std::vector<std::shared_ptr<engine::GameObject>> MakeObjects(std::integer_sequence<int, N...>) {
  std::vector<std::shared_ptr<engine::GameObject>> objects;
  (
      [&] {
        auto o = engine::GameObject::MakeDetached("kind " + std::to_string(N));
        o->AddComponent<Other<N>>();
        o->AddComponent<Kind<N>>();
        objects.push_back(std::move(o));
      }(),
      ...);
  return objects;
}

// Every lookup that must succeed or fail, for every object; the number of wrong answers.
template <int... N>
int WrongLookups(const std::vector<std::shared_ptr<engine::GameObject>>& objects,
                 std::integer_sequence<int, N...>) {
  int wrong = 0;
  (
      [&] {
        const engine::GameObject& o = *objects[N];
        const Numbered* numbered = o.GetComponent<Numbered>();
        const Flying* flying = o.GetComponent<Flying>();
        wrong += numbered == nullptr || numbered->Number() != N;
        wrong += flying == nullptr || flying->Altitude() != N * 100;
        wrong += o.GetComponent<Kind<N>>() != numbered;
        wrong += o.GetComponent<Kind<(N + 1) % kKinds>>() != nullptr;
        wrong += o.GetComponent<Other<N>>() == nullptr;
        wrong += o.GetComponents<Numbered>().size() != 1;
        wrong += o.GetComponents<engine::Component>().size() != 2;
      }(),
      ...);
  return wrong;
}

TEST(ComponentLookup, ManyTypesAnswerRightFirstAndAgainAndOnAnotherThread) {
  const auto kinds = std::make_integer_sequence<int, kKinds>();
  const auto objects = MakeObjects(kinds);
  EXPECT_EQ(WrongLookups(objects, kinds), 0) << "first lookups";
  EXPECT_EQ(WrongLookups(objects, kinds), 0) << "remembered lookups";
  int wrongElsewhere = -1;
  std::thread([&] { wrongElsewhere = WrongLookups(objects, kinds); }).join();
  EXPECT_EQ(wrongElsewhere, 0) << "another thread";
}

}  // namespace
}  // namespace runtime_tests
