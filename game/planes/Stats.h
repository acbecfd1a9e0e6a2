#pragma once
// Sits on the root of a plane's engine object and copies the plane's parameter asset, so
// the hangar can read the numbers of the plane it has just built from the object itself.
#include <memory>
#include <string>

#include "engine/runtime/Component.h"
#include "game/planes/PlaneParameters.h"

namespace game {

class Stats : public engine::Component {
 public:
  std::shared_ptr<const PlaneParameters> scriptablePlaneParams;
  int seatCapacity = 0;
  std::string Name;
  int enginePower = 0;

  int EnginePower() const { return enginePower; }
  float FuelCapacity() const { return fuelCapacity; }
  float FuelConsumption() const { return fuelConsumption; }
  int CargoCapacity() const { return cargoCapacity; }
  int Rating() const { return rating; }
  int CoinPrice() const { return coinPrice; }
  int CashPrice() const { return cashPrice; }
  float HangarOffset() const { return hangarOffset; }

  // Takes the plane name from the nearest PlaneAssembler above and copies its parameters.
  void UpdateParameters();
  void Start() override { UpdateParameters(); }

  static void Register(engine::TypeRegistry& types);

 private:
  float fuelCapacity = 0.f;
  float fuelConsumption = 0.f;
  int cargoCapacity = 0;
  int rating = 0;
  int coinPrice = 0;
  int cashPrice = 0;
  float hangarOffset = 0.f;
};

}  // namespace game
