#!/usr/bin/env python3
"""Writes the content of the truck mode and the free ride in the city scene1:
assets/resources/Level/TruckMissionManager.template.json, assets/resources/Level/FreeRide.template.json and the
templates they place (Props/FlatbedTrailer, Props/FreeCheckPoint).

City: the avenue runs north (+z) along x = 0, streets cross it at z = -100, 0 and 100, each road 12 m wide with a
lane each way (northbound x = +3, southbound x = -3; eastbound z = street - 3, westbound z = street + 3).
Truck mode: the truck starts on the avenue; trailers wait in the avenue's lanes behind pickup bays (the truck backs
onto the bay and the trailer couples to it); delivery bays lie along the avenue, so truck and trailer drive in.
Run: python3 src/tools/level_gen/gen_mode_levels.py (the output is committed).
"""
import json
import math
import os

RES = os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "resources")

# (name, bay centre x, z, yaw): the truck parks facing yaw; its trailer waits behind it. Every place of the mode
# lies in the avenue's corridor (the lanes and the grass strips beside them, clear of buildings), away from the
# junctions.
PICKUPS = [
    ("PickupSouth", 3, -40, 0),
    ("PickupMiddle", -3, 60, 180),
    ("PickupNorth", 3, 130, 0),
]
# (name, x, z, yaw, minutes paid in full): bays along yaw; each has two variants 14 m apart.
TARGETS = [
    ("DockSouth", 3, -70, 0, 1.5),
    ("DockCentre", -3, 32, 180, 1.5),
    ("DockNorthEast", 12, 148, 0, 2.0),
    ("DockSouthWest", -12, -136, 180, 2.0),
    ("DockMiddleWest", -12, 78, 0, 1.5),
]
TRUCK_START = (3, -150, 0)
BAY_SCALE = [1.3, 1.0, 1.35]  # the 3 x 6 m bay stretched for the 7.2 m truck
TRAILER_GAP = 3.9             # from the bay centre back to the trailer's coupling (the truck's Connect is 3.75)


def at(x, z, yaw, y=0.0):
    return {"position": [round(x, 3), y, round(z, 3)], "euler": [0, yaw, 0]}


def ahead(x, z, yaw, d):
    r = math.radians(yaw)
    return x + math.sin(r) * d, z + math.cos(r) * d


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["$component"] = component
    return r


def box(name, pos, scale, material, euler=None):
    t = {"position": pos, "scale": scale}
    if euler:
        t["euler"] = euler
    return {"name": name, "transform": t,
            "components": [{"type": "MeshFilter", "mesh": "Cube"},
                           {"type": "MeshRenderer", "material": {"$asset": material}, "castShadows": True}]}


def flatbed_trailer():
    """A two-axle flatbed trailer: the box trailer's chassis, wheels and coupling with a low deck; its load (a
    covered crate, shown once the crane has loaded it) carries the look the truck mode refreshes."""
    with open(os.path.join(RES, "Props", "Trailer.template.json"), encoding="utf-8") as f:
        t = json.load(f)
    t["$comment"] = ("A two-axle flatbed trailer waiting on a truck bay (ConnectBodyToTruck.body), written by "
                     "src/tools/level_gen/gen_mode_levels.py from Props/Trailer: origin at its coupling, 0.8 above the "
                     "ground, the deck trailing behind along -z. It stands kinematic until a truck parks on the bay, "
                     "is then coupled by its character joint and pulled on its free-rolling wheels. Its Load (hidden "
                     "until the crane has loaded it) takes the truck mode's cargo look.")
    t["name"] = "FlatbedTrailer"
    for c in t["components"]:
        if c["type"] == "BoxCollider":
            c["center"], c["size"] = [0, 0.05, -3.6], [2.3, 0.5, 5.6]
    children = [c for c in t["children"] if c["name"] != "Box"]
    children.insert(0, box("Deck", [0, 0.05, -3.6], [2.3, 0.3, 5.6], "Materials/BuildingSteel"))
    children.insert(1, box("Rail", [0, 0.45, -0.9], [2.3, 0.5, 0.15], "Materials/Kerb"))
    load = box("Load", [0, 0.95, -3.7], [2.1, 1.5, 5.0], "Materials/CarRed")
    load["active"] = False
    load["components"].append({
        "type": "CargoRandomSkin",
        "targetCargoRenderer": ref("Load", "MeshRenderer"),
        "cargoMaterials": [{"$asset": m} for m in ("Materials/CarRed", "Materials/CarBlue", "Materials/DemoYellow",
                                                   "Materials/BuildingClay")],
    })
    children.insert(2, load)
    t["children"] = children
    return t


