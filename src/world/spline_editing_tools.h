#pragma once
// Authoring tools for road splines, run as commands of the authoring host (parksim-author); nothing in a running
// level calls them. SplineConnector joins splines whose ends meet, SplineSegmentManager thins control points on
// nearly straight stretches and fills long gaps, SplineSelector collects splines under a root by their parents'
// names, SplineCustom finds the control point nearest to a painted position.
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline/spline.h"

class SplineConnector : public engine::Component {
    ENGINE_TYPE(SplineConnector)
public:
    enum class SplineConnectorType { LastConnectFirst, FirstConnectFirst, LastConnectLast };

    float connectMaxOffset = 0.5f;                    // largest gap between two ends that still join
    bool ignoreHeighOffset = true;                    // measure the gap on the ground plane
    bool combineTheTwoConnectPointToOnePoint = true;  // the two meeting points become one
    SplineConnectorType targetConnectType = SplineConnectorType::LastConnectFirst;
    std::vector<engine::Ref<engine::Spline>> sourceSplineList;

    // The splines among the object's descendants.
    void Reset();
    // Joins the splines of the list while partners are found; absorbed splines' objects are destroyed.
    void ConnectSplines();
    // The first other spline of the list whose matching end lies within connectMaxOffset ("Connect : " logged).
    engine::Spline* SearchConnectableSpline(engine::Spline* spline, const std::vector<engine::Ref<engine::Spline>>& list,
                                            SplineConnectorType type);
    // Appends the addition's control points to the target (converted into the target's space).
    void AddConnectSpline(engine::Spline* target, engine::Spline* addition, bool skipMeetingPoint,
                          SplineConnectorType type);
};

class SplineSegmentManager : public engine::Component {
    ENGINE_TYPE(SplineSegmentManager)
public:
    float maxAngleOffset = 1;  // degrees
    float minDistance = 10;    // metres
    float maxDistance = 0;     // metres; must be positive before filling
    std::vector<engine::Ref<engine::Spline>> results;

    void Reset();
    void DecreaseSegmentCount();
    void IncreaseSegmentCount();
    // Deletes inner points where the line turns by at most maxAngleOffset and the gap before is short.
    void CullSegment(engine::Spline* spline);
    // Inserts points into gaps of 1.5 maxDistance or more; refused (logged) unless maxDistance > 0.
    void AddSegment(engine::Spline* spline);
};

class SplineSelector : public engine::Component {
    ENGINE_TYPE(SplineSelector)
public:
    engine::Ref<engine::Transform> root;
    std::string parentKeyStr;
    std::vector<engine::Ref<engine::Spline>> childrenSpline;

    // Refills childrenSpline: splines whose parent's name contains parentKeyStr (case-sensitive), depth first;
    // nothing is searched below a spline.
    void SearchChildrenSpline();
};

class SplineCustom : public engine::Component {
    ENGINE_TYPE(SplineCustom)
public:
    engine::Vector3 paintedPosition{-10000000, 0, 0};
    engine::Ref<engine::Spline> targetSpline;
    engine::Ref<engine::SplineControlPoint> nearstPoint;
    float minDistance = 0;
    engine::Vector3 distanceVector3{0, 0, 0};
    engine::Ref<engine::Transform> temptransform;

    void Reset();
    // The control point nearest to paintedPosition (the earlier one on a tie).
    void CheckNearestPoint();
};

ENGINE_ENUM_NAMES(SplineConnector::SplineConnectorType, "LastConnectFirst", "FirstConnectFirst", "LastConnectLast");
