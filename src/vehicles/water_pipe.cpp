/*
 * Links water pipe channels whose ends lie close together and lets water run through them one
 * after another. ConnectPipe builds the links, and StartFluid on a piece begins the flow in one of
 * its channels. A tween then grows that channel's water mesh along its spline; on completion
 * EndFluid posts the channel's message and starts the channels linked at its other ends. The
 * hasFluid flag lets a channel fill only once, which also ends the flow in closed loops. Init
 * clears the flag and the water but keeps the links, while ClearConnect drops the links and keeps
 * the water.
 */
#include "vehicles/water_pipe.h"

#include <cmath>

#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/spline.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "world/spline_adapter.h"
#include "world/spline_road_maker.h"

const char* WaterPipeDirectionName(WaterPipeDirectionType t) {
    // Indexed by the enum's value, so the order here must follow the enumerators. A value outside
    // 0 to 6 gives "None".
    static const char* names[] = {"None", "Straight", "Corner", "Junction", "Cross", "Start", "End"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < 7 ? names[i] : "None";
}

namespace {
std::string GameTime() { return engine::text::FormatFloat(static_cast<float>(engine::Time::time)); }
}  // namespace

template <class T>
T* WaterPipeSegment::GetNearstItem(const std::vector<T*>& items, engine::Vector3 position) {
    T* best = nullptr;
    float bestDistance = 0;
    for (T* item : items) {
        if (!item) continue;
        const float d = glm::distance(item->transform()->position(), position);
        // The test for no best yet comes first because bestDistance means nothing until an item is
        // taken. On a tie the earlier item stays; a list that is empty or all null gives null.
        if (!best || d < bestDistance) {
            best = item;
            bestDistance = d;
        }
    }
    return best;
}
// The template's body is in this source file, so other sources can link only the types
// instantiated here; a further type needs its own line.
template engine::Transform* WaterPipeSegment::GetNearstItem(const std::vector<engine::Transform*>&, engine::Vector3);

// ------------------------------------------------------------------------------------------------ channels

ENGINE_COMPONENT(WaterPipeSegmentDirection, engine::Component)
void WaterPipeSegmentDirection::Describe(engine::TypeBuilder<WaterPipeSegmentDirection>& t) {
    t.Field("waterPipe", &WaterPipeSegmentDirection::waterPipe);
    t.Field("hasFluid", &WaterPipeSegmentDirection::hasFluid);
    t.Field("fluidSpeed", &WaterPipeSegmentDirection::fluidSpeed);
    t.Field("connectPoints", &WaterPipeSegmentDirection::connectPoints);
    t.Field("fluidSimulate", &WaterPipeSegmentDirection::fluidSimulate);
    t.Field("endFluidMeshage", &WaterPipeSegmentDirection::endFluidMeshage);
    t.Field("endFluidStateItemPreShowTime", &WaterPipeSegmentDirection::endFluidStateItemPreShowTime);
    t.Field("endFluidStateItem", &WaterPipeSegmentDirection::endFluidStateItem);
    t.Method("Init", &WaterPipeSegmentDirection::Init);
    t.Method("ResetFluidDirection", &WaterPipeSegmentDirection::ResetFluidDirection);
}

// Blanks the channel, so water set running before this call is wiped out.
void WaterPipeSegmentDirection::Start() { Init(); }

engine::Renderer* WaterPipeSegmentDirection::fluidRenderer() {
    if (!fluidRenderer_)
        if (SplineRoadMaker* maker = fluidSimulate.Get()) fluidRenderer_ = maker->GetComponent<engine::Renderer>();
    return fluidRenderer_.Get();
}

// After Init this is 0.001 rather than 0, so comparing with zero does not tell whether the channel
// is empty.
float WaterPipeSegmentDirection::FillFraction() const {
    const SplineRoadMaker* maker = fluidSimulate.Get();
    return maker ? maker->ToTF : 0.0f;
}

void WaterPipeSegmentDirection::Init() {
    // The growth tween and the delayed end item both carry this object's address as id. They are
    // killed first, or they would go on changing the channel after the reset.
    engine::tween::TweenManager::Instance().Kill(engine::tween::TweenId(static_cast<const void*>(this)));
    hasFluid = false;
    if (SplineRoadMaker* maker = fluidSimulate.Get()) {
        // The same lower bound as in StartFluid's tween, so UpdateMesh is not called here with a
        // ToTF of 0.
        maker->ToTF = 0.001f;
        maker->UpdateMesh();
    }
    if (engine::Renderer* r = fluidRenderer()) r->SetEnabled(false);
    if (engine::GameObject* item = endFluidStateItem.Get()) item->SetActive(false);
}

// Turns the spline as if water came in at the first connect point, without starting any.
void WaterPipeSegmentDirection::ResetFluidDirection() {
    if (!connectPoints.empty()) CheckFluidDirection(connectPoints.front().Get());
}

// Makes the spline run the way the water does by comparing its direction at the start with the
// entry's forward axis. This relies on connect points facing into the pipe. Entering a straight
// pipe at its start gives 0 degrees and keeps the spline; entering at the far end gives 180 and
// reverses it. The far end of a right-angle corner gives 90, which is why the limit lies well
// below that.
void WaterPipeSegmentDirection::CheckFluidDirection(engine::Transform* entry) {
    SplineRoadMaker* maker = fluidSimulate.Get();
    engine::Spline* spline = maker ? maker->targetSpline.Get() : nullptr;
    if (!spline || !entry) return;
    const engine::Vector3 t = SplineAdapter::TfToForward(spline, 0);
    const engine::Vector3 f = entry->forward();
    // A zero vector cannot be normalized, so the spline then keeps its direction.
    if (glm::length(t) < 1e-6f || glm::length(f) < 1e-6f) return;
    const float cosine = glm::dot(glm::normalize(t), glm::normalize(f));
    // Rounding can push the cosine slightly past 1 or -1, where acos yields NaN. The comparison
    // below would then be false and an opposed spline would stay unreversed.
    const float angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    if (angle > 45.0f + 1e-3f) {
        spline->Reverse();
        SplineAdapter::ForceRefresh(spline);
    }
}

// The first entry to arrive decides the direction; later calls return at once until Init clears
// hasFluid. The simulate flag is not evaluated along the way, only handed on to each following
// channel.
void WaterPipeSegmentDirection::StartFluid(engine::Transform* entry, bool simulate) {
    if (hasFluid) return;
    hasFluid = true;
    // Must come before the tween, which fills the mesh from the spline's start.
    CheckFluidDirection(entry);
    SplineRoadMaker* maker = fluidSimulate.Get();
    engine::Spline* spline = maker ? maker->targetSpline.Get() : nullptr;
    if (maker) maker->ToTF = 0;
    if (engine::Renderer* r = fluidRenderer()) r->SetEnabled(true);
    const float length = spline ? spline->Length() : 0.0f;
    // A spline 6 units long at speed 2 fills in 3 seconds. Without a spline or a positive speed
    // the duration is 0, and the water passes on without a visible fill.
    const float duration = fluidSpeed > 0 ? length / fluidSpeed : 0.0f;
    engine::Ref<WaterPipeSegmentDirection> self(this);
    engine::Ref<engine::Transform> entryRef(entry);
    auto tween = engine::tween::Float(0.0f, 1.0f, duration, [self](float v) {
        WaterPipeSegmentDirection* c = self.Get();
        SplineRoadMaker* m = c ? c->fluidSimulate.Get() : nullptr;
        if (!m) return;
        m->ToTF = std::max(v, 0.001f);
        m->UpdateMesh();
    }, this);
    tween.SetUpdate(true).SetEase(engine::tween::Ease::Linear).SetId(engine::tween::TweenId(static_cast<const void*>(this)));
    tween.OnComplete([self, entryRef, simulate] {
        if (WaterPipeSegmentDirection* c = self.Get()) c->EndFluid(entryRef.Get(), simulate);
    });
    if (engine::GameObject* item = endFluidStateItem.Get()) {
        // With a duration of 3 and a pre-show time of 0.5 the item appears after 2.5 seconds. A
        // pre-show time as long as the fill or longer shows it at once.
        const float at = duration - endFluidStateItemPreShowTime;
        engine::Ref<engine::GameObject> itemRef(item);
        if (at <= 0) {
            item->SetActive(true);
        } else {
            // Needs the same id as the growth tween; otherwise the kill in Init would miss it and
            // the item would appear on a channel already reset.
            engine::tween::DelayedCall(at, [itemRef] {
                if (engine::GameObject* i = itemRef.Get()) i->SetActive(true);
            }, true, this).SetId(engine::tween::TweenId(static_cast<const void*>(this)));
        }
    }
}

void WaterPipeSegmentDirection::EndFluid(engine::Transform* entry, bool simulate) {
    // An empty endFluidMeshage sends nothing, yet the water still runs on. The message is posted
    // before any neighbour is started.
    if (!endFluidMeshage.empty())
        if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, endFluidMeshage);
    FluidConnectedPipe(entry, simulate);
}

