#!/usr/bin/env python3
"""Writes the road graph objects of a city (scene1 by default, or the one named on the command line) into
assets/scenes/<city>.scene.json: the object "Traffic"
(route guidance and the NPC traffic) with its lanes ("Roads": one linear spline per lane, 3 m right of the
street's centre line, driven from its first control point to its last, both ends carrying a TrafficCrossPointInfo)
and its crossings ("Crosses": a TrafficCross per street crossing and per street end, its lane ends grouped by
approach); and the decorative groups of people on the pavements ("NpcGroups"). Lanes through a parking level's
check points or bay are forbidden to NPC traffic (read from the level templates: run
src/tools/level_gen/gen_levels.py first).

The derived lists (crossing lists, turn links, the path table) are not written here: run the preparation afterwards,
  build/default/src/tools/parksim-author assets/scenes/scene1.scene.json traffic.prepare --object scene1/Traffic
which fills them in and saves the scene again, and then the NPC traffic's spawn points,
  build/default/src/parksim-author assets/scenes/scene1.scene.json traffic.spawnPoints --object scene1/Traffic
(src/tools/road_gen/gen_cities.py runs this script, the preparation and the spawn points for both cities).
"""
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
# The NPC car templates of the city's traffic (written by src/tools/modelgen/modelgen.py).
NPC_CARS = ["NpcCar1White", "NpcCar1Green", "NpcCar2Silver", "NpcCar2Orange", "NpcCar3Black", "NpcCar3Teal"]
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


# A lane passing closer than this to a level's check point or bay (x, z) carries no NPC traffic: the stretches
# the parking levels are played on are kept clear of it (no NPC car drives through a bay while the player parks,
# or meets the player head-on where a level leads against the lane).
BAY_CLEAR = 4.0
BAY_STEPS = ("GuidePointNode", "ParkCarNode", "GetBodyNode", "UnlockBodyNode")


LEVEL_FOLDERS = {"scene1": "assets/resources/Level", "scene2": "assets/resources/Level/scene2"}


def level_bays(city):
    """The check points and bays (x, z) of the city's parking levels (assets/resources/Level/Level<n>.template.json
    for scene1, Level/scene2/Level<n>.template.json for scene2, written by src/tools/level_gen/gen_levels.py): the
    places of their driving and bay steps, records or live step objects."""
    out = []
    for f in sorted((ROOT / LEVEL_FOLDERS[city]).glob("Level*.template.json")):
        level = json.loads(f.read_text())
        for c in level.get("components", []):
            if c.get("type") == "MissionHandle":
                out += [(n["position"][0], n["position"][2]) for n in c.get("nodesSave", []) if n.get("name") in BAY_STEPS]
    return out


def segment_distance(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dz * dz
    t = 0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / length2))
    return math.hypot(a[0] + t * dx - p[0], a[1] + t * dz - p[1])


# Decorative groups of people on the pavements, shown only within 100 m of the camera (EnvirenmentNpcManager):
# three people a group, at these places unless a building stands there.
GROUP_SPOTS = {"scene1": [(10, -90), (-10, -110), (10, 10), (-10, -10), (10, 110), (-10, 90), (60, 10), (-60, -10),
                          (60, -110), (-60, 110), (120, 90), (-120, -90), (150, 10), (-150, -10)],
               # the harbour town: the quay road's pavements, both streets up the hill and the high street
               "scene2": [(-120, -90), (10, -90), (60, -90), (-20, -109), (25, -109), (-70, -40), (-50, 10),
                          (-70, 100), (100, -20), (80, 30), (100, 120), (-120, 70), (0, 50), (40, 70),
                          (140, 50)]}


def decorative_groups(root):
    boxes = []
    for c in root.get("children", []):
        if c.get("name") != "Buildings":
            continue
        for b in c.get("children", []):
            t = b.get("transform", {})
            p, sc = t.get("position", [0, 0, 0]), t.get("scale", [1, 1, 1])
            boxes.append((p[0] - sc[0] / 2 - 2, p[0] + sc[0] / 2 + 2, p[2] - sc[2] / 2 - 2, p[2] + sc[2] / 2 + 2))
    items = []
    for i, (x, z) in enumerate(GROUP_SPOTS[root["name"]]):
        if any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in boxes):
            continue
        people = [{"template": "Props/Passenger", "name": f"Person{k}",
                   "transform": {"position": [dx, 0, dz], "euler": [0, yaw, 0]}}
                  for k, (dx, dz, yaw) in enumerate([(-0.8, 0, 60), (0.7, 0.4, 250), (0, -0.9, 0)])]
        items.append({"name": f"Group{i}", "transform": {"position": [x, 0, z]},
                      "components": [{"type": "EnvirenmentNpcItems",
                                      "pivot": ref(f"{root['name']}/NpcGroups/Group{i}"),
                                      "items": [ref(f"{root['name']}/NpcGroups/Group{i}/People")]}],
                      "children": [{"name": "People", "children": people}]})
    return {"name": "NpcGroups", "components": [{"type": "EnvirenmentNpcManager", "maxShowDistance": 100}],
            "children": items}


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

    bays = level_bays(city)
    forbidden = []  # lanes through a level's bay: no NPC traffic there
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
                if any(segment_distance(b, p0, p2) < BAY_CLEAR for b in bays):
                    forbidden.append(ref(lane_path, "Spline"))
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
                        "crossParent": ref(f"{base}/Crosses"),
                        # the route drawn on the road (under NavigationItems, which the level switches) and on
                        # the minimap the level screen gives
                        "worldNavigationPathConfigure": {
                            "itemParent": ref(f"{base}/NavigationItems"),
                            "straightItemPrefab": {"$asset": "Navigation/RouteArrow"},
                            "dotItemPrefab": {"$asset": "Navigation/RouteDot"}},
                        "mapNavigationPathConfigure": {
                            "straightItemPrefab": {"$asset": "Navigation/MapRouteLeg"},
                            "dotItemPrefab": {"$asset": "Navigation/MapRouteDot"}}},
                       # NPC traffic on the same lanes; the spawn points under CarTriggerPoints are made by the
                       # authoring step traffic.spawnPoints
                       {"type": "EasyTrafficSystem", "roadsParent": ref(f"{base}/Roads"),
                        "carTriggerPointParent": ref(f"{base}/CarTriggerPoints"), "maxNpc": 10,
                        "forbiddenNpcRoads": forbidden,
                        "npcPrefabLists": [{"$asset": f"Npc/{n}"} for n in NPC_CARS]}],
        "children": [{"name": "Roads", "children": lanes}, {"name": "Crosses", "children": crosses},
                     {"name": "NavigationItems"}, {"name": "CarTriggerPoints"}],
    }
    children = [c for c in root.get("children", []) if c.get("name") not in ("Traffic", "NpcGroups")]
    children.append(traffic)
    children.append(decorative_groups(root))
    root["children"] = children
    scene_path.write_text(json.dumps(scene, indent=2) + "\n")
    print(f"{scene_path.relative_to(ROOT)}: {len(lanes)} lanes, {len(crosses)} crossings", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "scene1")
