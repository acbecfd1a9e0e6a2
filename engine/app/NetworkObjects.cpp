/*
 * Turns the room service's reports into scene objects and carries motion between them and the
 * client. The creation callback only queues a report; Update builds the queue once the room's
 * scene is active, then places the copies of other players' objects. PublishOwned goes the other
 * way and hands the client the poses of this player's objects. live_ ties view ids to refs that
 * can turn null when a scene ends, so code reading it tests the ref before use.
 */
#include "engine/app/NetworkObjects.h"

#include <exception>

#include "engine/assets/Resources.h"
#include "engine/net/Client.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneSource.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

Vec3 ToVec3(const net::NetVec3& v) {
  return {v.x, v.y, v.z};
}
net::NetVec3 ToNet(const Vec3& v) {
  return {v.x, v.y, v.z};
}
// Quat's constructor takes w first while NetQuat lists it last: no rotation is Quat(1, 0, 0, 0)
// here and {0, 0, 0, 1} there. The components are plain numbers, so a mixed-up order would
// compile.
Quat ToQuat(const net::NetQuat& q) {
  return Quat(q.w, q.x, q.y, q.z);
}
net::NetQuat ToNet(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}

// Resource paths come from other players: only the networked templates' folder, no way out.
bool AllowedPath(const std::string& path) {
  const std::string folder = NetworkObjects::kFolder;
  // Something must follow the folder: "NetTemplates/" alone fails, "NetTemplates/Plane" passes,
  // and "NetTemplates/../Plane" is refused for its dots.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path.find("..") == std::string::npos && path.find('\\') == std::string::npos;
}

// A copy of another player's object moves only where its stream puts it: its bodies are
// kinematic, and its wheels (whose suspension is the owner's to simulate) are off.
void MakeKinematic(GameObject& root) {
  for (Rigidbody* body : root.GetComponentsInChildren<Rigidbody>(true)) {
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
  for (WheelCollider* wheel : root.GetComponentsInChildren<WheelCollider>(true)) wheel->SetEnabled(false);
}

}  // namespace

// A null `observed` falls back to the view's own object, so callers need no null test.
GameObject& NetView::Observed() const {
  GameObject* o = observed.get();
  return o != nullptr ? *o : gameObject();
}

void NetView::Register(TypeRegistry& types) {
  types.Component<NetView>("NetView").Field("observed", &NetView::observed);
}

NetworkObjects::NetworkObjects(Runtime& runtime, SceneSource& scenes, Resources& resources,
                               net::Client& client)
    : runtime_(runtime), scenes_(scenes), resources_(resources), client_(client) {
  client_.AddCallbackTarget(this);
}

NetworkObjects::~NetworkObjects() {
  client_.RemoveCallbackTarget(this);
}

void NetworkObjects::OnNetworkObjectCreated(const net::NetObject& object) {
  pending_.push_back(object);
}

void NetworkObjects::OnNetworkObjectDestroyed(uint32_t viewId) {
  // An object can be removed before it was ever built; left in the queue, it would appear at a
  // later Update with nothing to remove it.
  std::erase_if(pending_, [viewId](const net::NetObject& o) { return o.viewId == viewId; });
  const auto it = live_.find(viewId);
  if (it == live_.end()) return;
  if (NetView* view = it->second.get()) runtime_.Destroy(&view->gameObject());
  live_.erase(it);
}

void NetworkObjects::OnLeftRoom() {
  DestroyAll();
}

void NetworkObjects::OnDisconnected(const std::string& /*reason*/) {
  DestroyAll();
}

void NetworkObjects::DestroyAll() {
  // Reports still waiting belong to the room just left and must not be built in the next one.
  pending_.clear();
  for (auto& [id, ref] : live_)
    if (NetView* view = ref.get()) runtime_.Destroy(&view->gameObject());
  live_.clear();
}

bool NetworkObjects::SceneReady() const {
  // A room scene still loading would end objects built now with the scene they were put in.
  const net::RoomView* room = client_.CurrentRoom();
  if (room == nullptr) return false;
  // A negative index asks for no particular scene, so building may start in whichever is active;
  // index 3 waits until the active scene's build index is 3.
  return room->sceneIndex < 0 || runtime_.activeScene().buildIndex() == room->sceneIndex;
}

