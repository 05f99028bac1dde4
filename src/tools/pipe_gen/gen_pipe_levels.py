#!/usr/bin/env python3
"""Writes the crane mode's water-pipe content: the pipe piece templates (WaterPipe/<Type>), the slot, platform and
camera-path templates the layouts copy (PipeMission/Slot, Platform, ViewPath), the pipe levels
PipeMission/PipeMission<n> (each a PipeMissionManager whose layout is stored as layout records with field
triples), the level content Level/PipeMissionLevel (the crane truck and the mission steps), the pipe level list
UI/Panels/PipeLevelPanel (made from the mission level list) and the materials under Materials/Pipe.

The site lies on the grass of the block north-west of the city centre, clear of buildings for 15 m around. The crane truck stands in the middle of it facing north;
its turntable is the site's origin. The network runs in a U around the truck's back (cells 6 m apart, all within
the crane's reach), the stock platforms stand west, east, south and north of it.

Run: python3 src/tools/pipe_gen/gen_pipe_levels.py (writes into assets/resources); the output is committed.
"""
import copy
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[3] / "assets" / "resources"
SITE = (-42.0, 0.0, 68.0)
CELL = 6.0
AXIS_Y = 0.9                # height of the pipes' axis above the ground
RADIUS = 0.6
TYPES = ["Straight", "Corner", "Junction", "Cross", "Start", "End"]
# Openings of each piece at yaw 0 (N = +z, E = +x, S = -z, W = -x).
OPENINGS = {"Straight": "NS", "Corner": "SE", "Junction": "WES", "Cross": "NESW", "Start": "S", "End": "S"}
DIRS = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}
TURN = {"N": "E", "E": "S", "S": "W", "W": "N"}  # what a yaw of +90 degrees makes of a direction
INWARD_YAW = {"N": 180, "E": 270, "S": 0, "W": 90}  # an opening on that side faces into the piece


def r(v):
    return round(v, 4)


def write(rel, doc):
    path = ROOT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def ref(path, comp=None):
    d = {"$ref": path}
    if comp:
        d["$component"] = comp
    return d


MATERIALS = {
    "Solid": {"shader": "Lit", "color": [0.2, 0.27, 0.38, 1]},
    "Glass": {"shader": "Lit", "color": [0.62, 0.8, 0.92, 0.32], "transparent": True},
    "Ghost": {"shader": "Lit", "color": [1, 1, 1, 0.28], "transparent": True},
    "Water": {"shader": "Lit", "color": [0.12, 0.5, 1.0, 1]},
    "SlotYellow": {"shader": "Lit", "color": [1, 0.82, 0.2, 0.55], "transparent": True},
    "SlotRed": {"shader": "Lit", "color": [0.95, 0.2, 0.15, 0.6], "transparent": True},
    "SlotGreen": {"shader": "Lit", "color": [0.2, 0.9, 0.3, 0.6], "transparent": True},
    "SlotFrame": {"shader": "Lit", "color": [1, 1, 1, 1]},
    "Platform": {"shader": "Lit", "color": [0.42, 0.42, 0.45, 1]},
    "Tip": {"shader": "Lit", "color": [1, 0.85, 0.1, 1]},
    "Valve": {"shader": "Lit", "color": [0.85, 0.15, 0.12, 1]},
    "Tank": {"shader": "Lit", "color": [0.3, 0.55, 0.75, 1]},
}


def mat(name):
    return {"$asset": f"Materials/Pipe/{name}"}


def mesh(name, kind, pos, euler, scale, material):
    return {"name": name, "transform": {"position": [r(c) for c in pos], "euler": euler, "scale": [r(c) for c in scale]},
            "components": [{"type": "MeshFilter", "mesh": kind}, {"type": "MeshRenderer", "material": mat(material)}]}


