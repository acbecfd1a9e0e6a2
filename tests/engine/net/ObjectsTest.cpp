// Room-wide scene loads, networked objects, late joiners and who may change what.
#include <gmock/gmock.h>

#include "engine/net/NetworkView.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/net/RawPeer.h"

namespace nettest {
namespace {

using ::testing::ElementsAre;

TEST_F(NetTest, OnlyTheMasterLoadsAndEveryClientFollowsWithSceneSync) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  auto c = InRoom("Cid", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  std::vector<int> loadedB, loadedC;
  b->client.SetAutomaticallySyncScene(true);
  b->client.SetSceneLoader([&](int i) { loadedB.push_back(i); });
  c->client.SetSceneLoader([&](int i) { loadedC.push_back(i); });  // sync off: told, not loaded

  EXPECT_FALSE(b->client.LoadLevel(2));  // not the master: refused before sending
  EXPECT_TRUE(a->client.LoadLevel(2));
  ASSERT_TRUE(PumpUntil(all, [&] {
    return a->rec.scenes.size() == 1 && b->rec.scenes.size() == 1 && c->rec.scenes.size() == 1;
  }));
  EXPECT_THAT(loadedB, ElementsAre(2));
  EXPECT_TRUE(loadedC.empty());
  EXPECT_EQ(c->client.CurrentRoom()->sceneIndex, 2);
  EXPECT_THAT(a->rec.scenes, ElementsAre(2));

  // A late joiner with sync on loads the room's scene as it joins.
  TestClient late("Dan");
  std::vector<int> loadedLate;
  late.client.SetAutomaticallySyncScene(true);
  late.client.SetSceneLoader([&](int i) { loadedLate.push_back(i); });
  late.client.ConnectUsingSettings(Settings());
  all.push_back(&late);
  ASSERT_TRUE(PumpUntil(all, [&] { return late.client.State() == ClientState::Connected; }));
  late.client.JoinRoom("Room");
  ASSERT_TRUE(PumpUntil(all, [&] { return late.client.InRoom(); }));
  EXPECT_THAT(loadedLate, ElementsAre(2));
}

TEST_F(NetTest, InstantiatedObjectsReachEveryoneAndLateJoinersGetAllLiveOnes) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  ASSERT_TRUE(a->client.Instantiate("NetTemplates/PlayerManager", {0, 0, 0}, {}, 0, {7, 8}));
  ASSERT_TRUE(b->client.Instantiate("NetTemplates/NetPlane", {10, 20, 30}, {0, 0.7071f, 0, 0.7071f}, 3));
  ASSERT_TRUE(b->client.Instantiate("NetTemplates/NetPlane", {1, 1, 1}, {}));
  ASSERT_TRUE(
      PumpUntil(all, [&] { return a->client.Objects().size() == 3 && b->client.Objects().size() == 3; }));
  uint32_t gone = b->client.Objects()[2].viewId;
  ASSERT_TRUE(b->client.Destroy(gone));
  ASSERT_TRUE(PumpUntil(all, [&] { return a->client.Objects().size() == 2; }));

  auto c = InRoom("Cid", "Room", false);
  std::vector<NetObject> seen = c->client.Objects();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].resourcePath, "NetTemplates/PlayerManager");
  EXPECT_EQ(seen[0].ownerActor, a->client.LocalPlayer()->actorNumber);
  EXPECT_THAT(seen[0].data, ElementsAre(7, 8));
  EXPECT_EQ(seen[1].resourcePath, "NetTemplates/NetPlane");
  EXPECT_EQ(seen[1].position, (NetVec3{10, 20, 30}));
  EXPECT_EQ(seen[1].group, 3);
  EXPECT_EQ(c->rec.created.size(), 2u);  // reported as created on joining
  EXPECT_FALSE(c->client.IsMine(seen[0].viewId));
  EXPECT_TRUE(a->client.IsMine(seen[0].viewId));
  EXPECT_TRUE(b->client.IsMine(seen[1].viewId));

  // The network view says the same on each client, and reads as gone once the object is.
  NetworkView onAnn(&a->client, seen[0].viewId), onCid(&c->client, seen[0].viewId);
  EXPECT_TRUE(onAnn.IsMine());
  EXPECT_FALSE(onCid.IsMine());
  EXPECT_EQ(onCid.OwnerActor(), a->client.LocalPlayer()->actorNumber);
  all.push_back(c.get());
  a->client.Destroy(seen[0].viewId);
  ASSERT_TRUE(PumpUntil(all, [&] { return !onCid.IsValid(); }));
  EXPECT_FALSE(onCid.IsMine());
  EXPECT_EQ(c->rec.destroyed.size(), 1u);
}

TEST_F(NetTest, ASceneLoadEndsTheObjectsOfTheSceneLeft) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  b->client.Instantiate("NetTemplates/NetPlane", {}, {});
  ASSERT_TRUE(PumpUntil(all, [&] { return a->client.Objects().size() == 1; }));
  a->client.LoadLevel(2);
  ASSERT_TRUE(PumpUntil(all, [&] { return a->rec.scenes.size() == 1 && b->rec.scenes.size() == 1; }));
  EXPECT_TRUE(a->client.Objects().empty());
  EXPECT_TRUE(b->client.Objects().empty());
  auto c = InRoom("Cid", "Room", false);
  EXPECT_TRUE(c->client.Objects().empty());
}