void NetworkObjects::Update() {
  if (!pending_.empty() && SceneReady()) {
    std::vector<net::NetObject> ready;
    // The queue is emptied before building, so a report that arrives while Build runs waits for
    // the next Update and cannot upset the loop.
    ready.swap(pending_);
    for (const net::NetObject& object : ready) Build(object);
  }
  for (auto it = live_.begin(); it != live_.end();) {
    NetView* view = it->second.get();
    if (view == nullptr) {  // ended with its scene
      it = live_.erase(it);
      continue;
    }
    if (!view->IsMine()) PlaceRemote(*view);
    ++it;
  }
}

void NetworkObjects::Build(const net::NetObject& object) {
  // Find also gives null for an entry whose object ended, so a repeated report can build that one
  // again.
  if (Find(object.viewId) != nullptr) return;  // reported again: it stands already
  if (!AllowedPath(object.resourcePath)) {
    log::Error("networked object {}: '{}' is not a networked template", object.viewId, object.resourcePath);
    return;
  }
  try {
    const Template& tmpl = resources_.RequireTemplate(object.resourcePath);
    std::shared_ptr<GameObject> root = scenes_.BuildTemplate(tmpl);
    NetView* view = root->GetComponent<NetView>();
    if (view == nullptr) view = &root->AddComponent<NetView>();
    // The view gets its identity before AddTree, so it is complete when the runtime takes over the
    // tree.
    view->client_ = &client_;
    view->viewId_ = object.viewId;
    view->ownerActor_ = object.ownerActor;
    view->resourcePath_ = object.resourcePath;
    view->data_ = object.data;
    root->transform().SetLocalPosition(ToVec3(object.position));
    root->transform().SetLocalRotation(ToQuat(object.rotation));
    // Entered before AddTree, so Find answers for this id while the tree is being added; the catch
    // below removes the entry if that throws.
    live_[object.viewId] = view;
    GameObject& live = runtime_.AddTree(std::move(root), nullptr);
    if (!view->IsMine()) {
      MakeKinematic(live);
      PlaceRemote(*view);
    }
  } catch (const std::exception& e) {
    // A template that fails costs only its own object: the loop in Update goes on to the next
    // report.
    live_.erase(object.viewId);
    log::Error("networked object {} ('{}') cannot be built: {}", object.viewId, object.resourcePath,
               e.what());
  }
}

void NetworkObjects::PlaceRemote(NetView& view) const {
  const std::optional<net::Pose> pose = client_.RemotePose(view.viewId());
  if (!pose) return;  // nothing streamed yet: it stays where it was created
  // This is the same transform PublishOwned reads on the owner's side, so the template's
  // `observed` must mean the same object for both.
  view.Observed().transform().SetPositionAndRotation(ToVec3(pose->position), ToQuat(pose->rotation));
}

void NetworkObjects::PublishOwned(float deltaSeconds) {
  for (auto& [id, ref] : live_) {
    NetView* view = ref.get();
    if (view == nullptr || !view->IsMine()) continue;
    const Transform& t = view->Observed().transform();
    const Vec3 position = t.position();
    Vec3 velocity{0.f};
    // The first publish has no earlier position and a zero step cannot be divided by, so both send
    // zero velocity. Otherwise a move from x = 2 to x = 3 in 0.5 s sends 2 units a second.
    if (view->hasLastPosition_ && deltaSeconds > 0.f)
      velocity = (position - view->lastPosition_) / deltaSeconds;
    view->lastPosition_ = position;
    view->hasLastPosition_ = true;
    client_.UpdateState(id, ToNet(position), ToNet(t.rotation()), ToNet(velocity));
  }
}

GameObject* NetworkObjects::Find(uint32_t viewId) const {
  const auto it = live_.find(viewId);
  if (it == live_.end()) return nullptr;
  NetView* view = it->second.get();
  return view != nullptr ? &view->gameObject() : nullptr;
}

// Counts the refs, not the map's size, since entries of ended objects stay until the next Update.
size_t NetworkObjects::LiveCount() const {
  size_t n = 0;
  for (const auto& [id, ref] : live_)
    if (ref) ++n;
  return n;
}

}  // namespace engine
