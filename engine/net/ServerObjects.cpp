// Networked objects: creation, destruction, and the relay of their owners' states.
#include <algorithm>
#include <cmath>

#include "engine/net/Limits.h"
#include "engine/net/ServerImpl.h"
#include "engine/net/backend/Codec.h"
#include "engine/runtime/Log.h"

namespace engine::net {
namespace {

// One NaN or infinite component rejects the whole value, since it would otherwise be stored in the
// object and passed on to other players.
bool Finite(const NetVec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const NetQuat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// Each check comes before the first change, so a refused request uses up no view id and leaves the
// room as it was.
void Server::Impl::OnInstantiate(Session& s, msg::Instantiate& m) {
  auto fail = [&](ErrorCode code, const char* text) { Fail(s, Operation::Instantiate, code, text); };
  Room* room = RoomOf(s);
  if (!room) return fail(ErrorCode::NotInRoom, "Not in a room.");
  if (!limits::IsValidResourcePath(m.path)) return fail(ErrorCode::InvalidRequest, "Not a resource path.");
  if (m.data.size() > limits::kMaxInstantiationData) return fail(ErrorCode::InvalidRequest, "Too much data.");
  if (!Finite(m.position) || !Finite(m.rotation)) return fail(ErrorCode::InvalidRequest, "Not a pose.");
  // Made for a scene the room has left already: it would belong to nothing.
  if (!room->MeantForThisScene(s.actor, m.sceneSeq)) return;
  // Counted afresh from the room's map, so no separate counter has to follow destroys, leaves and
  // scene changes.
  size_t owned =
      static_cast<size_t>(std::count_if(room->objects.begin(), room->objects.end(), [&](const auto& o) {
        return o.second.object.ownerActor == s.actor;
      }));
  if (owned >= limits::kMaxObjectsPerPlayer) return fail(ErrorCode::TooManyObjects, "Too many objects.");
  // View ids only rise and a scene load does not reset them, so a late message about an object of
  // the previous scene finds nothing rather than a new object.
  NetObject object{room->nextViewId++, s.actor, std::move(m.path), m.position,
                   m.rotation,         m.group, std::move(m.data)};
  // The map takes its copy before the object is moved into the message; the other way round it
  // would store an emptied path and data. The broadcast leaves nobody out, so the owner learns the
  // new view id from it too.
  room->objects[object.viewId] = RoomObject{object};
  Broadcast(*room, msg::ObjectCreated{std::move(object)});
}

void Server::Impl::OnDestroy(Session& s, const msg::DestroyObject& m) {
  Room* room = RoomOf(s);
  if (!room) return Fail(s, Operation::Destroy, ErrorCode::NotInRoom, "Not in a room.");
  auto it = room->objects.find(m.viewId);
  if (it == room->objects.end()) return;  // gone already (a scene change, say)
  if (it->second.object.ownerActor != s.actor)
    return Fail(s, Operation::Destroy, ErrorCode::NotOwner, "Only the owner destroys an object.");
  room->objects.erase(it);
  Broadcast(*room, msg::ObjectDestroyed{m.viewId});
}

// The id is copied before the erase, which invalidates the iterator and returns the next one. The
// owner itself is not told.
void Server::Impl::DestroyObjectsOf(Room& room, int actor) {
  for (auto it = room.objects.begin(); it != room.objects.end();) {
    if (it->second.object.ownerActor != actor) {
      ++it;
      continue;
    }
    uint32_t id = it->first;
    it = room.objects.erase(it);
    Broadcast(room, msg::ObjectDestroyed{id}, actor);
  }
}

// Nothing is sent from here: accepted states queue in pendingStates until RelayStates reaches the
// room. Only position and rotation are kept in the object, while velocity is just relayed.
void Server::Impl::OnStates(Session& s, const msg::StateBatch& m) {
  if (m.states.size() > limits::kMaxStatesPerBatch) {
    Drop(s.peer, "sent an oversize state batch");
    return;
  }
  Room* room = RoomOf(s);
  if (!room) return;  // states still in flight after a leave
  // Remembered rather than reported at once, so a batch with ten foreign states gets one failure
  // and its valid states still count.
  bool foreign = false;
  for (const ObjectState& state : m.states) {
    auto it = room->objects.find(state.viewId);
    if (it == room->objects.end()) continue;  // destroyed meanwhile, or of the previous scene
    NetObject& object = it->second.object;
    if (object.ownerActor != s.actor) {
      foreign = true;
      continue;
    }
    if (!Finite(state.position) || !Finite(state.rotation) || !Finite(state.velocity)) continue;
    object.position = state.position;  // late joiners start from here
    object.rotation = state.rotation;
    room->pendingStates.push_back(state);
  }
  if (foreign) Fail(s, Operation::UpdateState, ErrorCode::NotOwner, "Only the owner updates an object.");
}

void Server::Impl::OnSetInterest(Session& s, const msg::SetInterest& m) {
  Room* room = RoomOf(s);
  if (!room) return;
  if (m.groups.size() > limits::kMaxInterestGroups) {
    Drop(s.peer, "asked for too many interest groups");
    return;
  }
  RoomPlayer* player = room->Find(s.actor);
  // The list replaces the earlier choice: after {5}, a request for {3, 7} leaves groups 0, 3 and
  // 7. A uint8_t reaches 255 at most, so set() stays within the 256 bits.
  player->groups.reset();
  player->groups.set(0);  // everyone hears group 0
  for (uint8_t g : m.groups) player->groups.set(g);
}

void Server::Impl::RelayStates(double now) {
  nextRelayDue = now + relays.Interval();
  relaysHeldBack = false;
  size_t batches = 0;
  for (auto& [name, room] : rooms) {
    bool due = now >= room.relayTurn.next;
    // The limit is tested before a room starts, not within it. With a limit of 100 and 90 batches
    // sent, a room needing 30 still goes out whole, making 120; the next due room with states
    // waits and keeps its queue.
    if (due && batches >= options.maxRelayBatchesPerTick && !room.pendingStates.empty()) {
      relaysHeldBack = true;  // still due: the next tick, which follows at once, relays it
    } else if (relays.Due(room.relayTurn, now) && !room.pendingStates.empty()) {
      batches += RelayRoom(room);
    }
    // Only rooms with states to relay wake the server: an idle room costs no ticks.
    if (!room.pendingStates.empty()) nextRelayDue = std::min(nextRelayDue, room.relayTurn.next);
  }
}

// Each active player gets the states of the objects in its interest groups, but its own.
size_t Server::Impl::RelayRoom(Room& room) {
  size_t batches = 0;
  // The sources point into room.pendingStates, which must therefore not grow or be cleared until
  // the last batch is sent. Looking up owner and group here costs one search per state instead of
  // one per state and player.
  relaySources.clear();
  for (const ObjectState& state : room.pendingStates) {
    auto it = room.objects.find(state.viewId);
    if (it == room.objects.end()) continue;  // destroyed since
    const NetObject& o = it->second.object;
    relaySources.push_back(RelaySource{&state, o.ownerActor, o.group});
  }
  for (const RoomPlayer& p : room.players) {
    if (!p.active) continue;
    relayBatch.clear();
    for (const RelaySource& source : relaySources) {
      if (source.owner == p.actor || !p.groups.test(source.group)) continue;
      relayBatch.push_back(source.state);
      // A full batch leaves at once and SendStateBatch empties it for reuse. With a cap of 10, 25
      // states go as 10, 10 and 5; with 20, the call after the loop finds nothing to send.
      if (relayBatch.size() == limits::kMaxStatesPerBatch) batches += SendStateBatch(p.peer);
    }
    batches += SendStateBatch(p.peer);
  }
  room.pendingStates.clear();
  return batches;
}

size_t Server::Impl::SendStateBatch(PeerId peer) {
  if (relayBatch.empty()) return 0;
  // Counted per recipient: one state sent to three players adds three.
  stats.statesRelayed += relayBatch.size();
  std::span<const uint8_t> bytes = encoder.EncodeStates(relayBatch.data(), relayBatch.size());
  host->Send(peer, Channel::Unreliable, bytes.data(), bytes.size());
  relayBatch.clear();
  return 1;
}

}  // namespace engine::net
