/*
 * Converts msg::Message values to FlatBuffers envelopes and back. To write, std::visit hands the
 * message to Builder, whose result, a union type with its offset, is wrapped in an Envelope and
 * finished. To read, Verified must accept the buffer first; Read then picks the message by body
 * type and copies the fields out, so the result does not point into the buffer. State batches have
 * shorter paths of their own: EncodeStates writes them without a message, and DecodeInto refills a
 * kept vector.
 */
#include "engine/net/backend/Codec.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>

#include "Protocol_generated.h"

namespace engine::net::codec {
namespace w = kestrova::wire;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

namespace {

// Deep enough for our nesting, small enough to stop a crafted buffer from costing much.
constexpr unsigned kMaxDepth = 16;
// Counted over the whole buffer. Players and objects are a table each, so a RoomJoined holding
// about this many of them together is refused; object states are structs and do not count.
constexpr unsigned kMaxTables = 200000;

w::Vec3 ToWire(const NetVec3& v) {
  return w::Vec3(v.x, v.y, v.z);
}
w::Quat ToWire(const NetQuat& q) {
  return w::Quat(q.x, q.y, q.z, q.w);
}
// The accessor gives null when the sender left the field out; that becomes a default value, not a
// refused message.
NetVec3 FromWire(const w::Vec3* v) {
  return v ? NetVec3{v->x(), v->y(), v->z()} : NetVec3{};
}
NetQuat FromWire(const w::Quat* q) {
  return q ? NetQuat{q->x(), q->y(), q->z(), q->w()} : NetQuat{};
}
// An absent string and an empty one both come out empty, so readers of the message cannot tell
// them apart.
std::string Str(const flatbuffers::String* s) {
  return s ? s->str() : std::string();
}
std::vector<uint8_t> Bytes(const flatbuffers::Vector<uint8_t>* v) {
  return v ? std::vector<uint8_t>(v->begin(), v->end()) : std::vector<uint8_t>();
}

// Position and velocity have the same wire type, so swapping them in the constructor call would
// still compile. The wire order is position, rotation, velocity.
w::ObjectState ToWire(const ObjectState& s) {
  w::Vec3 p = ToWire(s.position), v = ToWire(s.velocity);
  w::Quat r = ToWire(s.rotation);
  return w::ObjectState(s.viewId, s.seq, s.timeMs, p, r, v);
}

// Filled by position, so the order here must follow the declaration of ObjectState.
ObjectState FromWire(const w::ObjectState& s) {
  return ObjectState{s.view_id(),
                     s.seq(),
                     s.time_ms(),
                     FromWire(&s.position()),
                     FromWire(&s.rotation()),
                     FromWire(&s.velocity())};
}

// The wire carries "active" where Player holds "inactive", so the flag is turned round here and
// back again in ReadPlayer. The entry must be finished before the table that refers to it is
// started, since FlatBuffers cannot build one table inside another.
Offset<w::PlayerEntry> BuildPlayer(FlatBufferBuilder& b, const Player& p) {
  return w::CreatePlayerEntryDirect(b, p.actorNumber, p.nickName.c_str(), !p.isInactive);
}

// The vectors are passed by address, but the call copies them into the buffer, so the locals need
// not outlive it.
Offset<w::ObjectEntry> BuildObject(FlatBufferBuilder& b, const NetObject& o) {
  w::Vec3 pos = ToWire(o.position);
  w::Quat rot = ToWire(o.rotation);
  return w::CreateObjectEntryDirect(b, o.viewId, o.ownerActor, o.resourcePath.c_str(), &pos, &rot, o.group,
                                    &o.data);
}

// The pointer must not be null: PlayerEntered checks it before calling, and the elements of a
// verified list are present.
Player ReadPlayer(const w::PlayerEntry* p) {
  Player out;
  out.actorNumber = p->actor();
  out.nickName = Str(p->nick());
  out.isInactive = !p->active();
  return out;
}

// Copies the path and data, so the object stays usable after the received buffer is gone.
NetObject ReadObject(const w::ObjectEntry* o) {
  NetObject out;
  out.viewId = o->view_id();
  out.ownerActor = o->owner();
  out.resourcePath = Str(o->path());
  out.position = FromWire(o->position());
  out.rotation = FromWire(o->rotation());
  out.group = o->group();
  out.data = Bytes(o->data());
  return out;
}

// A union is written as two fields, the type and an untyped offset, so the two travel together
// until the envelope is made. The offset means something only within the builder that produced it.
struct Built {
  w::Body type;
  Offset<void> body;
};

// The offset loses its table type here and nothing checks it against the given tag. A wrong pair
// compiles, and the receiver would then take the body for another kind of table.
template <class T>
Built As(w::Body type, Offset<T> o) {
  return Built{type, o.Union()};
}

// The visitor for std::visit: a message type added to the variant needs an overload here before
// this compiles, and a case in Read before it can be received. The Direct helpers write strings
// and vectors first and the table after them, as FlatBuffers requires.
struct Builder {
  FlatBufferBuilder& b;

