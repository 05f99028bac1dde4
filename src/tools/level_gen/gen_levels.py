#!/usr/bin/env python3
"""Writes the parking levels of the city scene1 (assets/resources/Level/Level<n>.template.json) and of the harbour
town scene2 (assets/resources/Level/scene2/Level<n>.template.json; its last two hand control from the car to the
ship), and the ship's berth bay and buoy gate (Park/BerthParkArea, Mission/ShipGuidePointNode).

Each level is a RoadMapCreator template laid on the city's own roads (no road tiles). Its mission, saved as node
records: place the player's car, hand it control, drive through the check points in order, park in the bay, win.
Obstacles (cones, parked cars) are children of the level root. City: the avenue runs north (+z) along x = 0, 12 m
wide, with streets across at z = -100, 0 and 100; the car park lies east of the avenue at x 6..30, z 12..38.
Run: python3 src/tools/level_gen/gen_levels.py (the output is committed).
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "resources", "Level")


def cones(points):
    return [("Props/Cone", p, 0) for p in points]


def cone_line(x0, z0, x1, z1, step):
    n = max(1, int(round(max(abs(x1 - x0), abs(z1 - z0)) / step)))
    return [(x0 + (x1 - x0) * i / n, z0 + (z1 - z0) * i / n) for i in range(n + 1)]


def parked(points_yaw):
    return [("Props/ParkedCar", p, yaw) for p, yaw in points_yaw]


# Each level: what it asks, the car's start (x, z, yaw), check points (x, z, yaw), the bay (x, z, yaw), obstacles.
LEVELS = [
    ("Straight in: drive up the avenue's right lane into the bay ahead.",
     (3, -30, 0), [], (3, 20, 0),
     cones([(1.2, 16), (1.2, 24), (4.8, 16), (4.8, 24)])),
    ("Through the gate, then into the bay between the cones.",
     (3, -70, 0), [(3, -20, 0)], (3, 30, 0),
     cones(cone_line(1.0, 24, 1.0, 36, 3) + cone_line(5.0, 24, 5.0, 36, 3))),
    ("Turn left at the second junction and park along the westbound kerb.",
     (3, 40, 0), [(1, 96, 315)], (-40, 103, 270),
     cones([(-34, 101.2), (-46, 101.2), (-34, 104.8), (-46, 104.8)])),
    ("Turn right at the first junction into the eastbound lane; the bay waits past a parked car.",
     (3, -60, 0), [(4, -10, 45)], (45, -3, 90),
     parked([((28, -3), 90)]) + cones([(40, -4.8), (50, -4.8)])),
    ("Into the car park: a bay between two parked cars.",
     (3, -30, 0), [(3, 14, 0), (14, 25, 90)], (24, 25, 90),
     parked([((24, 21.5), 90), ((24, 28.5), 90)])),
    ("Reverse in: the lane is closed by cones, the bay is behind you.",
     (3, 62, 0), [], (3, 50, 0),
     cones(cone_line(0.6, 42, 0.6, 72, 2.5) + cone_line(5.4, 42, 5.4, 72, 2.5) + [(3, 74.5)])),
    ("Slalom through the gates down the avenue, then park.",
     (3, -160, 0), [(3, -140, 0), (-3, -125, 0), (3, -110, 0), (3, -96, 0)], (3, -75, 0),
     cones([(0, -140), (0, -125), (0, -110), (-4.5, -132), (4.5, -118)]
           + [(0.6, -79), (5.4, -79), (0.6, -71), (5.4, -71)])),
    ("Parallel: slip into the gap between two cars at the east kerb.",
     (1.5, -40, 0), [(1.5, 2, 0)], (4.4, 20, 0),
     parked([((4.6, 11.5), 0), ((4.6, 28.5), 0)])),
    ("The far row of the car park: down the aisle and into the last free bay.",
     (3, -20, 0), [(3, 16, 0), (16, 16, 90), (26, 20, 0)], (26, 31, 0),
     parked([((22.5, 31), 0), ((29.5, 31), 0), ((19, 31), 0), ((12, 31), 0)])),
    ("Turn around, head south and take the second street west to a kerbside bay.",
     (3, -20, 0), [(-3, -40, 180), (-3, -90, 180), (-12, -97, 270)], (-60, -95.6, 270),
     parked([((-51, -95.6), 270), ((-69, -95.6), 270)]) + cones([(-30, -94.5), (-40, -94.5)])),
    ("Tight turns: a chicane of gates, a left turn and a bay between parked cars.",
     (3, 40, 0), [(3, 60, 0), (-3, 75, 0), (3, 90, 0), (-1, 100, 300)], (-30, 96.8, 270),
     cones([(-2, 60), (2, 75), (-2, 90), (-4.8, 67.5), (5.0, 82.5)]) +
     parked([((-22, 96.4), 270), ((-38, 96.4), 270)])),
    ("The long way: north, east along the top street and back down into the car park's corner bay.",
     (-3, -160, 0), [(-3, -110, 0), (-2, -20, 0), (2, 60, 0), (12, 97, 90), (40, 97, 90)], (60, 97, 90),
     cones([(55, 94.8), (65, 94.8), (55, 99.2), (65, 99.2)]) + parked([((35, 104.5), 90)])),
]


# The harbour town: the quay road runs east-west along z = -100 (eastbound lane z = -103, westbound z = -97), Church
# Street north from it along x = -60 (northbound x = -57), Mill Street along x = 90 (northbound x = 93, southbound
# x = 87), the high street east-west along z = 60 (eastbound z = 57, westbound z = 63); the car park lies east of Mill
# Street at x 100..150, z -88..-62.
SCENE2_LEVELS = [
    ("Along the quay: the bay waits ahead in the eastbound lane.",
     (-150, -103, 90), [], (-90, -103, 90),
     cones([(-94, -101.2), (-86, -101.2), (-94, -104.8), (-86, -104.8)])),
    ("Up Church Street through the gate, then into the bay between the cones.",
     (-57, -80, 0), [(-57, -30, 0)], (-57, 25, 0),
     cones(cone_line(-59.0, 19, -59.0, 31, 3) + cone_line(-55.0, 19, -55.0, 31, 3))),
    ("Turn left off the quay road up Mill Street; the bay is on the right lane.",
     (30, -103, 90), [(86, -101, 45)], (93, -60, 0),
     cones([(91.2, -66), (91.2, -54), (94.8, -66), (94.8, -54)])),
    ("Right from Church Street into the high street; the bay waits past a parked car.",
     (-57, 0, 0), [(-56, 50, 45)], (-15, 57, 90),
     parked([((-32, 57), 90)]) + cones([(-20, 55.2), (-10, 55.2)])),
    ("Down Mill Street and left into the car park: a bay between two parked cars.",
     (87, 20, 180), [(87, -62, 180), (100, -75, 90)], (125, -75, 90),
     parked([((125, -78.5), 90), ((125, -71.5), 90)])),
    ("Reverse in: the high street is closed by cones ahead, the bay is behind you.",
     (20, 63, 270), [], (32, 63, 270),
     cones(cone_line(40, 60.6, 10, 60.6, 2.5) + cone_line(40, 65.4, 10, 65.4, 2.5) + [(7.5, 63)])),
    ("Slalom up Church Street through the gates, then park.",
     (-57, -90, 0), [(-57, -70, 0), (-63, -55, 0), (-57, -40, 0), (-57, -26, 0)], (-57, -5, 0),
     cones([(-60, -70), (-60, -55), (-60, -40), (-64.5, -62), (-55.5, -48)]
           + [(-59.4, -9), (-54.6, -9), (-59.4, -1), (-54.6, -1)])),
    ("Parallel: slip into the gap between two cars at Mill Street's east kerb.",
     (91.5, -45, 0), [(91.5, -3, 0)], (94.4, 15, 0),
     parked([((94.6, 6.5), 0), ((94.6, 23.5), 0)])),
    ("Turn around, head down Mill Street and take the quay road west to a kerbside bay.",
     (93, -20, 0), [(87, -40, 180), (87, -90, 180), (78, -97, 270)], (30, -95.6, 270),
     parked([((39, -95.6), 270), ((21, -95.6), 270)]) + cones([(60, -94.5), (50, -94.5)])),
    ("A chicane up Church Street, a left turn and a bay between parked cars on the high street.",
     (-57, 0, 0), [(-57, 20, 0), (-63, 35, 0), (-57, 50, 0), (-61, 60, 300)], (-90, 56.8, 270),
     cones([(-62, 20), (-58, 35), (-62, 50), (-64.8, 27.5), (-55, 42.5)]) +
     parked([((-82, 56.4), 270), ((-98, 56.4), 270)])),
    ("The long way: along the quay, up Church Street and east along the high street.",
     (-150, -103, 90), [(-80, -103, 90), (-64, -101, 45), (-57, -40, 0), (-57, 40, 0), (-48, 57, 90),
                        (-20, 57, 90)], (0, 57, 90),
     cones([(-5, 55.2), (5, 55.2), (-5, 58.8), (5, 58.8)])),
    ("The car park's far row: down Mill Street, across the car park and into the last free bay.",
     (87, 10, 180), [(87, -62, 180), (105, -82, 90), (128, -82, 90), (138, -78, 0)], (138, -69, 0),
     parked([((134.5, -69), 0), ((141.5, -69), 0), ((131, -69), 0), ((124, -69), 0)])),
]


def node(name, x, z, yaw, y=0.0):
    return {"name": name, "position": [x, y, z], "angle": [0, yaw, 0], "type": "Sequence"}


def level(n, entry, city="scene1"):
    text, start, points, bay, props = entry
    nodes = [node("SetCarPositionNode", start[0], start[1], start[2], 0.6),
             node("ChangeVehicleNode", start[0], start[1], start[2])]
    nodes += [node("GuidePointNode", x, z, yaw) for x, z, yaw in points]
    nodes += [node("ParkCarNode", bay[0], bay[1], bay[2]), node("SuccessNode", bay[0], bay[1], bay[2])]
    children = []
    for i, (tpl, (x, z), yaw) in enumerate(props):
        children.append({"template": tpl, "name": f"{tpl.split('/')[-1]}{i}",
                         "transform": {"position": [round(x, 2), 0, round(z, 2)], "euler": [0, yaw, 0]}})
    return {
        "$comment": f"Level {n} of the city {city}. {text} Written by src/tools/level_gen/gen_levels.py.",
        "name": f"Level{n}",
        "components": [
            {"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
            {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": nodes},
        ],
        "children": [{"name": "Obstacles", "children": children}],
    }


def at(x, z, yaw, y=0.0):
    return {"position": [x, y, z], "euler": [0, yaw, 0]}


def bus_level(n):
    """The bus: the player's car is parked aside and control passes to a city bus, which stops at a bus stop (its
    waiting passengers board while the bus stands; control comes back once they are in) and then runs on into a
    bus bay. Its steps are live objects under the root (not records) because the hand-over and the stop name
    their objects."""
    steps = [
        {"name": "SetCarPositionNode", "transform": at(-3, -172, 0, 0.6),
         "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Car"}]},
        {"name": "ChangeVehicleNode", "transform": at(3, -150, 0),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "ChangeVehicleNode",
                         "targetVehicleType": {"$ref": "CityBus", "$component": "VehicleType"}}]},
        # The stop's step has a bay of its own on the stop's bay: the step hides its bay when done, while the
        # stop's bay (with the boarding) stays until everyone is in.
        {"name": "StopNode", "transform": at(3.2, -112, 0),
         "components": [{"type": "ParkCarNode", "nodeName": "ParkCarNode",
                         "parckAre": {"$ref": "StopNode/ParkArea", "$component": "ParkArea"}}],
         "children": [{"template": "Park/BusParkArea", "name": "ParkArea"}]},
        {"template": "Mission/GuidePointNode", "name": "GuidePointNode", "transform": at(3, -75, 0)},
        {"name": "ParkCarNode", "transform": at(3.2, -35, 0),
         "components": [{"type": "ParkCarNode", "nodeName": "ParkCarNode",
                         "parckAre": {"$ref": "ParkCarNode/ParkArea", "$component": "ParkArea"}}],
         "children": [{"template": "Park/BusParkArea", "name": "ParkArea"}]},
        {"template": "Mission/SuccessNode", "name": "SuccessNode", "transform": at(3.2, -35, 0)},
    ]
    props = cones([(0.6, -90), (5.4, -90), (0.6, -60), (5.4, -60), (0.8, -42), (5.6, -42), (0.8, -28), (5.6, -28)])
    props += parked([((-3, -50), 180)])
    children = [{"template": tpl, "name": f"{tpl.split('/')[-1]}{i}",
                 "transform": {"position": [round(x, 2), 0, round(z, 2)], "euler": [0, yaw, 0]}}
                for i, (tpl, (x, z), yaw) in enumerate(props)]
    return {
        "$comment": f"Level {n} of the city scene1. The bus: your car waits behind; drive the city bus to the bus "
                    "stop, let the passengers board, then on through the gates into the long bus bay. Written by "
                    "src/tools/level_gen/gen_levels.py.",
        "name": f"Level{n}",
        "components": [
            {"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
            {"type": "MissionHandle", "loadPath": "Mission/"},
        ],
        "children": [
            {"template": "Vehicles/CityBus", "name": "CityBus", "transform": at(3, -150, 0, 0.9)},
            {"template": "Props/BusStop", "name": "BusStop", "transform": at(3.2, -112, 0)},
            # The bus docks at the stop once its nose reaches the kerb mark: pulled onto the stop's bay in 1 s,
            # facing along the road, then handed back to the driver.
            {"name": "BusDock", "transform": at(3.2, -109, 0),
             "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [4, 3, 2]},
                            {"type": "AutomaticStop",
                             "StopPosition": {"$ref": "BusDock/StopPosition", "$component": "Transform"}}],
             "children": [{"name": "StopPosition", "transform": {"position": [0, 0, -3]}}]},
            {"name": "Obstacles", "children": children},
            bay_gate(),
        ] + steps,
    }


def bay_gate():
    """The barrier at the bus bay's entrance: its arm lifts while any vehicle is at the gate (a sensor from 14 m
    before the barrier to 8 m past it, DoorTrigger over the arm's UITween) and drops once the last one has left.
    The arm has no collider: it never stops a vehicle."""
    arm = "BayGate/Arm"
    return {
        "name": "BayGate", "transform": at(0.3, -46, 0),
        "children": [
            {"name": "Post", "transform": {"position": [0, 0.55, 0], "scale": [0.25, 1.1, 0.25]},
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "material": {"$asset": "Materials/DemoYellow"}}]},
            {"name": "Arm", "transform": {"position": [0, 1.0, 0]},
             "components": [{"type": "UITween", "tweenName": "BusBayGate", "tweenType": "uiRotate",
                             "showTime": 0.8, "hideTime": 1.2, "showStartAngle": [0, 0, 0],
                             "showTargetAngle": [0, 0, 80], "hideAngle": [0, 0, 0]}],
             "children": [{"name": "Bar", "transform": {"position": [2.6, 0, 0], "scale": [5.2, 0.12, 0.12]},
                           "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                          {"type": "MeshRenderer", "material": {"$asset": "Materials/CarRed"}}]}]},
            {"name": "Sensor", "transform": {"position": [2.7, 0, -3]},
             "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [5, 3, 22]},
                            {"type": "DoorTrigger", "uitween": {"$ref": arm, "$component": "UITween"}}]},
        ],
    }


def trailer_level(n):
    """The trailer: back into the pick-up bay in front of a waiting trailer (the bay couples it once the car has
    parked there), tow it up the avenue and leave it in the drop-off bay. The pick-up bay posts its own message, so
    the level goes on (only a final parking posts "ParkComplete")."""
    steps = [
        {"name": "SetCarPositionNode", "transform": at(3, -18, 0, 0.6),
         "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Car"}]},
        {"template": "Mission/ChangeVehicleNode", "name": "ChangeVehicleNode", "transform": at(3, -18, 0)},
        {"name": "GetBodyNode", "transform": at(3, -28, 0),
         "components": [{"type": "GetBodyNode", "nodeName": "GetBodyNode",
                         "parkAre": {"$ref": "GetBodyNode/ParkArea", "$component": "ParkArea"}}],
         "children": [{"template": "Park/ParkArea", "name": "ParkArea",
                       "overrides": {".": {"ParkArea.ParkCompleteSendMessge": "BodyParked"}},
                       "components": [{"type": "ConnectBodyToTruck", "body": {"$ref": "Trailer"}}]}]},
        {"template": "Mission/GuidePointNode", "name": "GuidePointNode", "transform": at(3, 20, 0)},
        {"name": "UnlockBodyNode", "transform": at(3, 62, 0),
         "components": [{"type": "UnlockBodyNode", "nodeName": "UnlockBodyNode",
                         "parckAre": {"$ref": "UnlockBodyNode/ParkArea", "$component": "ParkArea"}}],
         "children": [{"template": "Park/ParkArea", "name": "ParkArea"}]},
        {"template": "Mission/SuccessNode", "name": "SuccessNode", "transform": at(3, 62, 0)},
    ]
    props = cones([(0.8, -10), (5.2, -10), (0.8, 56), (5.2, 56), (0.8, 68), (5.2, 68)])
    children = [{"template": tpl, "name": f"{tpl.split('/')[-1]}{i}",
                 "transform": {"position": [round(x, 2), 0, round(z, 2)], "euler": [0, yaw, 0]}}
                for i, (tpl, (x, z), yaw) in enumerate(props)]
    return {
        "$comment": f"Level {n} of the city scene1. The trailer: reverse into the pick-up bay to couple the trailer, "
                    "tow it through the gate and leave it in the drop-off bay. Written by "
                    "src/tools/level_gen/gen_levels.py.",
        "name": f"Level{n}",
        "components": [
            {"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
            {"type": "MissionHandle", "loadPath": "Mission/"},
        ],
        "children": [
            {"template": "Vehicles/Trailer", "name": "Trailer", "transform": at(3, -33.0, 0, 0.6)},
            {"name": "Obstacles", "children": children},
        ] + steps,
    }


ROAD_LAYOUT_FIELDS = ["easyCount", "mediumCount", "hardCount", "mapsName", "mapsPosition", "mapsAnlge",
                      "startMapPosition", "startMapAngle", "endMapPosition", "endMapAngle", "BestTime"]


def road_level(n):
    """The road-tile level: the avenue is laid with 130 m road tiles (a start tile at the origin, a chain of
    straight tiles north, an end tile), then a straight run past a gate into a bay on the chain's first tile.
    The tile layout is recorded by the authoring host and kept when this file is rewritten:
        parksim-author assets/resources/Level/Level15.template.json road.build --object Level15 --seed 1
    """
    start, points, bay = (3, -40, 0), [(3, 20, 0)], (3, 85, 0)
    nodes = [node("SetCarPositionNode", start[0], start[1], start[2], 0.6),
             node("ChangeVehicleNode", start[0], start[1], start[2])]
    nodes += [node("GuidePointNode", x, z, yaw) for x, z, yaw in points]
    nodes += [node("ParkCarNode", bay[0], bay[1], bay[2]), node("SuccessNode", bay[0], bay[1], bay[2])]
    creator = {"type": "RoadMapCreator", "autoCreat": True, "createChunks": True,
               "maps": [{"$asset": "Tiles/StraightRoad"}, {"$asset": "Tiles/CornerRoad"}],
               "startMap": {"$asset": "Tiles/StraightRoad"}, "endMap": {"$asset": "Tiles/StraightRoad"},
               "easyCount": 1, "mediumCount": 0, "hardCount": 0}
    path = os.path.join(ROOT, f"Level{n}.template.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = json.load(f)
        for c in old.get("components", []):
            if c.get("type") == "RoadMapCreator":
                creator.update({k: c[k] for k in ROAD_LAYOUT_FIELDS if k in c})
    props = cones([(0.8, 77), (5.2, 77), (0.8, 93), (5.2, 93), (0.6, 20), (5.4, 20)])
    children = [{"template": tpl, "name": f"{tpl.split('/')[-1]}{i}",
                 "transform": {"position": [round(x, 2), 0, round(z, 2)], "euler": [0, yaw, 0]}}
                for i, (tpl, (x, z), yaw) in enumerate(props)]
    return {
        "$comment": f"Level {n} of the city scene1. Road tiles: up the tiled avenue through the gate into the bay. "
                    "Written by src/tools/level_gen/gen_levels.py; the tile layout by parksim-author road.build.",
        "name": f"Level{n}",
        "components": [creator, {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": nodes}],
        "children": [{"name": "Obstacles", "children": children}],
    }


# The harbour's ships. Water: x -180..180, z -180..-122 (the quay wall along z = -122, the fence round the rest); the
# pier runs south from the quay at x 20..34 to z = -158; the berth lies alongside its east side at (43, -140), bow
# north. Warehouses on the quay leave gaps at x -128..-118, -78..-44, 6..48 and 84..112 where a car reaches the
# quay's edge.
# Each: what it asks, the car's start (x, z, yaw), its check points on land, the ship's mooring (x, z, yaw), the
# ship's check points (buoy gates), the berth (x, z, yaw) and whether the quay crane on the pier loads the ship's
# deck once it is moored there.
BERTH = (43, -140, 0)
SHIP_LEVELS = [
    ("To the ship: drive down to the quay, take the ship's wheel and sail it round the pier's end into its berth.",
     (-63, -60, 180), [(-61, -113, 180)], (-61, -128, 90), [(-5, -170, 90), (28, -170, 90)], BERTH, False),
    ("A slalom at sea: drive to the ship at the west quay, sail it through the buoy gates and round the pier's end "
     "into its berth, where the quay crane loads its deck.",
     (-160, -103, 90), [(-123, -113, 180)], (-150, -128, 90),
     [(-110, -158, 110), (-65, -145, 70), (-20, -168, 110), (28, -170, 90)], BERTH, True),
]


def buoy(name, x, z, material, scale=(0.9, 0.7, 0.9)):
    return {"name": name, "transform": {"position": [x, 0.35, z], "scale": list(scale)},
            "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                           {"type": "MeshRenderer", "material": {"$asset": material}}]}


def berth_park_area():
    """A ship's bay: an 11 x 30 m centre trigger round the ship's 6.8 x 23.6 m parking marker, four side triggers,
    floating booms and corner buoys on the water."""
    half_w, half_l = 5.5, 15.0
    sides = [("SideLeft", (-half_w - 0.1, 0), (0.2, 4, 2 * half_l + 0.8)),
             ("SideRight", (half_w + 0.1, 0), (0.2, 4, 2 * half_l + 0.8)),
             ("SideFront", (0, half_l + 0.1), (2 * half_w + 0.4, 4, 0.2)),
             ("SideBack", (0, -half_l - 0.1), (2 * half_w + 0.4, 4, 0.2))]
    white = {"$asset": "Materials/Harbour/White"}
    booms = [("BoomLeft", (-half_w, 0), (0.3, 0.15, 2 * half_l)), ("BoomRight", (half_w, 0), (0.3, 0.15, 2 * half_l)),
             ("BoomBack", (0, -half_l), (2 * half_w, 0.15, 0.3))]
    marking = [{"name": n, "transform": {"position": [x, 0.08, z], "scale": list(sz)},
                "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": white}]}
               for n, (x, z), sz in booms]
    marking += [buoy(f"Buoy{i}", x, z, "Materials/DemoYellow")
                for i, (x, z) in enumerate(((-half_w, -half_l), (half_w, -half_l), (-half_w, half_l), (half_w, half_l)))]
    return {
        "$comment": "A ship's berth bay: a ship counts as moored when its parking marker ParkCube lies inside the "
                    "11 x 30 m centre, touching no side, almost at rest, for 2 s. Written by "
                    "src/tools/level_gen/gen_levels.py.",
        "name": "BerthParkArea",
        "components": [{"type": "ParkArea", "center": {"$ref": "center", "$component": "ParkTriger"},
                        "Sides": [{"$ref": n, "$component": "ParkTriger"} for n, _, _ in sides],
                        "parkinfo": {"$asset": "Park/ParkInfo"}}],
        "children": [{"name": "center", "transform": {"position": [0, 1, 0]},
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2 * half_w, 4, 2 * half_l]},
                                     {"type": "ParkTriger"}]}]
                    + [{"name": n, "transform": {"position": [x, 1, z]},
                        "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(sz)},
                                       {"type": "ParkTriger"}]} for n, (x, z), sz in sides]
                    + [{"name": "Marking", "children": marking}],
    }


def ship_guide_point():
    """A ship's check point: a gate of two buoys 16 m apart; the ship's parking marker passing between them (a 16 x
    4 x 6 m trigger) completes it."""
    return {
        "$comment": "A ship's check point: a gate of two buoys, shown while the step runs; sailing the ship's "
                    "parking marker through its 16 x 4 x 6 m trigger completes it and pays 50-99. Written by "
                    "src/tools/level_gen/gen_levels.py.",
        "name": "ShipGuidePointNode",
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [16, 4, 6], "center": [0, 1, 0]},
                       {"type": "GuidePointNode", "nodeName": "GuidePointNode", "eatSound": "CheckPoint",
                        "view": {"$ref": "Gate"}}],
        "children": [{"name": "Gate", "children": [
            buoy("BuoyLeft", -8, 0, "Materials/DemoRed", (1.2, 1.2, 1.2)),
            buoy("BuoyRight", 8, 0, "Materials/DemoYellow", (1.2, 1.2, 1.2)),
            {"name": "Mark", "transform": {"position": [0, 0.06, 0], "scale": [16, 0.05, 0.2]},
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "material": {"$asset": "Materials/DemoYellow"}}]}]}],
    }


def box(name, pos, scale, material):
    return {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
            "components": [{"type": "MeshFilter", "mesh": "Cube"},
                           {"type": "MeshRenderer", "material": {"$asset": material}, "castShadows": True}]}


LOADING_HOLDS = 4  # half-second camera holds from the crane's start to the win
CRANE_LOWER_TIME = 1.2  # seconds for the hook's way down (and up again)
CRANE_REACH = 12.0  # from the quay crane's portal on the pier out to its hook over the berth's centre line


HOOK_UP, HOOK_DOWN = 9.5, 3.0  # the hook's heights over the water: under the trolley, and on a moored ship's loads
TROLLEY_Y = 14.0               # the underside of the trolley the ropes hang from
LOAD_Z = 0.5                   # along the moored ship from its centre: between its two deck slots (2.5 aft, 3.5 fore)


def quay_crane(berth):
    """The quay crane on the pier beside the berth: a portal on four legs with a boom reaching out over the moored
    ship's centre line, a trolley, and a hook with a long spreader that spans both deck slots. Its animation (crane
    item 1): the hook goes down to the deck, the ship's two deck slots take their cargo under the spreader
    (CargoZoneInVehicleRandom.LoadCargo, the lowering's finish event), the hook lifts off slowly and goes back up. The ropes: a fixed
    pair from the trolley down to the hook's raised height and a pair on the hook as long as its travel, so they
    reach the trolley at every height and never stand above it."""
    bx, bz, _ = berth
    hook_path = "QuayCrane/Hook"
    travel = HOOK_UP - HOOK_DOWN
    hook_ropes = [box(f"Rope{i}", (0, 0.3 + travel / 2, z), (0.07, travel, 0.07), "Materials/Tyre")
                  for i, z in enumerate((-0.3, 0.3))]
    hook = {"name": "Hook", "transform": {"position": [CRANE_REACH, HOOK_UP, 0]},
            "components": [{"type": "MoveLocalItem", "yAxis": True, "actionLimit": [HOOK_DOWN, HOOK_UP],
                            "actionSpeed": 4, "actionCurrentValue": [0, HOOK_UP, 0], "targetValue": HOOK_UP}],
            "children": [box("Block", (0, 0, 0), (0.9, 0.6, 0.9), "Materials/DemoYellow"),
                         box("Spreader", (0, -0.45, 0), (1.5, 0.25, 7.8), "Materials/DemoYellow")] + hook_ropes}
    fixed = TROLLEY_Y - HOOK_UP
    ropes = [box(f"Rope{i}", (CRANE_REACH, HOOK_UP + fixed / 2, z), (0.07, fixed, 0.07), "Materials/Tyre")
             for i, z in enumerate((-0.3, 0.3))]
    lower = {"name": "Lower", "components": [{
        "type": "JointItemSequenceAction",
        "sequenceAction": [{"item": {"$ref": hook_path, "$component": "MoveLocalItem"}, "targetPercent": 0,
                            "targetTime": CRANE_LOWER_TIME}],
        "finishEvent": {"calls": [{"target": {"$ref": "Ship", "$component": "CargoZoneInVehicleRandom"},
                                   "method": "LoadCargo", "arg": 2}]}}]}
    raise_ = {"name": "Raise", "components": [{
        "type": "JointItemSequenceAction",
        # a slow lift-off while the spreader lets go of the loads, then up under the trolley
        "sequenceAction": [{"item": {"$ref": hook_path, "$component": "MoveLocalItem"}, "targetPercent": 8,
                            "targetTime": 6.0},
                           {"item": {"$ref": hook_path, "$component": "MoveLocalItem"}, "targetPercent": 100,
                            "targetTime": CRANE_LOWER_TIME}]}]}
    legs = [box(f"Leg{i}", (x, 7, z), (0.6, 14, 0.6), "Materials/DemoRed")
            for i, (x, z) in enumerate(((-2.5, -2.2), (2.5, -2.2), (-2.5, 2.2), (2.5, 2.2)))]
    return {"name": "QuayCrane", "transform": at(bx - CRANE_REACH, bz + LOAD_Z, 0),
            "components": [{"type": "CraneAnimatorItem", "itemId": 1,
                            "actionList": [{"$ref": "QuayCrane/Lower", "$component": "JointItemSequenceAction"},
                                           {"$ref": "QuayCrane/Raise", "$component": "JointItemSequenceAction"}]}],
            "children": legs + ropes + [
                box("Portal", (0, 14.2, 0), (5.8, 0.6, 5.0), "Materials/DemoRed"),
                box("Boom", (5.5, 14.9, 0), (19, 0.7, 1.0), "Materials/DemoRed"),
                box("Trolley", (CRANE_REACH, TROLLEY_Y + 0.3, 0), (1.6, 0.6, 1.4), "Materials/BuildingSteel"),
                box("Cabin", (1.5, 13.2, 1.6), (1.6, 1.4, 1.4), "Materials/BuildingSteel"),
                hook, lower, raise_]}


def ship_level(n, entry):
    """The ship: drive the car to the quay's edge by the moored ship, then control passes to the ship, which is
    sailed through its buoy gates into the berth by the pier. Its steps are live objects under the root because the
    ship's placement and the hand-over name the ship. With the crane: once the ship is moored the camera cuts to
    the berth (control leaves the ship), the quay crane loads the deck while the camera holds, then the level is
    won."""
    text, start, points, mooring, buoys, berth, loads = entry
    ship = {"$ref": "Ship", "$component": "VehicleType"}
    steps = [
        {"name": "SetCarPositionNode", "transform": at(start[0], start[1], start[2], 0.6),
         "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Car"}]},
        {"template": "Mission/ChangeVehicleNode", "name": "ChangeVehicleNode",
         "transform": at(start[0], start[1], start[2])},
    ]
    steps += [{"template": "Mission/GuidePointNode", "name": f"GuidePointNode{i}", "transform": at(x, z, yaw)}
              for i, (x, z, yaw) in enumerate(points)]
    steps += [
        {"name": "SetShipPositionNode", "transform": at(*mooring),
         "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Ship",
                         "targetVehicle": ship}]},
        {"name": "ChangeToShipNode", "transform": at(*mooring),
         "components": [{"type": "ChangeVehicleNode", "nodeName": "ChangeVehicleNode", "targetVehicleType": ship,
                         "cameraDelay": 0.5}]},
    ]
    steps += [{"template": "Mission/ShipGuidePointNode", "name": f"BuoyGate{i}", "transform": at(x, z, yaw)}
              for i, (x, z, yaw) in enumerate(buoys)]
    steps += [
        {"name": "ParkCarNode", "transform": at(*berth),
         "components": [{"type": "ParkCarNode", "nodeName": "ParkCarNode",
                         "parckAre": {"$ref": "ParkCarNode/ParkArea", "$component": "ParkArea"}}],
         "children": [{"template": "Park/BerthParkArea", "name": "ParkArea"}]},
    ]
    extra = []
    if loads:
        # Moored here the ship is not yet done: the berth posts its own message, the crane step comes next.
        steps[-1]["children"][0]["overrides"] = {".": {"ParkArea.ParkCompleteSendMessge": "ShipMoored"}}
        bx, bz, _ = berth
        # The view of the loading: from the water east of the berth, the ship's deck in front of the crane.
        view = {"cameraViewName": "Camera2", "useSelfAsTarget": True, "withoutTween": True}
        steps += [
            # Made fast: the moored ship is laid exactly in the berth under the crane (it stood within the bay's
            # margin), in the frame of the camera cut that follows.
            {"name": "MakeFastNode", "transform": at(*berth),
             "components": [{"type": "SetCarPositionNode", "nodeName": "SetCarPositionNode", "nowCarType": "Ship",
                             "targetVehicle": ship}]},
            {"name": "WatchLoading", "transform": at(bx - 2, bz + LOAD_Z, 290),
             "components": [dict(view, type="AnimatorViewNode", nodeName="AnimatorViewNode")]},
            {"name": "LoadShip", "components": [{"type": "Parallel", "$type": "CraneAnimatorNode",
                                                  "nodeName": "CraneAnimatorNode", "itemId": 1,
                                                  "requireFinishAction": False}]},
            # The camera holds on the same view (each hold a cut to it, half a second long) while the hook goes
            # down and the deck takes its cargo; the level is won as the hook rises again.
            {"name": "HoldView0", "transform": at(bx - 2, bz + LOAD_Z, 290),
             "components": [dict(view, type="Parallel", nodeName="AnimatorViewNode", **{"$type": "AnimatorViewNode"})]},
        ]
        steps += [{"name": f"HoldView{i}", "transform": at(bx - 2, bz + LOAD_Z, 290),
                   "components": [dict(view, type="AnimatorViewNode", nodeName="AnimatorViewNode")]}
                  for i in range(1, LOADING_HOLDS)]
        extra = [quay_crane(berth)]
    steps += [{"template": "Mission/SuccessNode", "name": "SuccessNode", "transform": at(*berth)}]
    return {
        "$comment": f"Level {n} of the city scene2. {text} Written by src/tools/level_gen/gen_levels.py.",
        "name": f"Level{n}",
        "components": [
            {"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
            {"type": "MissionHandle", "loadPath": "Mission/"},
        ],
        "children": [{"template": "Vehicles/Ship", "name": "Ship", "transform": at(*mooring)},
                     # the view the camera takes once the ship is moored: wide enough for a 24 m hull
                     {"name": "MooredView", "components": [{"type": "OverrideBraskCamera", "changeData": {
                         "name": "Camera2", "distance": 40, "distanceDamping": 2, "angleOffset": [32, 0, 0],
                         "rotationVec3Damping": [0, 2, 0], "positionOffset": [0, 2, 0]}}]}] + extra + steps,
    }


def write_template(path, tree):
    with open(os.path.join(ROOT, "..", path), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write(n, tree, folder=""):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    with open(os.path.join(ROOT, folder, f"Level{n}.template.json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for n, entry in enumerate(LEVELS, start=1):
        write(n, level(n, entry))
    write(len(LEVELS) + 1, bus_level(len(LEVELS) + 1))
    write(len(LEVELS) + 2, trailer_level(len(LEVELS) + 2))
    write(len(LEVELS) + 3, road_level(len(LEVELS) + 3))
    for n, entry in enumerate(SCENE2_LEVELS, start=1):
        write(n, level(n, entry, "scene2"), "scene2")
    for n, entry in enumerate(SHIP_LEVELS, start=len(SCENE2_LEVELS) + 1):
        write(n, ship_level(n, entry), "scene2")
    write_template("Park/BerthParkArea.template.json", berth_park_area())
    write_template("Mission/ShipGuidePointNode.template.json", ship_guide_point())


if __name__ == "__main__":
    main()
