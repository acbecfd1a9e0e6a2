// The room game between a room server, the game and plain clients standing in for the other
// players: the player managers, the spawn points, the planes each client builds, the camera
// that stays with this client's plane, and players that vanish without a goodbye.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Presentation.h"
#include "game/flight/FlightController.h"
#include "game/multiplayer/NetworkPlaneAssembler.h"
#include "game/multiplayer/RoomManager.h"
#include "game/multiplayer/SpawnPoint.h"
#include "game/multiplayer/SpawnSystem.h"
#include "game/profile/StoredKeys.h"
#include "game/sound/GameSounds.h"
#include "game/sound/RemotePlaneSound.h"
#include "tests/game/multiplayer/RoomGameSupport.h"

namespace room_tests {
namespace {

constexpr float kNear = 1e-3f;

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
