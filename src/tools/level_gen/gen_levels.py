#!/usr/bin/env python3
"""Writes the parking levels of the city scene1: assets/resources/Level/Level<n>.template.json.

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


def node(name, x, z, yaw, y=0.0):
    return {"name": name, "position": [x, y, z], "angle": [0, yaw, 0], "type": "Sequence"}


def level(n, entry):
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
        "$comment": f"Level {n} of the city scene1. {text} Written by src/tools/level_gen/gen_levels.py.",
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
            {"name": "Obstacles", "children": children},
        ] + steps,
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


def write(n, tree):
    with open(os.path.join(ROOT, f"Level{n}.template.json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for n, entry in enumerate(LEVELS, start=1):
        write(n, level(n, entry))
    write(len(LEVELS) + 1, bus_level(len(LEVELS) + 1))
    write(len(LEVELS) + 2, trailer_level(len(LEVELS) + 2))


if __name__ == "__main__":
    main()