def limit_box(size, center, gap=0.1, t=0.1):
    w, h, l = size
    sides = [("Forward", (0, 0, l / 2 + gap), (w, h, t)), ("Backward", (0, 0, -l / 2 - gap), (w, h, t)),
             ("Left", (-w / 2 - gap, 0, 0), (t, h, l)), ("Right", (w / 2 + gap, 0, 0), (t, h, l)),
             ("Up", (0, h / 2 + gap, 0), (w, t, l)), ("Down", (0, -h / 2 - gap, 0), (w, t, l))]
    return {"name": "Limits", "transform": {"position": [r(c) for c in center]},
            "components": [{"type": "CraneLimitTriggerCombos", "limitSize": [r(w), r(h), r(l)], "limitInterval": [gap, gap]}],
            "children": [{"name": n, "layer": "Ignore Raycast", "transform": {"position": [r(c) for c in p], "scale": [r(c) for c in s]},
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]},
                                         {"type": "CraneLimitTrigger"}]} for n, p, s in sides]}


def channel(name, points, openings, message=""):
    """A channel along linear points; openings: (name, position, facing yaw)."""
    ctrl = [{"name": f"P{i}", "transform": {"position": [r(c) for c in p]}, "components": [{"type": "SplineControlPoint"}]}
            for i, p in enumerate(points)]
    comp = {"type": "WaterPipeSegmentDirection", "waterPipe": ref("", "WaterPipeSegment"),
            "connectPoints": [ref(f"{name}/{o[0]}", "Transform") for o in openings],
            "fluidSimulate": ref(f"{name}/Water", "SplineRoadMaker")}
    if message:
        comp["endFluidMeshage"] = message
    return {"name": name, "components": [comp],
            "children": [{"name": o[0], "transform": {"position": [r(c) for c in o[1]], "euler": [0, o[2], 0]}} for o in openings] +
                        [{"name": "Water", "components": [
                            {"type": "Spline", "interpolation": "Linear"},
                            {"type": "SplineRoadMaker", "pointDirectionType": "TangentDirection", "roadWidth": 0.8,
                             "meshColliderFlag": False, "Extrusion": "FixedDistance", "ExtrusionParameter": 0.5},
                            {"type": "MeshFilter"}, {"type": "MeshRenderer", "material": mat("Water")}],
                          "children": ctrl}]}