void WaterPipeSegmentDirection::FluidConnectedPipe(engine::Transform* entry, bool simulate) {
    // A copy: a channel started here may not change this list, but a listener of the message above might.
    const std::vector<Connection> connections = connectedPipeDirections;
    for (const Connection& c : connections) {
        // Keeps water from leaving through the end it came in by. A channel with three connect
        // points, fed at one, starts the neighbours at the other two.
        if (c.connectPoint.Get() == entry) continue;
        Connection copy = c;
        copy.StartFluid(simulate);
    }
}

engine::Transform* WaterPipeSegmentDirection::NearestConnectPoint(engine::Vector3 position) const {
    std::vector<engine::Transform*> points;
    for (const auto& p : connectPoints)
        if (p) points.push_back(p.Get());
    return WaterPipeSegment::GetNearstItem(points, position);
}

// Finds the connection of one of this channel's own points, or creates an empty one. A foreign
// point is logged and gives null. The returned pointer leads into connectedPipeDirections, and a
// later call that adds an entry may move the storage, so use it before asking for another point.
WaterPipeSegmentDirection::Connection* WaterPipeSegmentDirection::GetConnection(engine::Transform* point) {
    bool own = false;
    for (const auto& p : connectPoints) own = own || (p && p.Get() == point);
    if (!own) {
        engine::LogError(gameObject()->name() + " didn't contain target connect point " +
                             (point ? point->gameObject()->name() : std::string("none")) + " --> " + GameTime(),
                         gameObject());
        return nullptr;
    }
    for (Connection& c : connectedPipeDirections)
        if (c.connectPoint.Get() == point) return &c;
    Connection c;
    c.pipe = this;
    c.connectPoint = point;
    connectedPipeDirections.push_back(std::move(c));
    return &connectedPipeDirections.back();
}