def pickup(name, x, z, yaw):
    """A pickup point: its model trailer step (hidden; the mode copies it) with the bay the truck backs onto and
    the trailer waiting behind the bay."""
    return {"name": name, "transform": at(x, z, yaw),
            "components": [{"type": "TruckMissionSourcePoint", "trailPrefab": ref(f"{name}/Trailer", "GetBodyNode"),
                            "cargoSkin": ref("CargoLook", "CargoRandomSkin")}],
            "children": [{
                "name": "Trailer",
                "components": [{"type": "GetBodyNode", "nodeName": "GetBodyNode",
                                "parkAre": ref(f"{name}/Trailer/ParkArea", "ParkArea")}],
                "children": [
                    {"template": "Park/ParkArea", "name": "ParkArea", "transform": {"scale": BAY_SCALE},
                     "overrides": {".": {"ParkArea.ParkCompleteSendMessge": "BodyParked"}},
                     "components": [{"type": "ConnectBodyToTruck", "body": ref(f"{name}/Trailer/Body")}]},
                    {"template": "Props/FlatbedTrailer", "name": "Body",
                     "transform": {"position": [0, 0.8, -TRAILER_GAP]}},
                ]}]}


def target(name, x, z, yaw, minutes):
    """A delivery target: two bay variants along its lane (hidden; a delivery copies one) and the place the move
    action puts the truck, 40 m before the first bay."""
    variants = []
    for i in range(2):
        vx, vz = ahead(x, z, yaw, 14 * i)
        variants.append({"name": f"Bay{i}", "transform": at(vx - x, vz - z, 0),
                         "components": [{"type": "UnlockBodyNode", "nodeName": "UnlockBodyNode",
                                         "parckAre": ref(f"{name}/Bay{i}/ParkArea", "ParkArea")}],
                         "children": [{"template": "Park/ParkArea", "name": "ParkArea",
                                       "transform": {"scale": BAY_SCALE},
                                       "overrides": {".": {"ParkArea.ParkCompleteSendMessge": "BodyParked"}}}]})
    sx, sz = ahead(0, 0, 0, -40)
    return {"name": name, "transform": at(x, z, yaw),
            "components": [{"type": "TruckMissionPoint", "missionTime": minutes * 60, "maxReward": 1000,
                            "minReward": 500, "timeDecreaseRatio": 10,
                            "sourcePointStartPosition": ref(f"{name}/MoveTo"),
                            "unlockAreaPrefabs": [ref(f"{name}/Bay{i}", "UnlockBodyNode") for i in range(2)]}],
            "children": variants + [{"name": "MoveTo", "transform": {"position": [sx, 0, sz]}}]}


def loader_crane():
    """The loading crane: a gantry over the trailer whose hook goes down to the deck and back up while the
    camera watches (CraneAnimatorItem 1, played by the crane step)."""
    hook = {"name": "Hook", "transform": {"position": [0, 6.2, -3.6]},
            "components": [{"type": "MoveLocalItem", "yAxis": True, "actionLimit": [2.4, 6.2], "actionSpeed": 3,
                            "actionCurrentValue": [0, 6.2, 0], "targetValue": 6.2}],
            "children": [box("Block", [0, 0, 0], [0.6, 0.5, 0.6], "Materials/DemoYellow"),
                         box("Cable", [0, 0.9, 0], [0.06, 1.6, 0.06], "Materials/Tyre")]}
    steps = [{"item": ref("LoadingCrane/Crane/Hook", "MoveLocalItem"), "targetPercent": 0, "targetTime": 1.2},
             {"item": ref("LoadingCrane/Crane/Hook", "MoveLocalItem"), "targetPercent": 100, "targetTime": 1.2}]
    return {"name": "Crane",
            "components": [{"type": "CraneAnimatorItem", "itemId": 1,
                            "actionList": [ref("LoadingCrane/Crane/Lift", "JointItemSequenceAction")]}],
            "children": [
                box("PostL", [-2.2, 3.3, -3.6], [0.35, 6.6, 0.35], "Materials/DemoYellow"),
                box("PostR", [2.2, 3.3, -3.6], [0.35, 6.6, 0.35], "Materials/DemoYellow"),
                box("Beam", [0, 6.8, -3.6], [4.8, 0.45, 0.45], "Materials/DemoYellow"),
                hook,
                {"name": "Lift", "components": [{"type": "JointItemSequenceAction", "sequenceAction": steps}]},
            ]}