def piece(kind):
    half = CELL / 2
    arms = OPENINGS[kind]
    looks, colliders, channels = [], [], []
    transparent, normal = [], []
    centre = (0, AXIS_Y, 0)
    for side in arms:
        dx, dz = DIRS[side]
        # The arm: a see-through tube from the centre to the opening, with a solid flange at its end.
        n = f"Arm{side}"
        looks.append(mesh(n, "Cylinder", (dx * half / 2, AXIS_Y, dz * half / 2), [90, 90 if dx else 0, 0],
                          (2 * RADIUS, half, 2 * RADIUS), "Glass"))
        transparent.append(ref(f"Look/{n}", "MeshRenderer"))
        f = f"Flange{side}"
        looks.append(mesh(f, "Cylinder", (dx * (half - 0.15), AXIS_Y, dz * (half - 0.15)), [90, 90 if dx else 0, 0],
                          (2 * RADIUS + 0.3, 0.3, 2 * RADIUS + 0.3), "Solid"))
        normal.append(ref(f"Look/{f}", "MeshRenderer"))
        size = [1.3, 1.3, half] if not dx else [half, 1.3, 1.3]
        colliders.append({"type": "BoxCollider", "center": [r(dx * half / 2), AXIS_Y, r(dz * half / 2)], "size": size})
    hub = mesh("Hub", "Sphere", centre, [0, 0, 0], (1.5, 1.5, 1.5), "Solid")
    looks.append(hub)
    normal.append(ref("Look/Hub", "MeshRenderer"))
    if kind in ("Start", "End"):
        tank = mesh("Tank", "Cylinder", (0, 1.3, 0), [0, 0, 0], (3.2, 2.6, 3.2), "Tank" if kind == "Start" else "Solid")
        looks.append(tank)
        normal.append(ref("Look/Tank", "MeshRenderer"))
        colliders.append({"type": "BoxCollider", "center": [0, 1.3, 0], "size": [3, 2.6, 3]})
    # Channels: one through a straight piece or a corner; one per arm into the centre otherwise.
    def open_at(side, inner=False):
        dx, dz = DIRS[side]
        d = 0 if inner else half
        return (dx * d, AXIS_Y, dz * d)
    if kind == "Straight":
        channels.append(channel("Channel", [open_at("S"), open_at("N")],
                                [("OpenS", open_at("S"), INWARD_YAW["S"]), ("OpenN", open_at("N"), INWARD_YAW["N"])]))
    elif kind == "Corner":
        channels.append(channel("Channel", [open_at("S"), centre, open_at("E")],
                                [("OpenS", open_at("S"), INWARD_YAW["S"]), ("OpenE", open_at("E"), INWARD_YAW["E"])]))
    elif kind == "Start":
        # The water leaves the tank: the first opening (its entry) is the centre, facing the outlet.
        channels.append(channel("Channel", [centre, open_at("S")],
                                [("Source", centre, 180), ("OpenS", open_at("S"), INWARD_YAW["S"])]))
    elif kind == "End":
        channels.append(channel("Channel", [open_at("S"), centre],
                                [("OpenS", open_at("S"), INWARD_YAW["S"]), ("Basin", centre, 0)], "EndSimulateFluid"))
    else:
        for side in arms:
            channels.append(channel(f"Channel{side}", [open_at(side), centre],
                                    [(f"Open{side}", open_at(side), INWARD_YAW[side]),
                                     (f"Centre{side}", centre, (INWARD_YAW[side] + 180) % 360)]))
    xs = [DIRS[s][0] * half for s in arms] + [0]
    zs = [DIRS[s][1] * half for s in arms] + [0]
    minx, maxx, minz, maxz = min(xs) - 0.7, max(xs) + 0.7, min(zs) - 0.7, max(zs) + 0.7
    if kind in ("Start", "End"):
        minx, maxx, minz, maxz = min(minx, -1.6), max(maxx, 1.6), min(minz, -1.6), max(maxz, 1.6)
    height = 2.6 if kind in ("Start", "End") else 1.6
    size = (maxx - minx, height, maxz - minz)
    children = [{"name": "Look", "children": looks}]
    children += channels
    children.append(limit_box(size, ((minx + maxx) / 2, height / 2, (minz + maxz) / 2)))
    # Where the hook takes the piece: a bay above its middle that the hook's marker parks in.
    # Off in a slot; a stock platform shows it while the hook is empty.
    children.append({"name": "PickUp", "active": False, "transform": {"position": [0, 0, 0]},
                     "components": [{"type": "ParkArea", "center": ref("PickUp/center", "ParkTriger"),
                                     "parkinfo": {"$asset": "Park/ParkInfo"}, "completeTime": 0.5, "needDir": False,
                                     "minVelocity": 0.5, "ParkCompleteSendMessge": "PipePicked"},
                                    {"type": "ConnectCargoToDisc", "targetCargo": ref("", "Cargocontrol")}],
                     "children": [{"name": "center", "layer": "Ignore Raycast", "transform": {"position": [0, 3.2, 0]},
                                   "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.6, 3.6, 1.6]},
                                                  {"type": "ParkTriger"}]},
                                  mesh("Ring", "Cylinder", (0, 0.05 + height, 0), [0, 0, 0], (1.6, 0.04, 1.6), "Tip")]})
    extra = mesh("Valve", "Cylinder", (0, AXIS_Y + RADIUS + 0.25, 0), [0, 0, 0], (0.9, 0.1, 0.9), "Valve")
    extra["active"] = False
    children.append(extra)
    if kind in ("Start", "End"):
        children.append({"name": "ViewPivot", "transform": {"position": [0, 2.0, 0]}})
    comps = [{"type": "WaterPipeSegment", "pipeDirectionType": kind, "frameMateril": mat("Ghost"),
              "transparentMateril": mat("Glass"), "normalMaterial": mat("Solid"),
              "transparentRenderers": transparent, "normalRenderers": normal, "additionItem": ref("Valve"),
              "pipeDirections": [ref(c["name"], "WaterPipeSegmentDirection") for c in channels]},
             {"type": "Rigidbody", "mass": 300, "isKinematic": True, "angularDrag": 0.5}] + colliders + [
             {"type": "Cargocontrol", "cargoSize": [r(c) for c in size], "triggerCombos": ref("Limits", "CraneLimitTriggerCombos")}]
    return {"$comment": f"Generated by src/tools/pipe_gen/gen_pipe_levels.py: the {kind} pipe piece (openings {', '.join(arms)} "
                        "at yaw 0, 3 m from its middle; the water runs along each channel's spline).",
            "name": kind, "components": comps, "children": children}