// Only adds, so linking the same pieces twice changes nothing, but links to a piece that has been
// moved away remain until ClearConnect.
void WaterPipeSegmentDirection::Connection::AddConnectedPipe(const std::vector<WaterPipeSegmentDirection*>& list) {
    for (WaterPipeSegmentDirection* d : list) {
        // ConnectSet's list includes the channel itself, since its own point lies at distance 0
        // from itself.
        if (!d || d == pipe.Get()) continue;
        bool known = false;
        for (const auto& r : connectedPipeDirections) known = known || r.Get() == d;
        if (!known) connectedPipeDirections.emplace_back(d);
    }
}

void WaterPipeSegmentDirection::Connection::StartFluid(bool simulate) {
    engine::Transform* at = connectPoint.Get();
    if (!at) return;
    const std::vector<engine::Ref<WaterPipeSegmentDirection>> next = connectedPipeDirections;
    for (const auto& r : next) {
        WaterPipeSegmentDirection* d = r.Get();
        if (!d) continue;
        // The neighbour is entered at its connect point nearest to this one. That point then sets
        // its flow direction and is the end left out when it passes water on.
        d->StartFluid(d->NearestConnectPoint(at->position()), simulate);
    }
}

// ------------------------------------------------------------------------------------------------ pieces

ENGINE_COMPONENT(WaterPipeSegment, engine::Component)
void WaterPipeSegment::Describe(engine::TypeBuilder<WaterPipeSegment>& t) {
    t.Field("pipeDirectionType", &WaterPipeSegment::pipeDirectionType);
    t.Field("frameMateril", &WaterPipeSegment::frameMateril);
    t.Field("transparentMateril", &WaterPipeSegment::transparentMateril);
    t.Field("normalMaterial", &WaterPipeSegment::normalMaterial);
    t.Field("transparentRenderers", &WaterPipeSegment::transparentRenderers);
    t.Field("normalRenderers", &WaterPipeSegment::normalRenderers);
    t.Field("additionItem", &WaterPipeSegment::additionItem);
    t.Field("pipeDirections", &WaterPipeSegment::pipeDirections);
    t.Method("GetPipeDirections", &WaterPipeSegment::GetPipeDirections);
}

void WaterPipeSegment::Start() { Init(); }

// The not-normal state switches off the colliders on this object and puts the frame material on
// both renderer groups. A group whose material is missing keeps what it has.
void WaterPipeSegment::SetState(bool normal) {
    for (engine::Collider* c : GetComponents<engine::Collider>()) c->SetEnabled(normal);
    auto apply = [](const std::vector<engine::Ref<engine::Renderer>>& list, const std::shared_ptr<engine::gfx::Material>& m) {
        if (!m) return;
        for (const auto& r : list)
            if (auto* mr = dynamic_cast<engine::MeshRenderer*>(r.Get())) mr->SetSharedMaterial(m);
    };
    apply(transparentRenderers, normal ? transparentMateril : frameMateril);
    apply(normalRenderers, normal ? normalMaterial : frameMateril);
}