// Objects asked for around a scene load, over loopback: a client's requests reach the server in
// the order sent, so the master's object asked for right after its own load (before that load
// came back to it) belongs to the new scene, while one asked for before the load goes with the
// old scene, and so does another player's asked for in a scene the room has left.
struct AroundALoad {
  const char* name;
  void (*act)(TestClient& master, TestClient& other);
  size_t objects;  // in the room once all is delivered
  int scene;
};

const AroundALoad kAroundALoad[] = {
    {"TheMastersRightAfterItsLoad",
     [](TestClient& a, TestClient&) {
       a.client.LoadLevel(2);
       a.client.Instantiate("NetTemplates/NetPlane", {1, 2, 3}, {});
     },
     1, 2},
    {"TheMastersAfterTwoOfItsLoads",
     [](TestClient& a, TestClient&) {
       a.client.LoadLevel(2);
       a.client.LoadLevel(3);
       a.client.Instantiate("NetTemplates/NetPlane", {1, 2, 3}, {});
     },
     1, 3},
    {"TheMastersBeforeItsLoad",
     [](TestClient& a, TestClient&) {
       a.client.Instantiate("NetTemplates/NetPlane", {1, 2, 3}, {});
       a.client.LoadLevel(2);
     },
     0, 2},
    {"AnotherPlayersForTheSceneLeft",
     [](TestClient& a, TestClient& b) {
       a.client.LoadLevel(2);
       ASSERT_TRUE(PumpUntil({&a}, [&] { return a.rec.scenes.size() == 1; }));
       // Bob has not heard of the load yet: his request names the scene left.
       b.client.Instantiate("NetTemplates/NetPlane", {1, 2, 3}, {});
     },
     0, 2},
};

class ObjectsAroundALoad : public NetTest, public ::testing::WithParamInterface<AroundALoad> {};

TEST_P(ObjectsAroundALoad, BelongToTheSceneTheyWereAskedForIn) {
  const AroundALoad& c = GetParam();
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get()};
  c.act(*a, *b);
  ASSERT_TRUE(PumpUntil(all, [&] {
    return b->client.CurrentRoom()->sceneIndex == c.scene && b->client.ObjectCount() == c.objects &&
           a->client.ObjectCount() == c.objects;
  })) << b->client.ObjectCount();
  PumpFor(all, 0.1);  // nothing more arrives
  EXPECT_EQ(a->client.ObjectCount(), c.objects);
  EXPECT_EQ(b->client.ObjectCount(), c.objects);
  EXPECT_EQ(a->client.CurrentRoom()->sceneIndex, c.scene);
  // The one kept is the master's, and a late joiner finds it in the new scene.
  auto late = InRoom("Cid", "Room", false);
  EXPECT_EQ(late->client.ObjectCount(), c.objects);
  if (c.objects == 1) {
    EXPECT_TRUE(a->client.IsMine(a->client.Objects()[0].viewId));
  }
}

INSTANTIATE_TEST_SUITE_P(NetTest, ObjectsAroundALoad, ::testing::ValuesIn(kAroundALoad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetTest, OnlyTheOwnerUpdatesOrDestroysAnObject) {
  auto a = InRoom("Ann", "Room", true);
  auto b = InRoom("Bob", "Room", false);
  auto c = InRoom("Cid", "Room", false);
  std::vector<TestClient*> all{a.get(), b.get(), c.get()};
  a->client.Instantiate("NetTemplates/NetPlane", {5, 5, 5}, {});
  ASSERT_TRUE(
      PumpUntil(all, [&] { return b->client.Objects().size() == 1 && c->client.Objects().size() == 1; }));
  uint32_t annsPlane = a->client.Objects()[0].viewId;

  // The client library refuses outright...
  EXPECT_FALSE(b->client.UpdateState(annsPlane, {99, 99, 99}, {}, {}));
  EXPECT_FALSE(b->client.Destroy(annsPlane));

  // ...and the server refuses a client that sends anyway.
  RawPeer forger;
  ASSERT_TRUE(forger.Introduce(server.Port(), "Forger"));
  ASSERT_TRUE(forger.JoinRoom("Room"));
  ObjectState forged;
  forged.viewId = annsPlane;
  forged.position = {99, 99, 99};
  forger.Send(msg::StateBatch{{forged}}, Channel::Unreliable);
  auto refused = forger.AwaitMessage<msg::OpFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, ErrorCode::NotOwner);
  forger.Send(msg::DestroyObject{annsPlane});
  refused = forger.AwaitMessage<msg::OpFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, ErrorCode::NotOwner);
  forger.Send(msg::LoadScene{2});  // not the master either
  refused = forger.AwaitMessage<msg::OpFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, ErrorCode::NotMasterClient);

  // The forged state reached nobody; the owner's own update goes through.
  PumpFor(all, 0.2);
  EXPECT_EQ(b->client.Stats().statesReceived + c->client.Stats().statesReceived, 0u);
  a->client.UpdateState(annsPlane, {1, 2, 3}, {}, {});
  ASSERT_TRUE(PumpUntil(all, [&] { return c->client.Stats().statesReceived > 0; }));
  PumpFor(all, 0.2);
  EXPECT_EQ(c->client.RemotePose(annsPlane)->position, (NetVec3{1, 2, 3}));
  EXPECT_EQ(b->client.Objects().size(), 1u);
  EXPECT_TRUE(c->rec.scenes.empty());
}

}  // namespace
}  // namespace nettest