def truck_mission_manager():
    sx, sz, syaw = TRUCK_START
    handle_steps = [
        {"name": "SetCarPositionNode", "transform": at(sx, sz, syaw, 0.6),
         "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Car"}]},
        # The hand-over to the truck: its name marks the truck step for the level screen.
        {"name": "ChangeVehicleNode卡车", "transform": at(sx, sz, syaw),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "ChangeVehicleNode卡车",
                         "targetVehicleType": ref("Truck", "VehicleType")}]},
    ]
    return {
        "$comment": "The truck mode of the city scene1: an endless loop of deliveries. Back onto the bay in front of "
                    "the nearest waiting trailer, watch the crane load it, tow it to the delivery bay the arrow shows "
                    "and park there; the faster, the better the pay. Written by "
                    "src/tools/level_gen/gen_mode_levels.py.",
        "name": "TruckMissionManager",
        "components": [{
            "type": "TruckMissionManager",
            "missionHandle": ref("Opening", "MissionHandle"),
            "sourcePointStartPosition": ref("StartPosition"),
            "carUpOffset": 1.0,
            "cargoSkinPrefab": ref("CargoLook", "CargoRandomSkin"),
            "trailPoints": [ref(p[0], "TruckMissionSourcePoint") for p in PICKUPS],
            "truckMissionPoints": [ref(t[0], "TruckMissionPoint") for t in TARGETS],
            "cullHistoryMissionCount": 2,
            "totalMissionFinishCountPrefsKey": "MissionFinishCount",
            "viewNode": ref("LoadingView", "AnimatorViewNode"),
            "viewDelayTime": 0.3,
            "craneNode": ref("LoadingCrane", "CraneAnimatorNode"),
            "craneDelayTime": 3.0,
        }],
        "children": [
            {"template": "Bus/truck1", "name": "Truck", "transform": at(sx, sz, syaw, 0.6)},
            {"name": "StartPosition", "transform": at(sx, sz, syaw)},
            {"name": "Opening", "components": [{"type": "MissionHandle", "loadPath": "Mission/"}],
             "children": handle_steps},
            {"name": "CargoLook", "active": False,
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "material": {"$asset": "Materials/CarRed"}},
                            {"type": "CargoRandomSkin", "targetCargoRenderer": ref("CargoLook", "MeshRenderer"),
                             "cargoMaterials": [{"$asset": m} for m in (
                                 "Materials/CarRed", "Materials/CarBlue", "Materials/DemoYellow",
                                 "Materials/BuildingClay")]}]},
            # The truck and its trailer are twice a car's length: the driving view stands farther back and higher.
            {"name": "TruckCamera",
             "components": [{"type": "OverrideBraskCamera",
                             "changeData": {"name": "Camera1", "distance": 15, "distanceDamping": 4,
                                            "angleOffset": [22, 0, 0], "rotationVec3Damping": [0, 3, 0],
                                            "positionOffset": [0, 0.5, 0]}}]},
            {"name": "LoadingView",
             "components": [{"type": "AnimatorViewNode", "nodeName": "AnimatorViewNode", "cameraViewName": "Camera1",
                             "useSelfAsTarget": True}]},
            {"name": "LoadingCrane",
             "components": [{"type": "CraneAnimatorNode", "nodeName": "CraneAnimatorNode", "itemId": 1,
                             "requireFinishAction": False}],
             "children": [loader_crane()]},
        ] + [pickup(*p) for p in PICKUPS] + [target(*t) for t in TARGETS],
    }