def piece_templates():
    return [{"$asset": f"WaterPipe/{t}"} for t in TYPES]


def slot_template():
    marker = lambda n, m, y, s: dict(mesh(n, "Cube", (0, y, 0), [0, 0, 0], s, m), active=False)
    frame = {"name": "Frame", "active": False, "children": [
        mesh(f"Bar{i}", "Cube", p, [0, 0, 0], s, "SlotFrame") for i, (p, s) in enumerate([
            ((0, 0.06, 2.85), (5.8, 0.1, 0.1)), ((0, 0.06, -2.85), (5.8, 0.1, 0.1)),
            ((2.85, 0.06, 0), (0.1, 0.1, 5.8)), ((-2.85, 0.06, 0), (0.1, 0.1, 5.8))])]}
    return {"$comment": "Generated by src/tools/pipe_gen/gen_pipe_levels.py: a grid slot of a pipe level (a 6 m cell); "
                        "its piece is made from its type, its trigger (tasks only) lights the coloured plates.",
            "name": "Slot",
            "components": [{"type": "EasyPrefabNode"},
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": [5.6, 4, 5.6]},
                           {"type": "WaterPipeSetter", "waterPipeSegmentTemplates": piece_templates(),
                            "outFrameItem": ref("Frame"), "yellowStateItem": ref("Yellow"), "redStateItem": ref("Red"),
                            "greenStateItem": ref("Green")}],
            "children": [frame, marker("Yellow", "SlotYellow", 0.03, (5.6, 0.04, 5.6)),
                         marker("Red", "SlotRed", 0.04, (5.6, 0.04, 5.6)), marker("Green", "SlotGreen", 0.05, (5.6, 0.04, 5.6))]}


def platform_template():
    return {"$comment": "Generated by src/tools/pipe_gen/gen_pipe_levels.py: a stock platform; it always offers one "
                        "piece of its type, and its beacon shows when a tip points at it.",
            "name": "Platform",
            "components": [{"type": "EasyPrefabNode"},
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [2.6, 3, 6.8]},
                           {"type": "WaterPipePlatform", "waterPipeSegmentTemplates": piece_templates(), "tip": ref("Tip")}],
            "children": [mesh("Base", "Cube", (0, -0.1, 0), [0, 0, 0], (2.4, 0.2, 6.6), "Platform"),
                         dict(mesh("Tip", "Cylinder", (0, 6, 0), [0, 0, 0], (0.5, 3, 0.5), "Tip"), active=False)]}


def view_path_template():
    return {"$comment": "Generated by src/tools/pipe_gen/gen_pipe_levels.py: the water run's camera path (its ends are "
                        "pinned to the Start and End pieces' ViewPivot when the level loads) with the camera target 1.",
            "name": "ViewPath",
            "components": [{"type": "EasyPrefabNode"}, {"type": "Spline", "interpolation": "CatmullRom"},
                           {"type": "AnimatorViewTargetPath", "spline": ref("", "Spline"), "viewTarget": ref("Target", "Transform"),
                            "duration": 4, "ignoreTimeScale": True, "applyPosition": True}],
            "children": [{"name": f"P{i}", "transform": {"position": p}, "components": [{"type": "SplineControlPoint"}]}
                         for i, p in enumerate([[-6, 2, 6], [-6, 2, -6], [6, 2, -6], [6, 2, 6]])] +
                        [{"name": "Target", "components": [{"type": "AnimatorViewTarget", "viewTargetId": 1}]}]}


