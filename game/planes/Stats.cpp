/*
 * Copies the numbers of the plane named by the assembler above into this component. It runs from
 * Start and also directly from the assembler's ChangePlane, which needs the values as soon as the
 * object is built. A second run only repeats the copy while the assembler's name is unchanged.
 */
#include "game/planes/Stats.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/planes/PlaneAssembler.h"

namespace game {

void Stats::UpdateParameters() {
  auto* assembler = gameObject().GetComponentInParent<PlaneAssembler>();
  if (assembler == nullptr)
    throw engine::NullReferenceError("Stats.UpdateParameters needs a PlaneAssembler above '" +
                                     gameObject().Path() + "'");
  // The name comes from the assembler, not from this object, so activePlaneName must be set before
  // the call.
  Name = assembler->activePlaneName;
  // The asset is shared and const, so changes to the fields below stay with this one object.
  scriptablePlaneParams = engine::resources().Load<PlaneParameters>(plane_paths::Parameters(Name));
  if (!scriptablePlaneParams)
    throw engine::NullReferenceError("no plane parameters at '" + plane_paths::Parameters(Name) + "'");
  const PlaneParameters& p = *scriptablePlaneParams;
  seatCapacity = p.seatCapacity;
  enginePower = p.enginePower;
  fuelCapacity = p.fuelCapacity;
  fuelConsumption = p.fuelConsumption;
  cargoCapacity = p.cargoCapacity;
  rating = p.rating;
  coinPrice = p.coinPrice;
  cashPrice = p.cashPrice;
  hangarOffset = p.hangarCameraOffset;
}

void Stats::Register(engine::TypeRegistry& types) {
  types.Component<Stats>("Stats")
      .Field("seatCapacity", &Stats::seatCapacity)
      .Field("Name", &Stats::Name)
      .Field("enginePower", &Stats::enginePower)
      .Operation("UpdateParameters", &Stats::UpdateParameters);
}

}  // namespace game
