/*
 * Edits road splines through their control points: it joins two splines into one, removes or
 * inserts points along a spline, and finds splines or points to work on. Where a component has a
 * Reset, that fills the list or target its commands then use. Gaps and angles are measured between
 * world positions, so splines under differently placed objects can be compared directly. The
 * joining, thinning and filling code calls SplineAdapter::ForceRefresh before it measures and
 * after it changes points, because its next reading relies on a rebuilt spline.
 */
#include "world/spline_editing_tools.h"

#include <algorithm>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "world/line_mathf.h"
#include "world/spline_adapter.h"

using engine::Ref;
using engine::Spline;
using engine::SplineControlPoint;
using engine::Vector3;

namespace {

// Starts from the children instead of own, so a spline on own itself is left out.
std::vector<Ref<Spline>> DescendantSplines(engine::GameObject* own) {
    std::vector<Ref<Spline>> out;
    for (engine::Transform* child : own->transform()->children()) {
        for (Spline* s : child->gameObject()->GetComponentsInChildren<Spline>(true)) out.emplace_back(s);
    }
    return out;
}

Vector3 WorldOf(SplineControlPoint* p) { return p->transform()->position(); }

std::vector<Vector3> WorldPoints(Spline* s) {
    std::vector<Vector3> out;
    for (SplineControlPoint* p : s->ControlPoints()) out.push_back(WorldOf(p));
    return out;
}

}  // namespace

// ---- SplineConnector ----

ENGINE_COMPONENT(SplineConnector, engine::Component)
void SplineConnector::Describe(engine::TypeBuilder<SplineConnector>& t) {
    t.Field("connectMaxOffset", &SplineConnector::connectMaxOffset);
    t.Field("ignoreHeighOffset", &SplineConnector::ignoreHeighOffset);
    t.Field("combineTheTwoConnectPointToOnePoint", &SplineConnector::combineTheTwoConnectPointToOnePoint);
    t.Field("targetConnectType", &SplineConnector::targetConnectType);
    t.Field("sourceSplineList", &SplineConnector::sourceSplineList);
    t.Method("Reset", &SplineConnector::Reset);
    t.Method("ConnectSplines", &SplineConnector::ConnectSplines);
}

void SplineConnector::Reset() {
    for (Ref<Spline>& s : DescendantSplines(gameObject())) sourceSplineList.push_back(s);
}

void SplineConnector::ConnectSplines() {
    for (size_t i = 0; i < sourceSplineList.size(); ++i) {
        // A grown spline has a new end, so the entry is searched again after each join; it is read
        // anew because the join may have destroyed that very spline.
        for (;;) {
            Spline* t = sourceSplineList[i].Get();
            if (!t) break;
            Spline* f = SearchConnectableSpline(t, sourceSplineList, targetConnectType);
            if (!f) break;
            // The spline with fewer points is copied into the longer one: with FirstConnectFirst,
            // a t of 3 points goes into an f of 8 and t is destroyed. LastConnectFirst fixes the
            // roles, because t's end meets f's start; swapped, t's points would follow f's far
            // end.
            if (t->ControlPointCount() >= f->ControlPointCount() ||
                targetConnectType == SplineConnectorType::LastConnectFirst) {
                AddConnectSpline(t, f, combineTheTwoConnectPointToOnePoint, targetConnectType);
                MorvelMethod::DestroyObject(f->gameObject());
            } else {
                AddConnectSpline(f, t, combineTheTwoConnectPointToOnePoint, targetConnectType);
                MorvelMethod::DestroyObject(t->gameObject());
            }
            // A deferred destroy (outside the authoring host) would keep finding the same partner: stop there.
            if (!MorvelMethod::authoringHost) break;
        }
    }
    // Emptied entries stay in place until the loop is over, so the index i keeps its meaning while
    // splines vanish.
    MorvelMethod::ClearNullItem(sourceSplineList);
}

