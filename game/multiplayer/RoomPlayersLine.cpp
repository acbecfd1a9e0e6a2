/*
 * Rewrites the line on every Update from the room's active players, leaving out the local one by
 * actor number, since nicknames may be equal. Outside a room the text stays as it was.
 */
#include "game/multiplayer/RoomPlayersLine.h"

#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {
namespace {

constexpr size_t kMostNames = 4;

}  // namespace

std::string RoomPlayersLine::LineFor(const std::vector<std::string>& others) {
  if (others.empty()) return kAlone;
  // Up to four names are all listed; beyond that one slot goes to the remainder. Five others give
  // three names and "2 more", so the line never says "1 more".
  const size_t named = others.size() > kMostNames ? kMostNames - 1 : others.size();
  std::vector<std::string> parts(others.begin(), others.begin() + static_cast<long>(named));
  if (named < others.size()) parts.push_back(std::to_string(others.size() - named) + " more");
  std::string text = parts.front();
  // The last part is joined with " and ", the earlier ones with commas, and the remainder counts
  // as a part.
  for (size_t i = 1; i < parts.size(); ++i) text += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text + (others.size() == 1 ? " flies on" : " fly on");
}

void RoomPlayersLine::Update() {
  engine::Text* text = line.get();
  const engine::net::RoomView* room = engine::multiplayer().client().CurrentRoom();
  if (text == nullptr || room == nullptr) return;
  std::vector<std::string> others;
  for (const engine::net::Player& player : room->ActivePlayers())
    if (player.actorNumber != room->localActor) others.push_back(player.nickName);
  text->text = LineFor(others);
}

void RoomPlayersLine::Register(engine::TypeRegistry& types) {
  types.Component<RoomPlayersLine>("RoomPlayersLine").Field("line", &RoomPlayersLine::line);
}

}  // namespace game
