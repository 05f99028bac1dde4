#!/usr/bin/env python3
"""Writes the staging stand of developer builds: assets/resources/Level/Staging.template.json (a level whose
mission is mostly staging: camera cuts, scripted crane animations, a gate door, a tip) and
assets/scenes/Staging.scene.json (the level screen "ingame" with that level edited in place, so the level rules
load no level of their own).

The stand lies on scene1's avenue (northbound lane x = +3): the car starts at z = -70 and drives through a gate
at z = -40 up to a closed yard gate at z = -14, beside which stand a gantry crane and a barrier. There the camera
cuts over to the yard (a blended cut), the gantry's hook goes down and up (a timed crane step), the barrier
rises (a crane step that waits for its animation), the gate lifts (a door step) and a tip freezes the game
until it is tapped. A fade cut, snapped in the same frame, looks at the open gate; control comes back (the
camera a second later); the car parks in the bay inside the yard at z = 20, the gate closes behind it and the level is won.

Run: python3 src/tools/dev_scenes/gen_staging.py (the output is committed; rerun it when ingame changes).
"""
import copy
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
RES = os.path.join(ROOT, "assets", "resources")
SCENES = os.path.join(ROOT, "assets", "scenes")

GATE_Z = -14.0   # the yard gate across the northbound lane
YARD = "Yard"    # the stand's props under the level root


def at(x, z, yaw=0, y=0.0):
    return {"position": [x, y, z], "euler": [0, yaw, 0]}


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["$component"] = component
    return r


def box(name, pos, scale, material, components=None, children=None):
    o = {"name": name, "transform": {"position": pos, "scale": scale},
         "components": [{"type": "MeshFilter", "mesh": "Cube"},
                        {"type": "MeshRenderer", "material": {"$asset": material}, "castShadows": True}]}
    if components:
        o["components"] += components
    if children:
        o["children"] = children
    return o


def step(name, kind, transform=None, parallel=False, **fields):
    component = {"$type": kind, "nodeName": name}
    if parallel:
        component["type"] = "Parallel"
    component.update(fields)
    o = {"name": name, "components": [component]}
    if transform:
        o["transform"] = transform
    return o