  Built operator()(const msg::Hello& m) {
    return As(w::Body_Hello, w::CreateHelloDirect(b, m.appId.c_str(), m.appVersion.c_str(), m.nick.c_str(),
                                                  m.userId.c_str()));
  }
  Built operator()(const msg::SetNick& m) {
    return As(w::Body_SetNick, w::CreateSetNickDirect(b, m.nick.c_str()));
  }
  Built operator()(const msg::JoinLobby&) { return As(w::Body_JoinLobby, w::CreateJoinLobby(b)); }
  Built operator()(const msg::LeaveLobby&) { return As(w::Body_LeaveLobby, w::CreateLeaveLobby(b)); }
  Built operator()(const msg::CreateRoom& m) {
    const RoomOptions& o = m.options;
    // The wire field is one byte. Clamping turns 300 into 255 and -1 into 0, where a bare cast
    // would make them 44 and 255.
    auto maxPlayers = static_cast<uint8_t>(std::clamp(o.maxPlayers, 0, 255));
    return As(w::Body_CreateRoom, w::CreateCreateRoomDirect(b, m.name.c_str(), maxPlayers, o.isVisible,
                                                            o.isOpen, o.playerTtlMs, &m.ticket));
  }
  Built operator()(const msg::JoinRoom& m) {
    return As(w::Body_JoinRoom, w::CreateJoinRoomDirect(b, m.name.c_str(), m.rejoin, &m.ticket));
  }
  Built operator()(const msg::LeaveRoom& m) {
    return As(w::Body_LeaveRoom, w::CreateLeaveRoom(b, m.becomeInactive));
  }
  Built operator()(const msg::LoadScene& m) {
    return As(w::Body_LoadScene, w::CreateLoadScene(b, m.buildIndex));
  }
  Built operator()(const msg::Instantiate& m) {
    w::Vec3 pos = ToWire(m.position);
    w::Quat rot = ToWire(m.rotation);
    return As(w::Body_Instantiate,
              w::CreateInstantiateDirect(b, m.path.c_str(), &pos, &rot, m.group, &m.data, m.sceneSeq));
  }
  Built operator()(const msg::DestroyObject& m) {
    return As(w::Body_DestroyObject, w::CreateDestroyObject(b, m.viewId));
  }
  Built operator()(const msg::SetInterest& m) {
    return As(w::Body_SetInterest, w::CreateSetInterestDirect(b, &m.groups));
  }
  Built operator()(const msg::StateBatch& m) {
    // States are structs stored inline in the vector, not tables reached by offsets, so they are
    // converted into one contiguous array first. EncodeStates avoids this temporary.
    std::vector<w::ObjectState> states;
    states.reserve(m.states.size());
    for (const ObjectState& s : m.states) states.push_back(ToWire(s));
    return As(w::Body_StateBatch, w::CreateStateBatchDirect(b, &states));
  }
  Built operator()(const msg::Welcome& m) {
    return As(w::Body_Welcome, w::CreateWelcomeDirect(b, m.userId.c_str()));
  }
  Built operator()(const msg::Refused& m) {
    return As(w::Body_Refused, w::CreateRefusedDirect(b, m.reason.c_str()));
  }
  Built operator()(const msg::LobbyJoined&) { return As(w::Body_LobbyJoined, w::CreateLobbyJoined(b)); }
  Built operator()(const msg::RoomList& m) {
    // Rooms are tables, so they are written one by one first and the list then holds only their
    // offsets.
    std::vector<Offset<w::RoomEntry>> rooms;
    rooms.reserve(m.rooms.size());
    for (const RoomInfo& r : m.rooms) {
      rooms.push_back(w::CreateRoomEntryDirect(
          b, r.name.c_str(), static_cast<uint8_t>(std::clamp(r.playerCount, 0, 255)),
          static_cast<uint8_t>(std::clamp(r.maxPlayers, 0, 255)), r.isOpen, r.removedFromList));
    }
    return As(w::Body_RoomList, w::CreateRoomListDirect(b, &rooms));
  }
  Built operator()(const msg::RoomJoined& m) {
    // Players and objects are both complete before the RoomJoined table is begun; creating them
    // later would nest one table in another.
    std::vector<Offset<w::PlayerEntry>> players;
    for (const Player& p : m.players) players.push_back(BuildPlayer(b, p));
    std::vector<Offset<w::ObjectEntry>> objects;
    for (const NetObject& o : m.objects) objects.push_back(BuildObject(b, o));
    auto maxPlayers = static_cast<uint8_t>(std::clamp(m.maxPlayers, 0, 255));
    return As(w::Body_RoomJoined,
              w::CreateRoomJoinedDirect(b, m.name.c_str(), m.localActor, m.master, maxPlayers, &players,
                                        m.sceneIndex, m.sceneSeq, &objects, m.created));
  }
  Built operator()(const msg::OpFailed& m) {
    // Operation and error code are narrowed to 8 and 16 bits, so new enum values have to fit those
    // widths to survive the trip.
    return As(w::Body_OpFailed, w::CreateOpFailedDirect(b, static_cast<uint8_t>(m.op),
                                                        static_cast<int16_t>(m.code), m.message.c_str()));
  }
  Built operator()(const msg::RoomLeft&) { return As(w::Body_RoomLeft, w::CreateRoomLeft(b)); }
  Built operator()(const msg::PlayerEntered& m) {
    // The argument is evaluated before the call, so the player entry is finished by the time the
    // outer table starts.
    return As(w::Body_PlayerEntered, w::CreatePlayerEntered(b, BuildPlayer(b, m.player)));
  }
  Built operator()(const msg::PlayerLeft& m) {
    return As(w::Body_PlayerLeft, w::CreatePlayerLeft(b, m.actor, m.inactive));
  }
  Built operator()(const msg::MasterChanged& m) {
    return As(w::Body_MasterChanged, w::CreateMasterChanged(b, m.actor));
  }
  Built operator()(const msg::SceneLoad& m) {
    return As(w::Body_SceneLoad, w::CreateSceneLoad(b, m.buildIndex, m.sceneSeq));
  }
  Built operator()(const msg::ObjectCreated& m) {
    return As(w::Body_ObjectCreated, w::CreateObjectCreated(b, BuildObject(b, m.object)));
  }
  Built operator()(const msg::ObjectDestroyed& m) {
    return As(w::Body_ObjectDestroyed, w::CreateObjectDestroyed(b, m.viewId));
  }
  Built operator()(const msg::Redirect& m) {
    return As(w::Body_Redirect, w::CreateRedirectDirect(b, m.host.c_str(), m.port, &m.ticket));
  }
  Built operator()(const msg::DirectoryStatus& m) {
    return As(w::Body_DirectoryStatus, w::CreateDirectoryStatusDirect(b, m.available, m.message.c_str()));
  }
};

void ReadStates(const w::StateBatch& batch, std::vector<ObjectState>& out) {
  // Clearing keeps the vector's capacity, which is what lets DecodeInto reuse storage. It also
  // comes before the null test, so a batch without a list leaves no states from the previous
  // message behind.
  out.clear();
  if (const auto* states = batch.states()) {
    out.reserve(states->size());
    for (const w::ObjectState* s : *states) out.push_back(FromWire(*s));
  }
}

// Reading: each returns nothing when a field the message cannot do without is absent.
std::optional<msg::Message> Read(const w::Envelope& e) {
  // A body_as accessor returns null unless the type matches, so each may be dereferenced only
  // under its own case. Verified has already turned away an envelope without a body.
  switch (e.body_type()) {
    case w::Body_Hello: {
      const auto* m = e.body_as_Hello();
      return msg::Hello{Str(m->app_id()), Str(m->app_version()), Str(m->nick()), Str(m->user_id())};
    }
    case w::Body_SetNick:
      return msg::SetNick{Str(e.body_as_SetNick()->nick())};
    case w::Body_JoinLobby:
      return msg::JoinLobby{};
    case w::Body_LeaveLobby:
      return msg::LeaveLobby{};
    case w::Body_CreateRoom: {
      const auto* m = e.body_as_CreateRoom();
      return msg::CreateRoom{Str(m->name()),
                             RoomOptions{m->max_players(), m->is_visible(), m->is_open(), m->player_ttl_ms()},
                             Bytes(m->ticket())};
    }
    case w::Body_JoinRoom: {
      const auto* m = e.body_as_JoinRoom();
      return msg::JoinRoom{Str(m->name()), m->rejoin(), Bytes(m->ticket())};
    }
    case w::Body_LeaveRoom:
      return msg::LeaveRoom{e.body_as_LeaveRoom()->become_inactive()};
    case w::Body_LoadScene:
      return msg::LoadScene{e.body_as_LoadScene()->build_index()};
    case w::Body_Instantiate: {
      const auto* m = e.body_as_Instantiate();
      return msg::Instantiate{Str(m->path()), FromWire(m->position()), FromWire(m->rotation()),
                              m->group(),     Bytes(m->data()),        m->scene_seq()};
    }
    case w::Body_DestroyObject:
      return msg::DestroyObject{e.body_as_DestroyObject()->view_id()};
    case w::Body_SetInterest:
      return msg::SetInterest{Bytes(e.body_as_SetInterest()->groups())};
    case w::Body_StateBatch: {
      msg::StateBatch out;
      ReadStates(*e.body_as_StateBatch(), out.states);
      return out;
    }
    case w::Body_Welcome:
      return msg::Welcome{Str(e.body_as_Welcome()->user_id())};
    case w::Body_Refused:
      return msg::Refused{Str(e.body_as_Refused()->reason())};
    case w::Body_LobbyJoined:
      return msg::LobbyJoined{};
    case w::Body_RoomList: {
      msg::RoomList out;
      // An absent list is read as an empty one.
      if (const auto* rooms = e.body_as_RoomList()->rooms()) {
        for (const w::RoomEntry* r : *rooms) {
          out.rooms.push_back(
              RoomInfo{Str(r->name()), r->player_count(), r->max_players(), r->is_open(), r->removed()});
        }
      }
      return out;
    }
    case w::Body_RoomJoined: {
      const auto* m = e.body_as_RoomJoined();
      msg::RoomJoined out;
      out.name = Str(m->name());
      out.localActor = m->local_actor();
      out.master = m->master();
      out.maxPlayers = m->max_players();
      if (m->players())
        for (const w::PlayerEntry* p : *m->players()) out.players.push_back(ReadPlayer(p));
      out.sceneIndex = m->scene_index();
      out.sceneSeq = m->scene_seq();
      if (m->objects())
        for (const w::ObjectEntry* o : *m->objects()) out.objects.push_back(ReadObject(o));
      out.created = m->created();
      return out;
    }
    case w::Body_OpFailed: {
      const auto* m = e.body_as_OpFailed();
      return msg::OpFailed{static_cast<Operation>(m->op()), static_cast<ErrorCode>(m->code()),
                           Str(m->message())};
    }
    case w::Body_RoomLeft:
      return msg::RoomLeft{};
    case w::Body_PlayerEntered: {
      // A missing string can stand as empty, but without the entry there is no player to report,
      // so the message is refused.
      const auto* p = e.body_as_PlayerEntered()->player();
      if (!p) return std::nullopt;
      return msg::PlayerEntered{ReadPlayer(p)};
    }
    case w::Body_PlayerLeft: {
      const auto* m = e.body_as_PlayerLeft();
      return msg::PlayerLeft{m->actor(), m->inactive()};
    }
    case w::Body_MasterChanged:
      return msg::MasterChanged{e.body_as_MasterChanged()->actor()};
    case w::Body_SceneLoad: {
      const auto* m = e.body_as_SceneLoad();
      return msg::SceneLoad{m->build_index(), m->scene_seq()};
    }
    case w::Body_ObjectCreated: {
      const auto* o = e.body_as_ObjectCreated()->object();
      if (!o) return std::nullopt;
      return msg::ObjectCreated{ReadObject(o)};
    }
    case w::Body_ObjectDestroyed:
      return msg::ObjectDestroyed{e.body_as_ObjectDestroyed()->view_id()};
    case w::Body_Redirect: {
      const auto* m = e.body_as_Redirect();
      return msg::Redirect{Str(m->host()), m->port(), Bytes(m->ticket())};
    }
    case w::Body_DirectoryStatus: {
      const auto* m = e.body_as_DirectoryStatus();
      return msg::DirectoryStatus{m->available(), Str(m->message())};
    }
    // Reached when a buffer has a body but names no type for it; the verifier does not object to
    // that.
    case w::Body_NONE:
      return std::nullopt;
  }
  // A type number unknown to this schema lands here, for example one added by a newer peer,
  // because the generated verifier lets unknown union types through.
  return std::nullopt;
}

}  // namespace

// The builder dies with this call, so the finished bytes are copied out. It starts at 128 bytes
// and grows when a message needs more; Encoder avoids both the copy and the repeated allocation.
std::vector<uint8_t> Encode(const msg::Message& message) {
  FlatBufferBuilder b(128);
  Built built = std::visit(Builder{b}, message);
  w::FinishEnvelopeBuffer(b, w::CreateEnvelope(b, built.type, built.body));
  return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

namespace {

// The gate in front of the generated accessors, which do no bounds checks of their own. The result
// points into data, so it is usable only while the caller's buffer lives.
const w::Envelope* Verified(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  flatbuffers::Verifier verifier(data, size, kMaxDepth, kMaxTables);
  if (!w::VerifyEnvelopeBuffer(verifier)) return nullptr;
  const w::Envelope* envelope = w::GetEnvelope(data);
  // The verifier accepts an envelope whose body is absent, but Read dereferences the body, so that
  // case is refused here.
  return envelope->body() == nullptr ? nullptr : envelope;
}

}  // namespace

// The result owns its contents; the buffer may be reused as soon as this returns.
std::optional<msg::Message> Decode(const uint8_t* data, size_t size) {
  const w::Envelope* envelope = Verified(data, size);
  if (!envelope) return std::nullopt;
  return Read(*envelope);
}

bool DecodeInto(const uint8_t* data, size_t size, msg::Message& out) {
  const w::Envelope* envelope = Verified(data, size);
  if (!envelope) return false;
  if (envelope->body_type() == w::Body_StateBatch) {
    // Assigned only when out holds another kind of message. Assigning a fresh batch each time
    // would throw away the capacity that ReadStates is meant to reuse.
    if (!std::holds_alternative<msg::StateBatch>(out)) out = msg::StateBatch{};
    ReadStates(*envelope->body_as_StateBatch(), std::get<msg::StateBatch>(out).states);
    return true;
  }
  // The other kinds are built anew and moved in, which replaces whatever out held, including a
  // batch's storage.
  std::optional<msg::Message> m = Read(*envelope);
  if (!m) return false;
  out = std::move(*m);
  return true;
}

// Defined here so that users of Codec.h do not need the FlatBuffers headers.
struct Encoder::Impl {
  FlatBufferBuilder b{1024};

  // The span looks straight into the builder's memory, which is why it lasts only until the
  // builder is used again.
  std::span<const uint8_t> Finish(Built built) {
    w::FinishEnvelopeBuffer(b, w::CreateEnvelope(b, built.type, built.body));
    return {b.GetBufferPointer(), b.GetSize()};
  }
};

Encoder::Encoder() : impl_(std::make_unique<Impl>()) {}
// Has to be defined where Impl is complete, since unique_ptr deletes it here.
Encoder::~Encoder() = default;

std::span<const uint8_t> Encoder::Encode(const msg::Message& message) {
  // Empties the builder but keeps its memory, so later messages need no allocation until one is
  // larger than any before. The span returned by the previous call ends here.
  impl_->b.Clear();
  return impl_->Finish(std::visit(Builder{impl_->b}, message));
}

std::span<const uint8_t> Encoder::EncodeStates(const ObjectState* const* states, size_t count) {
  FlatBufferBuilder& b = impl_->b;
  b.Clear();
  w::ObjectState* wire = nullptr;
  // Reserves room for count structs inside the buffer and points wire at it, so the states are
  // written in place. With a count of 0 the batch carries an empty list.
  auto vector = b.CreateUninitializedVectorOfStructs(count, &wire);
  // Nothing may be added to the builder within this loop: growing would move the buffer and leave
  // wire pointing at the old one. The slots start uninitialized, so all of them must be filled.
  for (size_t i = 0; i < count; ++i) wire[i] = ToWire(*states[i]);
  return impl_->Finish(As(w::Body_StateBatch, w::CreateStateBatch(b, vector)));
}

}  // namespace engine::net::codec
