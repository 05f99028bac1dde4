#!/usr/bin/env python3
"""Writes the road graph objects of a city (scene1 by default, or the one named on the command line) into
assets/scenes/<city>.scene.json: the object "Traffic"
(route guidance) with its lanes ("Roads": one linear spline per lane, 3 m right of the street's centre line, driven
from its first control point to its last, both ends carrying a TrafficCrossPointInfo) and its crossings ("Crosses":
a TrafficCross per street crossing and per street end, its lane ends grouped by approach).

The derived lists (crossing lists, turn links, the path table) are not written here: run the preparation afterwards,
  build/default/src/tools/parksim-author assets/scenes/scene1.scene.json traffic.prepare --object scene1/Traffic
(src/tools/road_gen/gen_scene2.py runs this script and the preparation for scene2 itself).
which fills them in and saves the scene again.
"""
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
LANE_OFFSET = 3.0    # right of the centre line
CROSS_CLEAR = 8.0    # lanes start and stop this far from a street crossing
END_CLEAR = 4.0      # and this far from a street's end

# The streets of each city: centre lines as (x, z) points. scene1: the avenue north-south, three streets east-west;
# scene2: the quay road along the harbour, two streets up the hill and the high street across them.
STREETS = {"scene1": [
    [(0, -180), (0, -100), (0, 0), (0, 100), (0, 180)],
    [(-180, -100), (0, -100), (180, -100)],
    [(-180, 0), (0, 0), (180, 0)],
    [(-180, 100), (0, 100), (180, 100)],
], "scene2": [
    [(-170, -100), (-60, -100), (90, -100), (170, -100)],
    [(-60, -100), (-60, 60), (-60, 170)],
    [(90, -100), (90, 60), (90, 170)],
    [(-170, 60), (-60, 60), (90, 60), (170, 60)],
]}


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["$component"] = component
    return r


def main(city="scene1"):
    scene_path = ROOT / f"assets/scenes/{city}.scene.json"
    scene = json.loads(scene_path.read_text())
    streets = STREETS[city]
    root = scene["objects"][0]
    base = root["name"] + "/Traffic"

    # crossings: every street point; a point shared by streets is one crossing
    cross_pos = []
    for street in streets:
        for p in street:
            if p not in cross_pos:
                cross_pos.append(p)
    degree = {p: 0 for p in cross_pos}
    for street in streets:
        for a, b in zip(street, street[1:]):
            degree[a] += 1
            degree[b] += 1
    cross_name = {p: f"TrafficCross_{i}" for i, p in enumerate(cross_pos)}
    approaches = {p: {} for p in cross_pos}  # crossing -> neighbour -> lane end refs

    lanes = []
    for street in streets:
        for a, b in zip(street, street[1:]):
            for s, e in ((a, b), (b, a)):
                dx, dz = e[0] - s[0], e[1] - s[1]
                length = math.hypot(dx, dz)
                ux, uz = dx / length, dz / length
                rx, rz = uz, -ux  # right of the travel direction
                cs = CROSS_CLEAR if degree[s] > 1 else END_CLEAR
                ce = CROSS_CLEAR if degree[e] > 1 else END_CLEAR
                p0 = (s[0] + ux * cs + rx * LANE_OFFSET, s[1] + uz * cs + rz * LANE_OFFSET)
                p2 = (e[0] - ux * ce + rx * LANE_OFFSET, e[1] - uz * ce + rz * LANE_OFFSET)
                p1 = ((p0[0] + p2[0]) / 2, (p0[1] + p2[1]) / 2)
                heading = round(math.degrees(math.atan2(ux, uz)) % 360, 3)
                name = f"TrafficRoad_{len(lanes)}"
                lane_path = f"{base}/Roads/{name}"
                points = []
                for k, (x, z) in enumerate((p0, p1, p2)):
                    comps = [{"type": "SplineControlPoint"}]
                    if k != 1:
                        target = s if k == 0 else e
                        comps.append({"type": "TrafficCrossPointInfo",
                                      "_controlPoint": ref(f"{lane_path}/P{k}", "SplineControlPoint"),
                                      "targetTrafficCross": ref(f"{base}/Crosses/{cross_name[target]}", "TrafficCross")})
                    points.append({"name": f"P{k}", "transform": {"position": [round(x, 3), 0, round(z, 3)],
                                                                  "euler": [0, heading, 0]},
                                   "components": comps})
                lanes.append({"name": name, "transform": {"position": [0, 0.03, 0]},
                              "components": [{"type": "Spline", "interpolation": "Linear"}], "children": points})
                approaches[s].setdefault(e, []).append(ref(f"{lane_path}/P0", "TrafficCrossPointInfo"))
                approaches[e].setdefault(s, []).append(ref(f"{lane_path}/P2", "TrafficCrossPointInfo"))

    crosses = []
    for p in cross_pos:
        directions = [{"allPoints": ends} for ends in approaches[p].values()]
        crosses.append({"name": cross_name[p], "transform": {"position": [p[0], 0, p[1]]},
                        "components": [{"type": "TrafficCross", "directions": directions}]})

    traffic = {
        "name": "Traffic",
        "components": [{"type": "TrafficNavigation", "roadParent": ref(f"{base}/Roads"),
                        "crossParent": ref(f"{base}/Crosses")}],
        "children": [{"name": "Roads", "children": lanes}, {"name": "Crosses", "children": crosses}],
    }
    children = [c for c in root.get("children", []) if c.get("name") != "Traffic"]
    children.append(traffic)
    root["children"] = children
    scene_path.write_text(json.dumps(scene, indent=2) + "\n")
    print(f"{scene_path.relative_to(ROOT)}: {len(lanes)} lanes, {len(crosses)} crossings", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "scene1")