def yard():
    """The gate (its "Door" tween lifts it), the gantry crane (item 1: the hook goes down and back up),
    the barrier (item 2: the arm rises) and the two camera targets."""
    gate_closed, gate_open = [3, 1.25, GATE_Z], [3, 4.6, GATE_Z]  # it lifts clear of a car
    gate = box("Gate", gate_closed, [6.4, 2.5, 0.25], "Materials/DemoYellow", components=[{
        "type": "UITween", "tweenName": "Door", "tweenType": "uiPosition", "isTransfromPosition": True,
        "showTime": 1.2, "hideTime": 1.2, "showEase": "InOutSine", "hideEase": "InOutSine",
        "showStartPosition": gate_closed, "showTargetPosition": gate_open, "hidePosition": gate_closed}])
    # The gate's collider stops the car until the gate has slid aside.
    gate["components"].append({"type": "BoxCollider", "size": [1, 1, 1]})
    posts = [box("GatePostL", [-0.3, 3, GATE_Z], [0.4, 6, 0.4], "Materials/BuildingSteel"),
             box("GatePostR", [6.3, 3, GATE_Z], [0.4, 6, 0.4], "Materials/BuildingSteel"),
             box("GateTop", [3, 6.1, GATE_Z], [7, 0.3, 0.4], "Materials/BuildingSteel")]
    hook = {"name": "Hook", "transform": {"position": [0, 6.2, 0]},
            "components": [{"type": "MoveLocalItem", "yAxis": True, "actionLimit": [1.2, 6.2], "actionSpeed": 3,
                            "actionCurrentValue": [0, 6.2, 0], "targetValue": 6.2}],
            "children": [box("Block", [0, 0, 0], [0.6, 0.5, 0.6], "Materials/DemoYellow"),
                         box("Cable", [0, 0.9, 0], [0.06, 1.6, 0.06], "Materials/Tyre")]}
    hook_path = f"{YARD}/Gantry/Hook"
    lift = [{"item": ref(hook_path, "MoveLocalItem"), "targetPercent": 0, "targetTime": 1.5},
            {"item": ref(hook_path, "MoveLocalItem"), "targetPercent": 100, "targetTime": 1.5}]
    gantry = {"name": "Gantry", "transform": at(-6, GATE_Z + 6),
              "components": [{"type": "CraneAnimatorItem", "itemId": 1,
                              "actionList": [ref(f"{YARD}/Gantry/Lift", "JointItemSequenceAction")]}],
              "children": [box("PostL", [-2.2, 3.3, 0], [0.35, 6.6, 0.35], "Materials/DemoYellow"),
                           box("PostR", [2.2, 3.3, 0], [0.35, 6.6, 0.35], "Materials/DemoYellow"),
                           box("Beam", [0, 6.8, 0], [4.8, 0.45, 0.45], "Materials/DemoYellow"),
                           box("Crate", [0, 0.5, 0], [1.2, 1.0, 1.2], "Materials/BuildingClay"),
                           hook,
                           {"name": "Lift", "components": [{"type": "JointItemSequenceAction",
                                                            "sequenceAction": lift}]}]}
    arm_path = f"{YARD}/Barrier/Arm"
    barrier = {"name": "Barrier", "transform": at(-1.2, GATE_Z - 6),
               "components": [{"type": "CraneAnimatorItem", "itemId": 2,
                               "actionList": [ref(f"{YARD}/Barrier/Raise", "JointItemSequenceAction")]}],
               "children": [box("Stand", [0, 0.6, 0], [0.5, 1.2, 0.5], "Materials/BuildingSteel"),
                            {"name": "Arm", "transform": {"position": [0, 1.1, 0]},
                             "components": [{"type": "RotateLocalItem", "zAxis": True, "actionLimit": [0, 80],
                                             "actionSpeed": 40, "actionCurrentValue": [0, 0, 0],
                                             "targetValue": 0}],
                             "children": [box("Bar", [3, 0, 0], [6, 0.15, 0.15], "Materials/DemoRed")]},
                            {"name": "Raise", "components": [{"type": "JointItemSequenceAction",
                                                              "sequenceAction": [{"item": ref(arm_path, "RotateLocalItem"),
                                                                                  "targetPercent": 100,
                                                                                  "targetTime": 2.5}]}]}]}
    views = [{"name": "YardView", "transform": at(2, GATE_Z - 2, 20),
              "components": [{"type": "AnimatorViewTarget", "viewTargetId": 1,
                              "viewTarget": ref(f"{YARD}/YardView", "Transform")}]},
             {"name": "GateView", "transform": at(3, GATE_Z + 6, 180),
              "components": [{"type": "AnimatorViewTarget", "viewTargetId": 2,
                              "viewTarget": ref(f"{YARD}/GateView", "Transform")}]}]
    return {"name": YARD, "children": [gate] + posts + [gantry, barrier] + views}


def tip_canvas():
    """The tip: a dimmed screen (it takes the tap) with a card in the middle; hidden until the tip step shows it."""
    full = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}
    card = {"name": "Card", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                     "anchoredPosition": [0, 40], "sizeDelta": [560, 150]},
            "components": [{"type": "Image", "color": [1, 0.82, 0.25, 0.96], "raycastTarget": False}],
            "children": [{"name": "Text", "rect": dict(full, sizeDelta=[-40, -24]),
                          "components": [{"type": "Text", "fontSize": 30, "alignment": "MiddleCenter",
                                          "color": [0.1, 0.1, 0.12, 1], "raycastTarget": False,
                                          "resizeTextForBestFit": True, "resizeTextMinSize": 14,
                                          "resizeTextMaxSize": 30,
                                          "text": "Gate open, barrier up.\nTap to drive on."}]}]}
    return {"name": "Tip", "active": False, "rect": {},
            "components": [{"type": "Canvas", "sortingOrder": 500},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720]}],
            "children": [{"name": "Dim", "rect": full,
                          "components": [{"type": "Image", "color": [0, 0, 0, 0.35]}]}, card]}