void WaterPipeSegment::Init() {
    for (const auto& d : pipeDirections)
        if (WaterPipeSegmentDirection* c = d.Get()) c->Init();
}

void WaterPipeSegment::StartFluid(bool simulate) {
    std::vector<WaterPipeSegmentDirection*> channels;
    for (const auto& d : pipeDirections)
        if (d) channels.push_back(d.Get());
    if (channels.empty()) {
        engine::LogError(gameObject()->name() + " Error PipeDirections " + GameTime(), gameObject());
        return;
    }
    // Only one channel is started; the piece's others get water only if links lead to them.
    WaterPipeSegmentDirection* c = channels[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(channels.size())))];
    // With the first connect point as entry the water leaves by the others. A channel without
    // points gets a null entry, and its spline is not turned.
    c->StartFluid(c->connectPoints.empty() ? nullptr : c->connectPoints.front().Get(), simulate);
}

// Clears only the lists held by this piece's channels. Channels of other pieces still point here,
// so to cut links on both sides pass all the pieces to the overload that takes a list.
void WaterPipeSegment::ClearConnect() {
    for (const auto& d : pipeDirections)
        if (WaterPipeSegmentDirection* c = d.Get()) c->connectedPipeDirections.clear();
}

// Replaces the list with the channels found in the hierarchy. Resetting, linking and starting a
// piece go by this list, so a channel added later stays unknown until it is refreshed.
void WaterPipeSegment::GetPipeDirections() {
    pipeDirections.clear();
    for (WaterPipeSegmentDirection* d : GetComponentsInChildren<WaterPipeSegmentDirection>(true)) pipeDirections.emplace_back(d);
}

void WaterPipeSegment::ToggleAdditionItem(bool flag) {
    if (engine::GameObject* item = additionItem.Get()) item->SetActive(flag);
}

// Links each connect point to every channel whose nearest point is close enough. Links come out
// mutual: if p lies within reach of q, the nearest point to q on p's channel is at least as close.
// The channels must not be null; ConnectPipe filters them.
void WaterPipeSegment::ConnectSet(const std::vector<WaterPipeSegmentDirection*>& channels) {
    for (WaterPipeSegmentDirection* c : channels) {
        const std::vector<engine::Ref<engine::Transform>> points = c->connectPoints;
        for (const auto& pRef : points) {
            engine::Transform* p = pRef.Get();
            if (!p) continue;
            WaterPipeSegmentDirection::Connection* connection = c->GetConnection(p);
            if (!connection) continue;
            std::vector<WaterPipeSegmentDirection*> near;
            for (WaterPipeSegmentDirection* other : channels) {
                engine::Transform* q = other->NearestConnectPoint(p->position());
                // Ends 0.4 units apart are linked, ends exactly 1 unit apart are not.
                if (q && glm::distance(q->position(), p->position()) < 1.0f) near.push_back(other);
            }
            // Uses the connection before the next point's GetConnection can move it.
            connection->AddConnectedPipe(near);
        }
    }
}

// With onlyConnectInnerPipe each piece is linked in a pass of its own, so no link crosses to
// another piece. Otherwise all channels share one pool, which gives links within pieces as well as
// between them.
void WaterPipeSegment::ConnectPipe(const std::vector<WaterPipeSegment*>& pieces, bool onlyConnectInnerPipe) {
    std::vector<WaterPipeSegmentDirection*> pool;
    for (WaterPipeSegment* piece : pieces) {
        if (!piece) continue;
        std::vector<WaterPipeSegmentDirection*> own;
        for (const auto& d : piece->pipeDirections)
            if (d) own.push_back(d.Get());
        if (onlyConnectInnerPipe) ConnectSet(own);
        else pool.insert(pool.end(), own.begin(), own.end());
    }
    if (!onlyConnectInnerPipe) ConnectSet(pool);
}

void WaterPipeSegment::ClearConnect(const std::vector<WaterPipeSegment*>& pieces) {
    for (WaterPipeSegment* p : pieces)
        if (p) p->ClearConnect();
}

// The links stay, so water can be started again without another ConnectPipe.
void WaterPipeSegment::Init(const std::vector<WaterPipeSegment*>& pieces) {
    for (WaterPipeSegment* p : pieces)
        if (p) p->Init();
}
