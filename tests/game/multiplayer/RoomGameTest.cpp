// The room game between a room server, the game and plain clients standing in for the other
// players: the player managers, the spawn points, the planes each client builds, the camera
// that stays with this client's plane, and players that vanish without a goodbye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/net/Server.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Widgets.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/multiplayer/NetworkPlaneAssembler.h"
#include "game/multiplayer/PlayerTag.h"
#include "game/multiplayer/RoomManager.h"
#include "game/multiplayer/SpawnPoint.h"
#include "game/multiplayer/SpawnSystem.h"
#include "game/profile/StoredKeys.h"
#include "game/sound/GameSounds.h"
#include "game/sound/RemotePlaneSound.h"
#include "tests/game/multiplayer/RoomGameSupport.h"
#include "tests/support/RecordingPainter.h"

namespace room_tests {
namespace {

constexpr float kNear = 1e-3f;

engine::Vec3 Forward(const engine::GameObject& o) {
  return o.transform().rotation() * engine::Vec3{0.f, 0.f, 1.f};
}

engine::Transform& SpawnAt(int index) {
  return game::SpawnSystem::Instance->spawnPositions.at(static_cast<size_t>(index))->transform();
}

game::NetworkPlaneAssembler& AssemblerOf(engine::GameObject& plane) {
  return *plane.GetComponent<game::NetworkPlaneAssembler>();
}

engine::VirtualCameraRig& Rig(engine::Runtime& rt) {
  return *rt.FindObject("FollowCamera")->GetComponent<engine::VirtualCameraRig>();
}

class RoomScene : public RoomGame {
 protected:
  void SetUp() override {
    RoomGame::SetUp();
    // Farwander's camera size is 30.
    game.engine().settings().SetString(game::keys::SelectedPlane, "Farwander");
  }

  // The game hosts "Sky" with two other players in it, and starts the room game.
  void StartWithTwoOthers() {
    ConnectGame();
    ASSERT_TRUE(GameClient().CreateRoom("Sky"));
    ASSERT_TRUE(Until([&] { return GameClient().InRoom(); }));
    PeerJoins(AddPeer("Ann"), "Sky");
    PeerJoins(AddPeer("Bo"), "Sky");
    ASSERT_TRUE(GameClient().LoadLevel(game::scenes::kRoom));
    ASSERT_TRUE(Until([&] { return Copies("NetTemplates/NetPlane").size() == 1; }));
  }