def free_check_point():
    """The free ride's check point: a ring of posts with a flag; a vehicle driving through pays."""
    looks = []
    for i, mat in enumerate(("Materials/DemoYellow", "Materials/DemoBlue", "Materials/DemoRed")):
        looks.append({"name": f"Flag{i}", "active": False, "children": [
            box("Pole", [0, 2.2, 0], [0.12, 4.4, 0.12], "Materials/BuildingSteel"),
            box("Cloth", [0.6, 3.9, 0], [1.2, 0.8, 0.05], mat)]})
    return {
        "$comment": "The free ride's check point, written by src/tools/level_gen/gen_mode_levels.py: a vehicle "
                    "driving into its 7 x 4 x 7 m trigger posts \"TriggerCheckPoint\"; one of three flags shows.",
        "name": "FreeCheckPoint",
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [7, 4, 7], "center": [0, 2, 0]},
            {"type": "MessageTrigger", "targetLayerName": "Vehicle", "message": "TriggerCheckPoint",
             "eatSound": "Checkpoint"},
            {"type": "RandomObjectInHand", "pesent": 100,
             "inHandObjects": [ref(f"Flag{i}") for i in range(3)]},
        ],
        "children": [
            box("PostL", [-3.4, 1.2, 0], [0.3, 2.4, 0.3], "Materials/DemoYellow"),
            box("PostR", [3.4, 1.2, 0], [0.3, 2.4, 0.3], "Materials/DemoYellow"),
            box("Band", [0, 2.5, 0], [7.1, 0.25, 0.25], "Materials/DemoYellow"),
        ] + looks,
    }


# Check point candidates along the lanes, and the ride's spawn points.
FREE_POINTS = ([(3, z) for z in (-140, -60, -20, 40, 140)] + [(-3, z) for z in (-120, 20, 60, 120)] +
               [(x, -103) for x in (-140, -60, 40, 120)] + [(x, -3) for x in (-120, -40, 60, 140)] +
               [(x, 97) for x in (-100, 30, 110)] + [(x, 103) for x in (-40, 80)])
FREE_SPAWNS = [(3, -165, 0), (-3, 165, 180), (-165, -3, 90), (165, 3, 270)]


def free_ride():
    return {
        "$comment": "The free ride of the city scene1: drive anywhere; one check point at a time waits at the "
                    "candidate nearest to you and pays 50-99 when you drive through it. The switch on the level "
                    "screen hands you the crane truck parked beside the start. Written by "
                    "src/tools/level_gen/gen_mode_levels.py.",
        "name": "FreeRide",
        "components": [
            {"type": "FreeModeCheckPointManager", "freeModeCheckPointPrefab": {"$asset": "Props/FreeCheckPoint"},
             "pointPositionParent": ref("Points"), "checkConflictCount": 2, "pointRewardRange": [50, 100],
             "allPointList": [ref(f"Points/P{i}") for i in range(len(FREE_POINTS))],
             "carSpawnPoints": [ref(f"Spawns/S{i}") for i in range(len(FREE_SPAWNS))]},
            {"type": "MissionHandle", "loadPath": "Mission/"},
        ],
        "children": [
            {"name": "Points", "children": [{"name": f"P{i}", "transform": at(x, z, 0)}
                                            for i, (x, z) in enumerate(FREE_POINTS)]},
            {"name": "Spawns", "children": [{"name": f"S{i}", "transform": at(x, z, yaw, 0.6)}
                                            for i, (x, z, yaw) in enumerate(FREE_SPAWNS)]},
            {"template": "Bus/crane1", "name": "CraneTruck", "transform": at(12, -160, 0, 0.7)},
            # The opening hands control to the player's car (placed at the spawn point by the manager).
            {"name": "ChangeVehicleNode卡车",
             "components": [{"type": "ChangeVehicleNode", "nodeName": "ChangeVehicleNode卡车"}]},
        ],
    }


def write(path, tree):
    with open(os.path.join(RES, path), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("Props/FlatbedTrailer.template.json", flatbed_trailer())
    write("Props/FreeCheckPoint.template.json", free_check_point())
    write("Level/TruckMissionManager.template.json", truck_mission_manager())
    write("Level/FreeRide.template.json", free_ride())


if __name__ == "__main__":
    main()