def staging_level():
    steps = [
        {"template": "Mission/SetCarPositionNode", "name": "SetCarPositionNode", "transform": at(3, -70, 0, 0.6)},
        {"template": "Mission/ChangeVehicleNode", "name": "ChangeVehicleNode", "transform": at(3, -70)},
        {"template": "Mission/GuidePointNode", "name": "GuidePointNode", "transform": at(3, -40)},
        # A bay in front of the gate: parked there, the yard takes over.
        {"template": "Mission/ParkCarNode", "name": "ParkAtGate", "transform": at(3, GATE_Z - 9),
         "overrides": {"ParkArea": {"ParkArea.ParkCompleteSendMessge": "GateParked"}}},
        step("CutToYard", "AnimatorViewNode", cameraViewName="Camera2", viewTargetId=1),
        step("LowerHook", "CraneAnimatorNode", parallel=True, itemId=1, requireFinishAction=False),
        step("RaiseBarrier", "CraneAnimatorNode", parallel=True, itemId=2, requireFinishAction=True),
        step("OpenGate", "DoorNode", parallel=True, isOpen=True),
        step("GateTip", "TipNode", delayTime=1.5, startNextMission=True, tip=ref("GateTip/Tip")),
        step("CutToGate", "AnimatorViewNode", cameraViewName="Camera1", viewTargetId=2, fadeToChange=True,
             withoutTween=True),
        # The fade cut moves the camera on half a second after it starts, when this step starts too: the camera
        # comes back to the car a second later, so the open gate is seen first.
        {"template": "Mission/ChangeVehicleNode", "name": "BackToCar",
         "overrides": {".": {"ChangeVehicleNode.cameraDelay": 1.0}}},
        {"template": "Mission/ParkCarNode", "name": "ParkInYard", "transform": at(3, 20)},
        step("CloseGate", "DoorNode", isOpen=False),
        {"template": "Mission/SuccessNode", "name": "SuccessNode", "transform": at(3, 20)},
    ]
    steps[8]["children"] = [tip_canvas()]
    return {
        "$comment": "The staging stand of developer builds (scene Staging): drive to the yard gate and park in front "
                    "of it; the camera cuts to the yard, the gantry's hook goes down and up, the barrier rises, the "
                    "gate lifts and a tip waits for a tap; a fade cut looks at the gate, then park inside the "
                    "yard: the gate closes and the level is won. Written by src/tools/dev_scenes/gen_staging.py.",
        "name": "Staging",
        "components": [
            {"type": "RoadMapCreator", "autoCreat": True, "createChunks": False},
            {"type": "MissionHandle", "loadPath": "Mission/"},
        ],
        "children": [yard()] + steps,
    }


def staging_scene():
    with open(os.path.join(SCENES, "ingame.scene.json"), encoding="utf-8") as f:
        scene = json.load(f)
    scene = copy.deepcopy(scene)
    found = False
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "CarParkGameRule":
                c["EditorLevel"] = True
                found = True
    if not found:
        raise SystemExit("ingame.scene.json: no CarParkGameRule")
    scene["$comment"] = ("The staging stand (a developer scene, written by src/tools/dev_scenes/gen_staging.py from "
                         "ingame.scene.json): the level screen with the level Level/Staging edited in place.")
    scene["objects"].append({"template": "Level/Staging", "name": "Staging"})
    return scene


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write(os.path.join(RES, "Level", "Staging.template.json"), staging_level())
    write(os.path.join(SCENES, "Staging.scene.json"), staging_scene())


if __name__ == "__main__":
    main()