Spline* SplineConnector::SearchConnectableSpline(Spline* spline, const std::vector<Ref<Spline>>& list,
                                                 SplineConnectorType type) {
    if (!spline) return nullptr;
    SplineAdapter::ForceRefresh(spline);
    if (spline->ControlPointCount() == 0) return nullptr;
    for (const Ref<Spline>& ref : list) {
        Spline* s = ref.Get();
        if (!s || s == spline) continue;
        SplineAdapter::ForceRefresh(s);
        // WorldOf dereferences its point, so a spline without points must be passed over before
        // its ends are read.
        if (s->ControlPointCount() == 0) continue;
        Vector3 a, b;
        switch (type) {
            case SplineConnectorType::LastConnectFirst:
                a = WorldOf(spline->LastVisibleControlPoint());
                b = WorldOf(s->FirstVisibleControlPoint());
                break;
            case SplineConnectorType::LastConnectLast:
                a = WorldOf(spline->LastVisibleControlPoint());
                b = WorldOf(s->LastVisibleControlPoint());
                break;
            case SplineConnectorType::FirstConnectFirst:
                a = WorldOf(spline->FirstVisibleControlPoint());
                b = WorldOf(s->FirstVisibleControlPoint());
                break;
        }
        Vector3 d = a - b;
        // The first match in list order is taken, not the nearest, and a gap equal to
        // connectMaxOffset does not join. Ends at (0, 0, 0) and (0.3, 4, 0) with the limit 0.5
        // join when heights are ignored (length 0.3) but not otherwise (about 4.01).
        if (ignoreHeighOffset) d.y = 0;
        if (glm::length(d) < connectMaxOffset) {
            engine::Log("Connect : " + spline->gameObject()->name() + " --> " + s->gameObject()->name(), this);
            return s;
        }
    }
    return nullptr;
}

void SplineConnector::AddConnectSpline(Spline* target, Spline* addition, bool skip, SplineConnectorType type) {
    if (!target || !addition) return;
    // World positions carry the points over between differing transforms. With skip the addition's
    // meeting point is dropped, so the target's own end stays where it was.
    std::vector<Vector3> pts = WorldPoints(addition);
    if (type == SplineConnectorType::FirstConnectFirst) {
        // Each point goes in front of the one inserted before it, hence the fresh lookup of the
        // first point. With target T0 T1, addition A0 A1 A2 and skip, the result is A2 A1 T0 T1.
        for (size_t i = skip ? 1 : 0; i < pts.size(); ++i) {
            SplineControlPoint* first = target->FirstVisibleControlPoint();
            SplineControlPoint* p = first ? target->InsertBefore(first) : target->AddControlPoint(Vector3(0.0f));
            p->transform()->SetPosition(pts[i]);
            target->MarkChanged();
        }
        SplineAdapter::ForceRefresh(target);
        return;
    }
    // Here the addition's last point is the meeting one: A0 A1 A2 becomes A2 A1 A0, skip drops A2,
    // and A1 A0 follow the target's end.
    if (type == SplineConnectorType::LastConnectLast) std::reverse(pts.begin(), pts.end());
    std::vector<Vector3> local;
    for (size_t i = skip ? 1 : 0; i < pts.size(); ++i) local.push_back(target->transform()->InverseTransformPoint(pts[i]));
    target->AddControlPoints(local);
    SplineAdapter::ForceRefresh(target);
}

// ---- SplineSegmentManager ----

ENGINE_COMPONENT(SplineSegmentManager, engine::Component)
void SplineSegmentManager::Describe(engine::TypeBuilder<SplineSegmentManager>& t) {
    t.Field("maxAngleOffset", &SplineSegmentManager::maxAngleOffset);
    t.Field("minDistance", &SplineSegmentManager::minDistance);
    t.Field("maxDistance", &SplineSegmentManager::maxDistance);
    t.Field("results", &SplineSegmentManager::results);
    t.Method("Reset", &SplineSegmentManager::Reset);
    t.Method("DecreaseSegmentCount", &SplineSegmentManager::DecreaseSegmentCount);
    t.Method("IncreaseSegmentCount", &SplineSegmentManager::IncreaseSegmentCount);
}

void SplineSegmentManager::Reset() { results = DescendantSplines(gameObject()); }

void SplineSegmentManager::DecreaseSegmentCount() {
    for (const Ref<Spline>& s : results) {
        if (s) CullSegment(s.Get());
    }
}

void SplineSegmentManager::IncreaseSegmentCount() {
    for (const Ref<Spline>& s : results) {
        if (s) AddSegment(s.Get());
    }
}

// After a deletion i stays, since the next point has moved to that index and its gap is now
// measured from the same kept point. With points at 0, 4, 8, 12 and 30 on a straight line and
// minDistance 10, those at 4 and 8 go and the one at 12 stays. The first and last points are never
// candidates.
void SplineSegmentManager::CullSegment(Spline* s) {
    SplineAdapter::ForceRefresh(s);
    int i = 1;
    while (i < s->ControlPointCount() - 1) {
        const std::vector<Vector3> p = WorldPoints(s);
        const float g = LineMathf::Angle(p[i + 1] - p[i], p[i] - p[i - 1]);
        // The last inner point is also tested against the gap after it, because the end point is
        // never deleted and so cannot close a short final gap itself.
        const bool lastButOne = i == static_cast<int>(p.size()) - 2;
        if (g <= maxAngleOffset && (glm::length(p[i] - p[i - 1]) < minDistance ||
                                    (lastButOne && glm::length(p[i + 1] - p[i]) < minDistance))) {
            s->Delete(s->ControlPoint(i));
            SplineAdapter::ForceRefresh(s);
            continue;
        }
        ++i;
    }
}

