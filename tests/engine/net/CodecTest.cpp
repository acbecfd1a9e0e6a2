// The wire format: every message survives a round trip, and cut or damaged buffers are refused.
#include <gtest/gtest.h>

#include <random>

#include "engine/net/backend/Codec.h"

namespace {

using namespace engine::net;

// Builds sample messages, with filled and empty payloads, that the round-trip, truncation and
// bit-flip tests feed through Encode and Decode. Encode yields a byte vector, and Decode yields an
// optional that is empty when the buffer is refused. The tests go from whole buffers to cut,
// random and damaged ones, so a message type added here is covered by all three loops.
std::vector<msg::Message> Samples() {
  NetObject object{42, 3, "NetTemplates/NetPlane", {1, 2, 3}, {0, 0.5f, 0, 0.866f}, 4, {9, 8, 7}};
  ObjectState state{42, 17, 123456, {1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6}};
  msg::RoomJoined joined;
  joined.name = "Room";
  joined.localActor = 2;
  joined.master = 1;
  joined.maxPlayers = 8;
  joined.players = {Player{1, "Ann", false, false, false}, Player{2, "Bob", true, false, false}};
  joined.sceneIndex = 2;
  joined.sceneSeq = 5;
  joined.objects = {object};
  joined.created = true;
  return {msg::Hello{"kestrova", "0.1", "Ann", "0123456789abcdef0123456789abcdef"},
          msg::SetNick{"Zoë"},
          msg::JoinLobby{},
          msg::LeaveLobby{},
          msg::CreateRoom{"Room", RoomOptions{8, false, true, 1000}, {}},
          msg::JoinRoom{"Room", true, {}},
          msg::CreateRoom{"Room", RoomOptions{0, true, true, -1}, {1, 2, 3}},
          msg::JoinRoom{"Room", false, {4, 5, 6}},
          msg::LeaveRoom{true},
          msg::LoadScene{2},
          msg::Instantiate{"NetTemplates/NetPlane", {1, 2, 3}, {0, 1, 0, 0}, 5, {1, 2}, 9},
          msg::DestroyObject{42},
          msg::SetInterest{{1, 2, 3}},
          msg::StateBatch{{state, state}},
          msg::Welcome{"id"},
          msg::Refused{"no"},
          msg::LobbyJoined{},
          msg::RoomList{{RoomInfo{"A", 3, 8, true, false}, RoomInfo{"B", 0, 0, false, true}}},
          joined,
          msg::OpFailed{Operation::JoinRoom, ErrorCode::RoomFull, "full"},
          msg::RoomLeft{},
          msg::PlayerEntered{Player{4, "Dan", false, false, false}},
          msg::PlayerLeft{4, true},
          msg::MasterChanged{2},
          msg::SceneLoad{2, 6},
          msg::ObjectCreated{object},
          msg::ObjectDestroyed{42},
          msg::Redirect{"127.0.0.1", 5057, {7, 8, 9}},
          msg::DirectoryStatus{false, "unavailable"}};
}

// Re-encoding the decoded message gives the same bytes: nothing was lost on the way.
TEST(Codec, EveryMessageRoundTrips) {
  for (const msg::Message& m : Samples()) {
    std::vector<uint8_t> bytes = codec::Encode(m);
    std::optional<msg::Message> back = codec::Decode(bytes.data(), bytes.size());
    // Has to stop the test on failure, since the next lines dereference the result.
    ASSERT_TRUE(back) << "message " << m.index();
    EXPECT_EQ(back->index(), m.index());
    EXPECT_EQ(codec::Encode(*back), bytes) << "message " << m.index();
  }
}

// Compares field by field, which the byte comparison above can't do: two fields swapped the same
// way in both directions would still give equal bytes there.
TEST(Codec, DecodedFieldsAreTheSentOnes) {
  msg::Instantiate sent{"NetTemplates/NetPlane", {1, 2, 3}, {0, 1, 0, 0}, 5, {1, 2}, 9};
  std::vector<uint8_t> bytes = codec::Encode(sent);
  // Asks for the exact type, so a buffer decoded as another message throws instead of being
  // compared.
  auto got = std::get<msg::Instantiate>(*codec::Decode(bytes.data(), bytes.size()));
  EXPECT_EQ(got.path, sent.path);
  EXPECT_EQ(got.position, sent.position);
  EXPECT_EQ(got.rotation, sent.rotation);
  EXPECT_EQ(got.group, 5);
  EXPECT_EQ(got.data, sent.data);
  EXPECT_EQ(got.sceneSeq, 9u);
}

// A cut that removes any byte of substance fails verification (only trailing zero padding may
// go unnoticed); under the sanitizers this also shows that no cut is read out of bounds.
TEST(Codec, EveryTruncationIsRefused) {
  for (const msg::Message& m : Samples()) {
    std::vector<uint8_t> bytes = codec::Encode(m);
    // Tries every shorter length, from the empty buffer up to one byte missing.
    for (size_t keep = 0; keep < bytes.size(); ++keep) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      // Looks at the bytes that were cut off, not at those kept. If all of them are 0 the loss may
      // be mere padding, so that cut is skipped rather than expected to fail.
      bool onlyPaddingLost = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(keep), bytes.end(),
                                         [](uint8_t b) { return b == 0; });
      if (onlyPaddingLost) continue;
      EXPECT_FALSE(codec::Decode(cut.data(), cut.size())) << "message " << m.index() << " cut to " << keep;
    }
  }
}

TEST(Codec, RandomAndFlippedBuffersNeverCrashAndMostAreRefused) {
  // A fixed seed gives the same buffers on every run, so a failure can be repeated.
  std::mt19937 rng(99);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    // Lengths run from 0 to 255, so empty and very short buffers are among them.
    std::vector<uint8_t> b(rng() % 256);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    accepted += codec::Decode(b.data(), b.size()).has_value();
  }
  EXPECT_EQ(accepted, 0);  // without our file identifier nothing passes
  // Single flipped bytes of real messages: whatever passes must still be a whole message.
  for (const msg::Message& m : Samples()) {
    std::vector<uint8_t> bytes = codec::Encode(m);
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::vector<uint8_t> flipped = bytes;
      // The mask lies between 1 and 255, never 0, so the byte is sure to change.
      flipped[i] ^= static_cast<uint8_t>(1 + rng() % 255);
      // A flip inside a number or a text can still decode, so acceptance is no failure here.
      // Encoding the result again walks through its fields, which would bring out a half-built
      // message.
      if (auto got = codec::Decode(flipped.data(), flipped.size())) codec::Encode(*got);
    }
  }
}

TEST(Codec, NullAndEmptyBuffersAreRefused) {
  EXPECT_FALSE(codec::Decode(nullptr, 0));
  uint8_t one = 0;
  // A valid pointer with length 0 must be refused on the length alone, and a single byte is too
  // short for any message.
  EXPECT_FALSE(codec::Decode(&one, 0));
  EXPECT_FALSE(codec::Decode(&one, 1));
}

}  // namespace
