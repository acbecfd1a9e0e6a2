/*
 * Tells the engine's type registry about the game's own types, so that content naming them can be
 * checked and built into objects. The work is one flat run of calls, nearly all of them a type's
 * static Register, which adds to the registry passed in. The fuzz runtime hands this function to
 * the engine as EngineOptions::registerTypes, and ContentInput later passes the runtime's registry
 * to Resources and ObjectLoader.
 */
#include "game/GameTypes.h"

#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "game/career/CityParameters.h"
#include "game/career/DisableOnEnter.h"
#include "game/career/DynamicGroundEnable.h"
#include "game/career/JobSystem.h"
#include "game/career/JobTriggers.h"
#include "game/career/LevelHandler.h"
#include "game/career/MinimapSetup.h"
#include "game/flight/AnimatorSetup.h"
#include "game/flight/Cameras.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/flight/KeyboardFlight.h"
#include "game/flight/OtherFlightScripts.h"
#include "game/flight/PilotInput.h"
#include "game/flight/PlaneAnimation.h"
#include "game/flight/PlaneLoader.h"
#include "game/hud/FirstFlightHints.h"
#include "game/hud/HudFeedback.h"
#include "game/hud/InGameUIHandler.h"
#include "game/hud/MinimapMarker.h"
#include "game/menu/CountdownExample.h"
#include "game/menu/ListedView.h"
#include "game/menu/OpenLink.h"
#include "game/menu/PulseUIScript.h"
#include "game/menu/RadialFill.h"
#include "game/menu/RadialProgress.h"
#include "game/menu/RateUsMenu.h"
#include "game/menu/ScrollKeys.h"
#include "game/menu/SettingsPanel.h"
#include "game/menu/TakeScreen.h"
#include "game/menu/TimedEnable.h"
#include "game/menu/UIHandler.h"
#include "game/missions/MissionComplete.h"
#include "game/missions/MissionHandler.h"
#include "game/missions/MissionSetup.h"
#include "game/multiplayer/Launcher.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/multiplayer/NetworkPlaneAssembler.h"
#include "game/multiplayer/PilotRelay.h"
#include "game/multiplayer/PlayerListItem.h"
#include "game/multiplayer/PlayerManager.h"
#include "game/multiplayer/PlayerTag.h"
#include "game/multiplayer/RoomExit.h"
#include "game/multiplayer/RoomListItem.h"
#include "game/multiplayer/RoomManager.h"
#include "game/multiplayer/RoomPlayersLine.h"
#include "game/multiplayer/SpawnPoint.h"
#include "game/multiplayer/SpawnSystem.h"
#include "game/planes/PlaneAssembler.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/Initializer.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/UserParameters.h"
#include "game/services/AdManager.h"
#include "game/sound/FlightSounds.h"
#include "game/sound/GameSounds.h"
#include "game/sound/RemotePlaneSound.h"

namespace game {

// A new type needs its header included above and its own call here, since nothing in this function
// finds types by itself. The registry belongs to the caller and is only borrowed for the calls. No
// result is checked, so a call that throws ends the function and leaves the types after it
// unregistered.
void RegisterGameTypes(engine::TypeRegistry& types) {
  PlaneParameters::Register(types);
  PlayerCurrency::Register(types);
  Stats::Register(types);
  PlaneAssembler::Register(types);
  Initializer::Register(types);
  SaveSystem::Register(types);
  UIHandler::Register(types);
  TakeScreen::Register(types);
  RateUsMenu::Register(types);
  OpenLink::Register(types);
  RadialFill::Register(types);
  RadialProgress::Register(types);
  PulseUIScript::Register(types);
  TimedEnable::Register(types);
  ScrollKeys::Register(types);
  CountdownExample::Register(types);
  ListedView::Register(types);
  MissionHandler::Register(types);
  MissionSetup::Register(types);
  MissionComplete::Register(types);
  UserParameters::Register(types);
  CurrencyManager::Register(types);
  AdManager::Register(types);
  LobbyUI::Register(types);
  Launcher::Register(types);
  RoomListItem::Register(types);
  PlayerListItem::Register(types);
  CityParameters::Register(types);
  City::Register(types);
  CityHandler::Register(types);
  DynamicGroundEnable::Register(types);
  DisableOnEnter::Register(types);
  JobSystem::Register(types);
  LevelHandler::Register(types);
  MinimapSetup::Register(types);
  // This type and the two after it have no header of their own name above, so look for the class
  // itself before removing an include that seems unused.
  MissionTrigger::Register(types);
  MissionCompleteTrigger::Register(types);
  TriggerNewLevel::Register(types);
  InGameUIHandler::Register(types);
  FlightSounds::Register(types);
  RemotePlaneSound::Register(types);
  // The one call here that does not take the registry: it installs behaviour instead of adding a
  // type, and it runs again each time RegisterGameTypes is called.
  sound::InstallInterfaceClicks();  // every button of every scene clicks
  MinimapMarker::Register(types);
  // A free function given the whole registry, not the Register of a single class, so the types it
  // adds are not named in this list.
  RegisterHudFeedbackTypes(types);
  AnimatorSetup::Register(types);
  PlaneAnimation::Register(types);
  FlightController::Register(types);
  KeyboardFlight::Register(types);
  PilotInput::Register(types);
  SettingsPanel::Register(types);
  FirstFlightHints::Register(types);
  PlaneLoader::Register(types);
  // None of the nine types from here to DamageControl has a header named after it. Matching this
  // list against the includes by name will therefore not show whether a type has been left out.
  WheelDrive::Register(types);
  CameraRotation::Register(types);
  GamePlaneOffset::Register(types);
  CameraStabilization::Register(types);
  LookAt::Register(types);
  Rotate::Register(types);
  DamageHandler::Register(types);
  CollisionDetection::Register(types);
  DamageControl::Register(types);
  RoomManager::Register(types);
  RoomExit::Register(types);
  PlayerManager::Register(types);
  SpawnPoint::Register(types);
  SpawnSystem::Register(types);
  NetworkPlaneAssembler::Register(types);
  PilotRelay::Register(types);
  PlayerTag::Register(types);
  RoomPlayersLine::Register(types);
  FlightScript::Register(types);
  // The lower-case name is a type or namespace in game like the others in this list, not a switch
  // for test builds: the call runs whenever the function does.
  test::Register(types);
  StickInput::Register(types);
  JetMovement::Register(types);
  HeadsUpDisplay::Register(types);
}

}  // namespace game
