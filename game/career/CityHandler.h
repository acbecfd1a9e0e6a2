#pragma once
// The registry of the world's cities, name to City, filled once when the flight scene is
// created; and the goal rings that fast travel puts up at a destination.
//
// Every other part of the career finds a city here by name. A name that is not registered is
// an error (engine::ArgumentError naming the city) in the operation that asked. Two cities
// with the same name are a content error: filling stops at the second one, which is thrown
// out of Awake (the runtime logs it), and the cities after it stay unregistered.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "game/career/City.h"
#include "game/career/CityParameters.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CityRegistry {
 public:
  // Registers city under name; a name already registered throws and adds nothing.
  void Add(const std::string& name, City& city);
  // The city registered under name; throws for a name that is not.
  City& operator[](std::string_view name) const;
  bool contains(std::string_view name) const { return cities_.find(name) != cities_.end(); }
  std::size_t size() const { return cities_.size(); }
  bool empty() const { return cities_.empty(); }

 private:
  std::map<std::string, engine::Ref<City>, std::less<>> cities_;
};

class CityHandler : public engine::Component {
 public:
  std::shared_ptr<const CityParameters> cityParameters;
  std::vector<engine::Ref<City>> Cities;  // scene order; jobs draw destinations by index
  engine::Ref<engine::GameObject> goals;  // the rings of the last CreateGoals
  CityRegistry Pairs;

  // Fills Pairs from Cities, first to last. Runs before the plane loader looks its city up.
  void Awake() override;

  // Puts the goal rings under the destination city's worldPosition, the template's own
  // placement taken relative to it. Rings made earlier are forgotten, not destroyed.
  void CreateGoals(std::string_view destination);
  // Destroys the rings of the last CreateGoals; nothing when there are none.
  void DestroyGoals();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