  engine::GameObject* OwnPlane() {
    for (engine::GameObject* p : Copies("NetTemplates/NetPlane"))
      if (p->GetComponent<engine::NetView>()->IsMine()) return p;
    return nullptr;
  }
};

TEST_F(RoomScene, EachClientGetsOnePlayerManagerAndItsOwnPlaneAtItsSpawnPoint) {
  StartWithTwoOthers();
  ASSERT_NE(game::SpawnSystem::Instance.get(), nullptr);
  ASSERT_GE(game::SpawnSystem::Instance->spawnPositions.size(), 9u)
      << "eight players and the unused first point";
  engine::GameObject* own = OwnPlane();
  ASSERT_NE(own, nullptr);
  // The game is the room's first player: the second spawn point, with its rotation.
  const engine::Transform& body = AssemblerOf(*own).planeEngine->transform();
  EXPECT_LT(glm::length(body.position() - SpawnAt(1).position()), 0.5f);
  EXPECT_GT(std::abs(glm::dot(body.rotation(), SpawnAt(1).rotation())), 0.999f);

  // The others' games put their planes at the points of their places in the room.
  const uint32_t ann =
      PeerFlies(*peers[0], "Wrenlet", ToNet(SpawnAt(2).position()), ToNet(SpawnAt(2).rotation()));
  const uint32_t bo =
      PeerFlies(*peers[1], "CargoMule", ToNet(SpawnAt(3).position()), ToNet(SpawnAt(3).rotation()));
  ASSERT_TRUE(Until([&] { return Copies("NetTemplates/NetPlane").size() == 3; }));
  EXPECT_EQ(Copies("NetTemplates/PlayerManager").size(), 3u) << "one player manager per client";
  // Only this client's manager created a plane: one plane per client, not three from here.
  int mine = 0;
  for (const NetObject& o : GameClient().Objects()) mine += GameClient().IsMine(o.viewId) ? 1 : 0;
  EXPECT_EQ(mine, 2) << "its player manager and its plane";

  // Each copy wears its owner's plane.
  EXPECT_EQ(AssemblerOf(*own).activePlaneName, "Farwander");
  EXPECT_EQ(AssemblerOf(*Objects().Find(ann)).activePlaneName, "Wrenlet");
  EXPECT_EQ(AssemblerOf(*Objects().Find(bo)).activePlaneName, "CargoMule");
  EXPECT_EQ(AssemblerOf(*Objects().Find(bo)).planeGraphics->name(), "CargoMule-Graphics");
  // All distinct places: no two planes inside each other.
  EXPECT_GT(glm::length(SpawnAt(1).position() - SpawnAt(2).position()), 5.f);
}

TEST_F(RoomScene, GraphicsAtOneTenthAndTheCameraStaysWithThisClientsPlane) {
  StartWithTwoOthers();
  engine::GameObject* own = OwnPlane();
  ASSERT_NE(own, nullptr);
  auto& assembler = AssemblerOf(*own);
  EXPECT_NEAR(assembler.planeGraphics->transform().localScale().x, 0.1f, kNear);
  EXPECT_NEAR(assembler.planeGraphics->transform().localScale().z, 0.1f, kNear);
  engine::VirtualCameraRig& rig = Rig(game.rt());
  EXPECT_NEAR(rig.followOffset.x, 0.f, kNear);
  EXPECT_NEAR(rig.followOffset.y, 3.f, kNear);
  EXPECT_NEAR(rig.followOffset.z, -9.f, kNear);
  EXPECT_EQ(rig.follow.get(), assembler.planeEngine.get());

  // A later plane (another player's, with another size) leaves the rig alone.
  const uint32_t ann = PeerFlies(*peers[0], "Wrenlet", ToNet(SpawnAt(2).position()));
  ASSERT_TRUE(Until([&] { return Objects().Find(ann) != nullptr; }));
  auto& other = AssemblerOf(*Objects().Find(ann));
  EXPECT_NEAR(other.planeGraphics->transform().localScale().y, 0.1f, kNear);
  EXPECT_EQ(rig.follow.get(), assembler.planeEngine.get());
  EXPECT_EQ(rig.lookAt.get(), assembler.planeEngine.get());
  EXPECT_NEAR(rig.followOffset.z, -9.f, kNear);

  // Only the owner's flight model flies; the copy follows its stream on a kinematic body.
  EXPECT_TRUE(own->GetComponent<game::FlightController>()->enabled());
  EXPECT_FALSE(Objects().Find(ann)->GetComponent<game::FlightController>()->enabled());
  auto* body = other.planeEngine->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  for (auto* wheel : other.planeEngine->GetComponentsInChildren<engine::WheelCollider>(true))
    EXPECT_FALSE(wheel->enabled()) << "the owner simulates the wheels";
  EXPECT_FALSE(Objects().Find(ann)->GetComponent<engine::SphereCollider>()->enabled()) << "no trigger probe";
  EXPECT_TRUE(own->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_FALSE(assembler.planeEngine->GetComponent<engine::Rigidbody>()->isKinematic);
}

// Other players' engines are heard from this client's camera while they are near, and fall
// silent when they leave; this client's own plane has its flight sounds instead.
TEST_F(RoomScene, AnotherPlayersEngineIsHeardNearByUntilThePlayerLeaves) {
  StartWithTwoOthers();
  engine::GameObject* own = OwnPlane();
  ASSERT_NE(own, nullptr);
  const uint32_t ann = PeerFlies(*peers[0], "Wrenlet", ToNet(SpawnAt(2).position()));
  const engine::Vec3 farAway = SpawnAt(3).position() + engine::Vec3{0.f, 0.f, 5000.f};
  const uint32_t bo = PeerFlies(*peers[1], "CargoMule", ToNet(farAway));
  ASSERT_TRUE(Until([&] { return Objects().Find(ann) != nullptr && Objects().Find(bo) != nullptr; }));
  game.Frames(3);
  auto soundOf = [&](uint32_t view) {
    return AssemblerOf(*Objects().Find(view)).planeEngine->GetComponent<game::RemotePlaneSound>();
  };
  EXPECT_EQ(AssemblerOf(*own).planeEngine->GetComponent<game::RemotePlaneSound>(), nullptr);
  ASSERT_NE(soundOf(ann), nullptr);
  ASSERT_NE(soundOf(bo), nullptr);
  EXPECT_TRUE(soundOf(ann)->playing()) << "a plane on the next spot of the ring";
  EXPECT_FALSE(soundOf(bo)->playing()) << "a plane out of hearing holds no voice";
  auto& mixer = game.engine().audio().mixer();
  const auto& note = game.engine().audio().Get(game::sound::kEngine);
  const int withAnn = mixer.VoicesPlaying(note);

  ASSERT_TRUE(peers[0]->client.LeaveRoom(false));
  ASSERT_TRUE(Until([&] { return Objects().Find(ann) == nullptr; }, 10));
  game.Frames(1);
  EXPECT_EQ(mixer.VoicesPlaying(note), withAnn - 1) << "her engine stopped with her plane";
}

// Another player's plane carries that player's name and how far off it is, over it while it is
// in the picture and at the picture's edge while it is not; this client's own plane has none.
// Its crashes are its owner's: a hard knock on the copy reports nothing here.
TEST_F(RoomScene, EachOtherPlayersPlaneCarriesItsOwnersNameAndItsCrashesAreNotReportedHere) {
  StartWithTwoOthers();
  engine::GameObject* own = OwnPlane();
  ASSERT_NE(own, nullptr);
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const engine::Vec3 eye = camera->transform().position();
  const engine::Vec3 ahead = eye + camera->transform().forward() * 60.f;
  const engine::Vec3 behind = eye - camera->transform().forward() * 200.f;
  const uint32_t ann = PeerFlies(*peers[0], "Wrenlet", ToNet(ahead));
  const uint32_t bo = PeerFlies(*peers[1], "CargoMule", ToNet(behind));
  ASSERT_TRUE(Until([&] { return Objects().Find(ann) != nullptr && Objects().Find(bo) != nullptr; }));
  game.Frames(3);
  EXPECT_EQ(own->GetComponent<game::PlayerTag>(), nullptr);
  const engine::CanvasRect area = testing_support::RecordingPainter().interfaceArea();
  struct Case {
    uint32_t view;
    const char* nickname;
    bool onPicture;
  };
  for (const Case& c : {Case{ann, "Ann", true}, Case{bo, "Bo", false}}) {
    SCOPED_TRACE(c.nickname);
    engine::GameObject& copy = *Objects().Find(c.view);
    auto* tag = copy.GetComponent<game::PlayerTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->nickname, c.nickname);
    testing_support::RecordingPainter painter;
    tag->DrawOverlay(painter);
    ASSERT_EQ(painter.texts.size(), 1u);
    const engine::Vec3 body = AssemblerOf(copy).planeEngine->transform().position();
    EXPECT_EQ(painter.texts[0].first, game::PlayerTag::Caption(c.nickname, glm::distance(eye, body)));
    const engine::Vec2 at = painter.texts[0].second;
    EXPECT_TRUE(area.Contains(at)) << at.x << ", " << at.y;
    const engine::Vec3 seen = camera->WorldToScreenPoint(body, painter.canvasSize());
    if (c.onPicture) {
      EXPECT_NEAR(at.x, seen.x, 5.f) << "the name stands over the plane";
      EXPECT_GT(at.y, seen.y);
      EXPECT_LT(at.y - seen.y, 200.f);
    } else {
      const float fromEdge =
          std::min({at.x - area.min.x, area.max.x - at.x, at.y - area.min.y, area.max.y - at.y});
      EXPECT_LT(fromEdge, 120.f) << "a plane behind the camera is shown at the picture's edge";
    }
  }
  EXPECT_EQ(game::PlayerTag::Caption("Ann", 48.f), "Ann  240 ft");

  engine::GameObject& copy = *Objects().Find(ann);
  engine::Transform* hull = copy.transform().Find("Body/Body/BodyCollider1");
  ASSERT_NE(hull, nullptr);
  game.log().Clear();
  engine::Collision knock;
  knock.collider = AssemblerOf(*own).planeEngine->GetComponentInChildren<engine::Collider>();
  knock.gameObject = AssemblerOf(*own).planeEngine.get();
  knock.impulse = {0.f, 0.f, 50.f};
  knock.layer = game::crash::kObstacleLayer;
  for (engine::GameObject* touched : {&hull->gameObject(), AssemblerOf(copy).planeEngine.get()})
    game.rt().SendToComponents(*touched, "OnCollisionEnter",
                               [&](engine::Component& c) { c.OnCollisionEnter(knock); });
  game.Frames(1);
  EXPECT_EQ(game.log().Count(engine::LogLevel::Error), 0u)
      << game.log().Texts(engine::LogLevel::Error).front();
  EXPECT_FALSE(game.rt().activeScene().Find("Canvas/HUD/Failure")->activeSelf())
      << "another's crash shown here";
}

// A player gone with their place kept leaves their plane standing where it was: its tag says
// they are away, while the others' tags do not.
TEST_F(RoomScene, ThePlaneOfAPlayerWhoIsAwaySaysSoOnItsTag) {
  StartWithTwoOthers();
  const engine::Vec3 eye = engine::Camera::main()->transform().position();
  const engine::Vec3 ahead = eye + engine::Camera::main()->transform().forward() * 60.f;
  const uint32_t ann = PeerFlies(*peers[0], "Wrenlet", ToNet(ahead));
  const uint32_t bo = PeerFlies(*peers[1], "CargoMule", ToNet(ahead + engine::Vec3{10.f, 0.f, 0.f}));
  ASSERT_TRUE(Until([&] { return Objects().Find(ann) != nullptr && Objects().Find(bo) != nullptr; }));
  const int annActor = peers[0]->client.CurrentRoom()->localActor;
  const auto caption = [&](uint32_t view) {
    testing_support::RecordingPainter painter;
    Objects().Find(view)->GetComponent<game::PlayerTag>()->DrawOverlay(painter);
    return painter.texts.empty() ? std::string() : painter.texts[0].first;
  };
  EXPECT_EQ(caption(ann).find("(away)"), std::string::npos);

  ASSERT_TRUE(peers[0]->client.LeaveRoom(true));
  ASSERT_TRUE(Until([&] {
    const engine::net::Player* p = GameClient().CurrentRoom()->Find(annActor);
    return p != nullptr && p->isInactive;
  }));
  game.Frames(2);
  ASSERT_NE(Objects().Find(ann), nullptr) << "the away player's plane is gone";
  EXPECT_NE(caption(ann).find("Ann (away)  "), std::string::npos) << caption(ann);
  EXPECT_EQ(caption(bo).find("(away)"), std::string::npos) << caption(bo);
  EXPECT_EQ(game::PlayerTag::Caption("Ann", 48.f, true), "Ann (away)  240 ft");
}

// Where a name tag goes for a point as the camera sees it, on a 1000 x 600 area kept 50 in.
TEST(PlayerTagPlace, OverThePointInThePictureElseAtTheInnerEdgeTowardsIt) {
  const engine::CanvasRect area{{0.f, 0.f}, {1000.f, 600.f}};
  struct Case {
    const char* what;
    engine::Vec3 seen;
    bool onPicture;
    engine::Vec2 at, outwards;
  };
  const Case cases[] = {
      {"in the picture", {300.f, 200.f, 40.f}, true, {300.f, 200.f}, {0.f, 0.f}},
      {"inside the edge's margin", {980.f, 300.f, 40.f}, false, {950.f, 300.f}, {1.f, 0.f}},
      {"right of the picture", {1800.f, 300.f, 40.f}, false, {950.f, 300.f}, {1.f, 0.f}},
      {"above and left", {-500.f, 1300.f, 40.f}, false, {250.f, 550.f}, {-0.7071068f, 0.7071068f}},
      {"behind, seen mirrored to the left", {100.f, 300.f, -40.f}, false, {950.f, 300.f}, {1.f, 0.f}},
      {"straight behind", {500.f, 300.f, -40.f}, false, {500.f, 50.f}, {0.f, -1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const game::PlayerTag::Placement p = game::PlayerTag::Place(c.seen, area, 50.f);
    EXPECT_EQ(p.onPicture, c.onPicture);
    EXPECT_NEAR(p.at.x, c.at.x, 0.5f);
    EXPECT_NEAR(p.at.y, c.at.y, 0.5f);
    EXPECT_NEAR(p.outwards.x, c.outwards.x, 1e-4f);
    EXPECT_NEAR(p.outwards.y, c.outwards.y, 1e-4f);
  }
}

TEST_F(RoomScene, ThisClientsPlaneStreamsWhereItsBodyIs) {
  StartWithTwoOthers();
  engine::GameObject* own = OwnPlane();
  ASSERT_NE(own, nullptr);
  const uint32_t viewId = own->GetComponent<engine::NetView>()->viewId();
  engine::Transform& body = AssemblerOf(*own).planeEngine->transform();
  Client& ann = peers[0]->client;
  // The flight model moves the body, not the networked root: the body's pose is what others see.
  const engine::Vec3 aloft = SpawnAt(1).position() + engine::Vec3(0.f, 60.f, 0.f);
  auto* rigidbody = body.gameObject().GetComponent<engine::Rigidbody>();
  rigidbody->SetKinematic(true);  // held there for the test
  body.SetPosition(aloft);
  ASSERT_TRUE(Until([&] {
    const auto pose = ann.RemotePose(viewId);
    return pose && glm::length(ToVec3(pose->position) - aloft) < 0.5f;
  })) << "the other players never saw the plane climb";
}

TEST_F(RoomScene, OtherScenesCreateNoPlayerManagerAndASecondRoomManagerRemovesItself) {
  StartWithTwoOthers();
  game::RoomManager* first = game::RoomManager::Instance.get();
  ASSERT_NE(first, nullptr);
  const size_t objects = GameClient().ObjectCount();

  // The menu scene: nothing is created.
  game.rt().LoadSceneNow(game::scenes::kMenu);
  Until([] { return false; }, 0.3);
  EXPECT_EQ(GameClient().ObjectCount(), objects);
  EXPECT_EQ(game::RoomManager::Instance.get(), first);

  // The room scene again: its own room manager goes, the first one creates one manager.
  game.rt().LoadSceneNow(game::scenes::kRoom);
  ASSERT_TRUE(Until([&] { return GameClient().ObjectCount() >= objects + 2; }));
  Until([] { return false; }, 0.3);
  EXPECT_EQ(game::RoomManager::Instance.get(), first);
  int managers = 0;
  for (const auto& root : game.rt().activeScene().roots())
    managers += root->GetComponentsInChildren<game::RoomManager>(true).size();
  for (const auto& root : game.rt().persistentScene().roots())
    managers += root->GetComponentsInChildren<game::RoomManager>(true).size();
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(GameClient().ObjectCount(), objects + 2) << "one more player manager and its plane";
}

TEST_F(RoomScene, OnlyNetworkedTemplatesAreBuiltFromWhatOthersCreate) {
  StartWithTwoOthers();
  Peer& ann = *peers[0];
  ASSERT_TRUE(Until([&] { return ann.client.CurrentRoom()->sceneIndex == game::scenes::kRoom; }));
  // Another folder's template, and a plane whose name would lead out of the graphics folder.
  ASSERT_TRUE(ann.client.Instantiate("JobPrefabs/JobStation", {}, {}));
  ASSERT_TRUE(ann.client.Instantiate("NetTemplates/NetPlane", ToNet(SpawnAt(2).position()), {}, 0,
                                     game::PlayerManager::PlaneData("../../config/network")));
  ASSERT_TRUE(Until([&] { return Copies("NetTemplates/NetPlane").size() == 2; }));
  Until([] { return false; }, 0.2);
  EXPECT_TRUE(
      game.log().Contains(engine::LogLevel::Error, "'JobPrefabs/JobStation' is not a networked template"));
  EXPECT_EQ(game.rt().FindObject("JobStation"), nullptr);
  for (engine::GameObject* plane : Copies("NetTemplates/NetPlane"))
    EXPECT_EQ(AssemblerOf(*plane).activePlaneName, "Farwander")
        << "the odd name falls back to this player's plane";
}

// ---------------------------------------------------------------- spawn system

TEST_F(RoomScene, SpawnPointsHandOutTheSecondFirstAndHideTheirMarkers) {
  game.rt().LoadSceneNow(game::scenes::kRoom);
  game.Frames(1);
  auto& spawns = *game::SpawnSystem::Instance;
  EXPECT_FALSE(spawns.spawnPositions[1]->childGraphics->activeSelf());
  EXPECT_EQ(&spawns.GetSpawnPosition(), &SpawnAt(1)) << "A, B, C: the first call gives B";
  EXPECT_EQ(&spawns.GetSpawnPosition(), &SpawnAt(2));
  // By place in the room: the first player the second point, and never the first point.
  const int count = static_cast<int>(spawns.spawnPositions.size());
  EXPECT_EQ(&spawns.GetSpawnPosition(0), &SpawnAt(1));
  EXPECT_EQ(&spawns.GetSpawnPosition(count - 2), &SpawnAt(count - 1));
  EXPECT_EQ(&spawns.GetSpawnPosition(count - 1), &SpawnAt(1)) << "past the last point it starts again";
}

// Every place a room holds by default has a spot of its own, never the first point, facing
// down one of the runways, with nobody in its lane ahead and no other lane crossing it: a pilot
// who opens the throttle rolls out past nobody.
TEST_F(RoomScene, EveryPlaceOfAFullRoomHasItsOwnSpotFacingARunwayWithAClearLane) {
  game.rt().LoadSceneNow(game::scenes::kRoom);
  game.Frames(1);
  auto& spawns = *game::SpawnSystem::Instance;
  const int places = engine::net::ServerOptions{}.defaultRoomSize;
  const engine::GameObject* runwayObjects[] = {game.rt().FindObject("RunwayNorth"),
                                               game.rt().FindObject("RunwayEast")};
  const engine::Vec3 runways[] = {Forward(*runwayObjects[0]), Forward(*runwayObjects[1])};
  constexpr float kSpan = 3.6f;  // the largest plane's wings
  struct Spot {
    engine::Vec2 at, ahead;
  };
  std::vector<Spot> spots;
  for (int place = 0; place < places; ++place) {
    const engine::Transform& spot = spawns.GetSpawnPosition(place);
    EXPECT_NE(&spot, &SpawnAt(0)) << "place " << place;
    const engine::Vec3 ahead = Forward(spot.gameObject());
    EXPECT_TRUE(std::any_of(std::begin(runways), std::end(runways),
                            [&](const engine::Vec3& r) { return glm::dot(ahead, r) > 0.999f; }))
        << "place " << place << " faces no runway";
    // Rolled straight ahead, its wings stay over the runway it faces, not out on the grass.
    for (int r = 0; r < 2; ++r) {
      if (glm::dot(ahead, runways[r]) <= 0.999f) continue;
      const engine::Vec3 off = spot.position() - runwayObjects[r]->transform().position();
      const float across = std::abs(ahead.x * off.z - ahead.z * off.x);
      const float halfWidth = runwayObjects[r]->GetComponent<engine::BoxCollider>()->size.x / 2.f;
      EXPECT_LE(across + kSpan / 2.f, halfWidth) << "place " << place << " rolls off the runway's side";
    }
    spots.push_back({{spot.position().x, spot.position().z}, glm::normalize(engine::Vec2{ahead.x, ahead.z})});
  }
  for (size_t i = 0; i < spots.size(); ++i)
    for (size_t j = 0; j < spots.size(); ++j) {
      if (i == j) continue;
      const engine::Vec2 d = spots[j].at - spots[i].at;
      EXPECT_GT(glm::length(d), kSpan + 1.f) << "places " << i << " and " << j << " share a spot";
      // j stands in i's lane: ahead of it, less than a span across.
      const float along = glm::dot(d, spots[i].ahead);
      const float across = std::abs(spots[i].ahead.x * d.y - spots[i].ahead.y * d.x);
      EXPECT_FALSE(along > 0.f && across < kSpan) << "place " << j << " stands in the lane of place " << i;
      // The lanes meet ahead of both: i travels ti, j travels tj to the same point.
      const float turn = spots[i].ahead.x * spots[j].ahead.y - spots[i].ahead.y * spots[j].ahead.x;
      if (std::abs(turn) < 1e-3f) continue;
      const float ti = (d.x * spots[j].ahead.y - d.y * spots[j].ahead.x) / turn;
      const float tj = (d.x * spots[i].ahead.y - d.y * spots[i].ahead.x) / turn;
      EXPECT_FALSE(ti > -kSpan && tj > -kSpan) << "the lanes of places " << i << " and " << j << " cross";
    }
}

// Each spot's marking on the apron (its bar, number and lead-in line) lies where that spot is
// handed out and points the same way, and is only drawn: nothing in it collides.
TEST_F(RoomScene, EachSpotsMarkingLiesOnItsSpotAndIsOnlyDrawn) {
  game.rt().LoadSceneNow(game::scenes::kRoom);
  game.Frames(1);
  const int points = static_cast<int>(game::SpawnSystem::Instance->spawnPositions.size());
  for (int k = 1; k < points; ++k) {
    engine::GameObject* marking = game.rt().FindObject("Apron/Stand" + std::to_string(k));
    ASSERT_NE(marking, nullptr) << "spot " << k << " has no marking";
    const engine::Vec3 at = marking->transform().position(), spot = SpawnAt(k).position();
    EXPECT_LT(glm::length(engine::Vec2{at.x - spot.x, at.z - spot.z}), 0.01f) << "spot " << k;
    EXPECT_GT(glm::dot(Forward(*marking), Forward(SpawnAt(k).gameObject())), 0.999f) << "spot " << k;
    EXPECT_TRUE(marking->GetComponentsInChildren<engine::Collider>(true).empty()) << "spot " << k;
    EXPECT_FALSE(marking->GetComponentsInChildren<engine::MeshRenderer>().empty()) << "spot " << k;
  }
}

// How the keys hint writes a key of config/input.json: letters in capitals, the arrow keys as
// "arrows", the rest by their short names.
std::string AsHinted(const std::string& key) {
  static const std::map<std::string, std::string> shown = {
      {"up", "arrows"}, {"down", "arrows"}, {"left", "arrows"},  {"right", "arrows"},
      {"plus", "+"},    {"minus", "-"},     {"escape", "Esc"},   {"end", "End"},
      {"home", "Home"}, {"pageup", "PgUp"}, {"pagedown", "PgDn"}};
  if (auto it = shown.find(key); it != shown.end()) return it->second;
  return key.size() == 1 ? std::string(1, static_cast<char>(std::toupper(key[0]))) : key;
}

// The buttons scheme's keys hint names a key for each way of every control the room flies by,
// as config/input.json binds them: someone reading it can reach them all.
TEST_F(RoomScene, TheKeysHintNamesAKeyOfEveryControlTheRoomFliesBy) {
  game.engine().settings().SetString(game::keys::INPUT, "KEYS");
  game.rt().LoadSceneNow(game::scenes::kRoom);
  game.Frames(1);
  engine::GameObject* hint = game.rt().activeScene().Find("Canvas/HUD/Controls/ButtonInput/Hint");
  ASSERT_NE(hint, nullptr);
  std::set<std::string> words;
  std::string word;
  for (char c : hint->GetComponent<engine::Text>()->text + " ") {
    if (c == ' ' || c == ',' || c == '/' || c == '\n') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
  std::ifstream file(testing_support::AssetsRoot() / "config" / "input.json");
  const nlohmann::json input = nlohmann::json::parse(file);
  const auto named = [&](const nlohmann::json& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const nlohmann::json& k) {
      return words.count(AsHinted(k.get<std::string>())) > 0;
    });
  };
  const std::set<std::string> axes = {"Horizontal", "Vertical", "Yaw"};
  const std::set<std::string> buttons = {"ThrottleUp", "ThrottleDown", "TrimNoseUp", "TrimNoseDown", "Gear",
                                         "Brakes",     "Lights",       "Camera",     "Pause"};
  size_t checked = 0;
  for (const nlohmann::json& axis : input["axes"]) {
    if (!axes.count(axis["name"].get<std::string>())) continue;
    ++checked;
    EXPECT_TRUE(named(axis["positive"]) && named(axis["negative"])) << axis["name"] << " is not in the hint";
  }
  for (const nlohmann::json& button : input["buttons"]) {
    if (!buttons.count(button["name"].get<std::string>())) continue;
    ++checked;
    EXPECT_TRUE(named(button["keys"])) << button["name"] << " is not in the hint";
  }
  EXPECT_EQ(checked, axes.size() + buttons.size()) << "a control is missing from config/input.json";
}

TEST(PlaneNames, OnlyPlainNamesBecomeResourcePaths) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Wrenlet", true}, {"Grand_Kestrel2", true}, {"", false},      {"../config/network", false},
               {"a/b", false},    {"x y", false},           {"\\evil", false}};
  for (const Case& c : cases) EXPECT_EQ(game::NetworkPlaneAssembler::IsPlaneName(c.name), c.ok) << c.name;
  EXPECT_FALSE(game::NetworkPlaneAssembler::IsPlaneName(std::string(65, 'a')));
}

// ---------------------------------------------------------------- players that vanish

struct VanishCase {
  const char* name;
  int playerTtlMs;
  bool objectsKept;
};

class Vanishing : public RoomGame, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(Vanishing, AMasterKilledWithoutAGoodbyeIsTimedOutAndHandsOver) {
  const VanishCase& c = GetParam();
  ConnectGame();
  Peer& host = AddPeer("Host");
  RoomOptions options;
  options.playerTtlMs = c.playerTtlMs;
  ASSERT_TRUE(host.client.CreateRoom("Gone", &options));
  ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
  ASSERT_TRUE(GameClient().JoinRoom("Gone"));
  ASSERT_TRUE(Until([&] { return GameClient().InRoom(); }));
  ASSERT_TRUE(host.client.LoadLevel(game::scenes::kRoom));
  ASSERT_TRUE(Until([&] { return game.rt().activeScene().buildIndex() == game::scenes::kRoom; }));
  const uint32_t hostPlane = PeerFlies(host, "Wrenlet", {0, 1, 25});
  ASSERT_TRUE(Until(
      [&] { return Objects().Find(hostPlane) != nullptr && Copies("NetTemplates/NetPlane").size() == 2; }));
  EXPECT_FALSE(GameClient().IsMasterClient());

  host.client.Abandon();
  ASSERT_TRUE(Until([&] { return GameClient().IsMasterClient(); }, 8)) << "the master's place passes on";
  const RoomView* room = GameClient().CurrentRoom();
  ASSERT_NE(room, nullptr);
  const Player* gone = room->Find(1);
  if (c.objectsKept) {
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->isInactive);
    Until([] { return false; }, 0.2);
    EXPECT_NE(Objects().Find(hostPlane), nullptr) << "its place and its plane are kept for a while";
  } else {
    EXPECT_EQ(gone, nullptr);
    EXPECT_TRUE(Until([&] { return Objects().Find(hostPlane) == nullptr; }));
    EXPECT_EQ(Copies("NetTemplates/NetPlane").size(), 1u) << "this client's own plane stays";
    EXPECT_EQ(Copies("NetTemplates/PlayerManager").size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(LeaveOptions, Vanishing,
                         ::testing::Values(VanishCase{"PlaceNotKept", 0, false},
                                           VanishCase{"PlaceKept", 60000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room_tests