void SplineSegmentManager::AddSegment(Spline* s) {
    // With 0 no gap would count as short enough and the loop below would go on inserting; the
    // negated test also turns away NaN.
    if (!(maxDistance > 0)) {
        engine::LogError("AddSegment: maxDistance must be greater than 0 (it is " + std::to_string(maxDistance) +
                             "); " + s->gameObject()->name() + " is left as it is",
                         this);
        return;
    }
    SplineAdapter::ForceRefresh(s);
    // The next round starts at the point just inserted and measures the rest of the gap from
    // there. On a straight 40 m gap with maxDistance 10, points placed along the line land at 10,
    // 20 and 30 m, and the remaining 10 m is below the 15 m limit.
    for (int j = 0; j < s->ControlPointCount() - 1; ++j) {
        SplineControlPoint* pj = s->ControlPoint(j);
        const Vector3 a0 = WorldOf(pj), a1 = WorldOf(s->ControlPoint(j + 1));
        const float a = glm::length(a1 - a0);
        if (a < 1.5f * maxDistance) continue;
        SplineControlPoint* inserted = s->InsertAfter(pj);
        const Vector3 m = inserted->transform()->position();
        const float lm = glm::length(m - a0);
        // The place InsertAfter chose supplies only the direction here; the point is put at
        // maxDistance from a0 along it.
        if (a >= 2 * maxDistance) inserted->transform()->SetPosition(a0 + (lm > 0 ? (m - a0) / lm : Vector3(0.0f)) * maxDistance);
        else inserted->transform()->SetPosition((a0 + m) * 0.5f);
        SplineAdapter::ForceRefresh(s);
    }
}

// ---- SplineSelector ----

ENGINE_COMPONENT(SplineSelector, engine::Component)
void SplineSelector::Describe(engine::TypeBuilder<SplineSelector>& t) {
    t.Field("root", &SplineSelector::root);
    t.Field("parentKeyStr", &SplineSelector::parentKeyStr);
    t.Field("childrenSpline", &SplineSelector::childrenSpline);
    t.Method("SearchChildrenSpline", &SplineSelector::SearchChildrenSpline);
}

void SplineSelector::SearchChildrenSpline() {
    if (!root) return;
    childrenSpline.clear();
    // A spline is judged by the node directly above it, so one right under the root depends on the
    // root's name, and one on the root itself is not considered. The lambda receives itself to
    // recurse, which needs the written-out return type.
    auto search = [this](auto&& self, engine::Transform* node) -> void {
        for (engine::Transform* child : node->children()) {
            if (auto* s = child->gameObject()->GetComponent<Spline>()) {
                if (node->gameObject()->name().find(parentKeyStr) != std::string::npos) childrenSpline.emplace_back(s);
            } else {
                self(self, child);
            }
        }
    };
    search(search, root.Get());
}

// ---- SplineCustom ----

ENGINE_COMPONENT(SplineCustom, engine::Component)
void SplineCustom::Describe(engine::TypeBuilder<SplineCustom>& t) {
    t.Field("paintedPosition", &SplineCustom::paintedPosition);
    t.Field("targetSpline", &SplineCustom::targetSpline);
    t.Field("nearstPoint", &SplineCustom::nearstPoint);
    t.Field("minDistance", &SplineCustom::minDistance);
    t.Field("distanceVector3", &SplineCustom::distanceVector3);
    t.Field("temptransform", &SplineCustom::temptransform);
    t.Method("Reset", &SplineCustom::Reset);
    t.Method("CheckNearestPoint", &SplineCustom::CheckNearestPoint);
}

void SplineCustom::Reset() {
    if (auto* s = gameObject()->GetComponent<Spline>()) targetSpline = s;
}

void SplineCustom::CheckNearestPoint() {
    nearstPoint = nullptr;
    // Starting from the largest float lets the first measured point win; without a target or
    // points, nearstPoint stays empty and minDistance keeps this value.
    minDistance = std::numeric_limits<float>::max();
    if (!targetSpline) return;
    for (SplineControlPoint* p : targetSpline->ControlPoints()) {
        distanceVector3 = WorldOf(p) - paintedPosition;
        const float l = glm::length(distanceVector3);
        if (l < minDistance) {
            nearstPoint = p;
            temptransform = p->transform();
            minDistance = l;
        }
    }
}