def yaw_for(kind, need):
    """The yaw (0, 90, 180, 270) that gives the piece openings covering every needed side."""
    for yaw in (0, 90, 180, 270):
        sides = set()
        for s in OPENINGS[kind]:
            d = s
            for _ in range(yaw // 90):
                d = TURN[d]
            sides.add(d)
        if set(need) <= sides and (len(sides) == len(need) or kind in ("Junction", "Cross")):
            return yaw
    raise ValueError(f"{kind} cannot open {need}")


def triple(n, t, v):
    return {"Name": n, "type": t, "value": v}


def record(name, tpl, pos, yaw, ex, depth=0, first=False):
    return {"name": name, "position": [r(c) for c in pos], "angle": [0, yaw, 0], "scale": [1, 1, 1], "depth": depth,
            "prefab": {"$asset": tpl}, "exData": ex, "isFirsrOfChild": first}


# The U around the truck's back, Start to End, with the sides each cell opens to.
PATH = [((-6, 6), "S"), ((-6, 0), "NS"), ((-6, -6), "NE"), ((0, -6), "WE"), ((6, -6), "WN"), ((6, 0), "SN"), ((6, 6), "S")]
PLATFORM_PLACES = [((-10.5, 0), 0), ((10.5, 0), 0), ((0, -10.5), 90), ((0, 10.5), 90)]
# Each level: which path cells are tasks with the piece they take ('S' straight, 'C' corner, 'J' junction with a
# dead branch outward, 'X' cross), which tasks hide their ghost, and whether the U is mirrored (Start east).
LEVELS = [
    ({3: "S"}, [], False),
    ({1: "S", 5: "S"}, [], True),
    ({2: "C", 3: "S"}, [], False),
    ({2: "C", 3: "S", 4: "C"}, [], True),
    ({1: "J", 3: "S", 5: "S"}, [], False),
    ({2: "C", 3: "S", 4: "C", 5: "S"}, [], True),
    ({1: "J", 3: "X", 4: "C"}, [], False),
    ({1: "S", 2: "C", 3: "S", 4: "C", 5: "S"}, [], True),
    ({1: "J", 2: "C", 3: "X", 4: "C", 5: "S"}, [3], False),
    ({1: "S", 2: "C", 3: "X", 4: "C", 5: "J"}, [1, 4], True),
]
KINDS = {"S": "Straight", "C": "Corner", "J": "Junction", "X": "Cross"}
MIRROR = {"E": "W", "W": "E", "N": "N", "S": "S"}


def level_cells(n):
    tasks, hidden, mirrored = LEVELS[n - 1]
    cells = []
    for i, ((x, z), need) in enumerate(PATH):
        if mirrored:
            x, need = -x, "".join(MIRROR[c] for c in need)
        if i == 0:
            kind = "Start"
        elif i == len(PATH) - 1:
            kind = "End"
        elif i in tasks:
            kind = KINDS[tasks[i]]
        else:
            kind = "Corner" if len(set(need) & {"E", "W"}) == 1 and len(set(need) & {"N", "S"}) == 1 else "Straight"
        if kind == "Junction":
            # The dead branch points away from the truck.
            need = need + ("W" if x < 0 else "E")
        yaw = yaw_for(kind, need)
        cells.append({"pos": (x, z), "kind": kind, "yaw": yaw, "task": i in tasks, "hidden": i in hidden})
    return cells


def pipe_level(n):
    cells = level_cells(n)
    records = []
    # The camera path first, then Start and End, then the other slots and the platforms.
    records.append(record("ViewPath", "PipeMission/ViewPath", (0, 0, 0), 0,
                          [triple("duration", "System.Single", str(round(1.5 + 0.5 * len(cells), 1)))], first=True))
    order = [cells[0], cells[-1]] + cells[1:-1]
    for k, c in enumerate(order):
        name = "Start" if c["kind"] == "Start" else "End" if c["kind"] == "End" else f"Slot{k}"
        records.append(record(name, "PipeMission/Slot", (c["pos"][0], 0, c["pos"][1]), c["yaw"], [
            triple("pipeDirectionType", "WaterPipeDirectionType", c["kind"]),
            triple("isMissionSegment", "System.Boolean", "True" if c["task"] else "False"),
            triple("isHidePipeFrameMark", "System.Boolean", "True" if c["hidden"] else "False"),
            triple("isHadAdditionItem", "System.Boolean", "True" if c["kind"] in ("Junction", "Cross") else "False")]))
    need = {}
    for c in cells:
        if c["task"]:
            need[c["kind"]] = need.get(c["kind"], 0) + 1
    kinds = [t for t in TYPES if t in need]
    group = record("Stock", "PipeMission/PlatformGroup", (0, 0, 0), 0,
                   [triple("countList", "List.System.Int32", ",".join(str(need[k]) for k in kinds))])
    records.append(group)
    for i, k in enumerate(kinds):
        (x, z), yaw = PLATFORM_PLACES[i]
        records.append(record(f"{k}Stock", "PipeMission/Platform", (x, 0, z), yaw, [
            triple("targetType", "WaterPipeDirectionType", k), triple("count", "System.Int32", str(need[k]))],
            depth=1, first=i == 0))
    tasks = sum(1 for c in cells if c["task"])
    return {"$comment": f"Generated by src/tools/pipe_gen/gen_pipe_levels.py: pipe level {n} ({tasks} task slot"
                        f"{'s' if tasks > 1 else ''} of {', '.join(kinds)}), its layout as layout records.",
            "name": f"PipeMission{n}", "transform": {"position": list(SITE)},
            "components": [{"type": "EasyPrefabNode"},
                           {"type": "PipeMissionManager", "layoutLoader": ref("", "EasyPrefabNode"), "pipeCellSize": CELL}],
            "children": [], "$records": records}


def group_template():
    return {"$comment": "Generated by src/tools/pipe_gen/gen_pipe_levels.py: the stock platforms of a level; its "
                        "countList gives each platform (its children, in order) its stock.",
            "name": "Stock", "components": [{"type": "EasyPrefabNode"}, {"type": "WaterPipePlatformGroup"}]}


def level_content():
    at = lambda x, z, yaw=0, y=0.0: {"position": [r(SITE[0] + x), y, r(SITE[2] + z)], "euler": [0, yaw, 0]}
    truck_ref = ref("CraneTruck", "VehicleType")
    steps = [
        {"name": "ChangeVehicleNode", "transform": at(0, 1.4),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "ChangeVehicleNode", "targetVehicleType": truck_ref,
                         "isCraneControl": False}]},
        {"name": "PipeMissionNode", "transform": at(0, 0), "components": [{"type": "PipeMissionNode", "nodeName": "PipeMissionNode"}]},
        {"name": "AnimatorViewNode", "transform": at(0, 0),
         "components": [{"type": "AnimatorViewNode", "nodeName": "AnimatorViewNode", "viewTargetId": 1,
                         "cameraViewName": "PipeView", "fadeToChange": True}]},
        {"name": "PipeSimulateFluidNode", "transform": at(0, 0),
         "components": [{"type": "PipeSimulateFluidNode", "nodeName": "PipeSimulateFluidNode",
                         "fluidingSoundEffect": "Slime_Flow_Loop", "fluidFinishSoundEffect": "Fluid_Finish",
                         "requireFinishFluid": True}]},
        {"template": "Mission/SuccessNode", "name": "SuccessNode", "transform": at(0, 0)},
    ]
    switch = [
        {"name": "卡车 Drive", "transform": at(0, 1.4),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "卡车 Drive", "targetVehicleType": truck_ref,
                         "isCraneControl": False}]},
        {"name": "Crane Work", "transform": at(0, 1.4),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "Crane Work", "targetVehicleType": truck_ref,
                         "isCraneControl": True}]},
    ]
    return {"$comment": "Generated by src/tools/pipe_gen/gen_pipe_levels.py: the crane mode's level content. The crane "
                        "truck waits at the pipe site; the steps hand it to the player, build the pipe level "
                        "PipeMission/PipeMission<n>, cut to the water camera once every task slot is filled, wait for "
                        "START WATER and the water's end, and win. The two steps under Switch are the level screen's "
                        "TRUCK | CRANE switch (driving and crane work).",
            "name": "PipeMissionLevel",
            "children": [
                {"template": "Bus/crane1", "name": "CraneTruck", "transform": at(0, 1.4, 0, 0.9)},
                {"name": "Mission", "components": [{"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
                                                   {"type": "MissionHandle", "loadPath": "Mission/"}],
                 "children": steps},
                {"name": "Switch", "children": switch},
            ]}


def expand_records(level):
    """Layout records are written as the loader's nodeList."""
    recs = level.pop("$records")
    for c in level["components"]:
        if c["type"] == "EasyPrefabNode":
            c["nodeList"] = recs
    return level


def level_panel():
    base = json.loads((ROOT / "UI" / "Panels" / "LevelSelectPanel.template.json").read_text(encoding="utf-8"))
    panel = copy.deepcopy(base)
    panel["$comment"] = ("Generated by src/tools/pipe_gen/gen_pipe_levels.py from LevelSelectPanel: the crane mode's pipe "
                         "levels, their icons on the fixed places of Pages/Anchors along a winding pipe; BACK returns to "
                         "the mode screen.")
    panel["name"] = "PipeLevelPanel"
    for ch in panel["children"]:
        if ch.get("name") == "Title":
            for c in ch["components"]:
                if c.get("type") == "Text":
                    c["text"] = "PIPE LEVELS"
    n = len(LEVELS)
    places = []
    for i in range(n):
        row, col = divmod(i, 5)
        x = -440 + 220 * (col if row % 2 == 0 else 4 - col)
        y = -140 - 250 * row  # from the top of the list, as the icons are placed
        places.append((x, y))
    pages = next(ch for ch in panel["children"] if ch.get("name") == "Pages")
    content = next(ch for ch in pages["children"] if ch.get("name") == "Content")
    # The places share the icons' frame: the list's rectangle, positions from its top middle.
    anchors = {"name": "Anchors", "rect": copy.deepcopy(content["rect"]), "children": []}
    top = {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5]}
    # The pipe the icons sit on: a band through the places.
    for i in range(n - 1):
        (x0, y0), (x1, y1) = places[i], places[i + 1]
        length = math.hypot(x1 - x0, y1 - y0)
        anchors["children"].append({"name": f"Pipe{i}", "rect": {**top, "anchoredPosition": [r((x0 + x1) / 2), r((y0 + y1) / 2)],
                                                                 "sizeDelta": [r(length if y0 == y1 else 26), r(26 if y0 == y1 else length)]},
                                    "components": [{"type": "Image", "color": [0.2, 0.45, 0.75, 1], "raycastTarget": False}]})
    for i, (x, y) in enumerate(places):
        anchors["children"].append({"name": f"Place{i + 1}", "rect": {**top, "anchoredPosition": [x, y],
                                                                      "sizeDelta": [10, 10]}})
    pages["children"].insert(0, anchors)
    for c in panel["components"]:
        if c.get("type") == "LevelSelect":
            c["anchorPosition"] = [ref(f"Pages/Anchors/Place{i + 1}") for i in range(n)]
    return panel


def main():
    for name, m in MATERIALS.items():
        write(f"Materials/Pipe/{name}.material.json", m)
    for t in TYPES:
        write(f"WaterPipe/{t}.template.json", piece(t))
    write("PipeMission/Slot.template.json", slot_template())
    write("PipeMission/Platform.template.json", platform_template())
    write("PipeMission/PlatformGroup.template.json", group_template())
    write("PipeMission/ViewPath.template.json", view_path_template())
    for n in range(1, len(LEVELS) + 1):
        write(f"PipeMission/PipeMission{n}.template.json", expand_records(pipe_level(n)))
    write("Level/PipeMissionLevel.template.json", level_content())
    write("UI/Panels/PipeLevelPanel.template.json", level_panel())
    print(f"wrote {len(LEVELS)} pipe levels")


if __name__ == "__main__":
    main()
