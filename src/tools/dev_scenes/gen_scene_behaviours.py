#!/usr/bin/env python3
"""Writes assets/scenes/SceneBehaviours.scene.json: the developer test scene of the scene behaviours.

A gauge (ImageSlot) with its fill, target fill, pole, needle, colour and warning, set by three buttons; a bar
stretched between two moving points (LineItemTrack); a dot copying a moving dot's height (TransformTrack) and a
marker kept between two dots (TransformCenterPositionTrack); a cube whose layer and renderer are set at creation
and start; a particle system that keeps running while the game is paused (RealTimeParticle); a reflection probe
(RenderSkyboxCubemap). BACK returns to the developer menu.
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes", "SceneBehaviours.scene.json")
GOLD = [1, 0.82, 0.25, 1]
WHITE = [1, 1, 1, 1]


def rect(anchor, pos, size, pivot=None):
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor, "anchoredPosition": pos,
            "sizeDelta": size}


def text(t, size, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}


def image(color, raycast=False):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def ref(path, comp=None):
    r = {"$ref": path}
    if comp:
        r["$component"] = comp
    return r


def button(name, label, pos, target, method, arg=None, anchor=(0.5, 0)):
    call = {"target": target, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"name": name, "rect": rect(list(anchor), pos, [150, 52]),
            "components": [image([0.18, 0.45, 0.75, 1], True),
                           {"type": "Button", "targetGraphic": ref("Canvas/" + name, "Image"),
                            "onClick": {"calls": [call]}}],
            "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                    "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                          "components": [text(label, 24)]}]}


def mover(name, start, end, duration, size=18, color=GOLD):
    return {"name": name, "rect": rect([0.5, 0.5], start, [size, size], [0.5, 0.5]),
            "components": [image(color),
                           {"type": "AnchorPositionAnimation", "duration": duration, "item": ref("Canvas/Lines/" + name, "RectTransform"),
                            "startValue": start + [0], "endValue": end + [0], "loopCount": -1, "loopType": "Yoyo",
                            "easeType": "InOutSine"}]}


def main():
    g = "Canvas/Gauge"
    gauge = {"name": "Gauge", "rect": rect([0, 0.5], [60, 40], [520, 300], [0, 0.5]),
             "components": [image([0.09, 0.11, 0.17, 1]),
                            {"type": "ImageSlot", "maxSlot": 20, "targetSlot": 20, "maxDelataSpeed": 0.4,
                             "text": ref(g + "/Value", "Text"),
                             "currentImage": ref(g + "/Bar/Fill", "Image"),
                             "currentTargetImage": ref(g + "/Bar/Target", "Image"),
                             "targetMaxImage": ref(g + "/Bar/Max", "Image"),
                             "colorChangeImage": ref(g + "/Bar/Fill", "Image"),
                             "normalColor": [0.18, 0.72, 0.31, 1], "warningColor": [0.9, 0.2, 0.2, 1],
                             "targetPoleImage": ref(g + "/Bar/TargetPole", "Image"),
                             "currentPoleImage": ref(g + "/Bar/Pole", "Image"),
                             "targetPoleStartLocalPosition": [-220, 30, 0], "targetPoleEndLocalPosition": [220, 30, 0],
                             "rotationPointer": ref(g + "/Dial/Needle"),
                             "targetRotationPointerStartRotation": [0, 0, 90],
                             "targetRotationPointerEndRotation": [0, 0, -90],
                             "warningImage": ref(g + "/Warning", "Image"),
                             "warningTween": ref(g + "/Warning", "UITween_old.UITween"),
                             "warningFillValue": [0.8, 1]}],
             "children": [
                 {"name": "Caption", "rect": rect([0.5, 1], [0, -10], [500, 40], [0.5, 1]),
                  "components": [text("GAUGE", 28, GOLD)]},
                 {"name": "Value", "rect": rect([0.5, 1], [0, -50], [500, 40], [0.5, 1]),
                  "components": [text("", 30)]},
                 {"name": "Bar", "rect": rect([0.5, 0.5], [0, -10], [440, 30]),
                  "components": [image([0.2, 0.22, 0.28, 1])],
                  "children": [
                      {"name": "Max", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                               "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                       "components": [{"$type": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
                                       "fillAmount": 1, "color": [0.3, 0.33, 0.42, 1], "raycastTarget": False}]},
                      {"name": "Target", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                  "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                       "components": [{"$type": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
                                       "fillAmount": 0, "color": [0.45, 0.5, 0.62, 1], "raycastTarget": False}]},
                      {"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                "anchoredPosition": [0, 0], "sizeDelta": [0, -10]},
                       "components": [{"$type": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
                                       "fillAmount": 0, "color": [0.18, 0.72, 0.31, 1], "raycastTarget": False}]},
                      {"name": "TargetPole", "rect": rect([0.5, 0.5], [-220, 30], [4, 22]),
                       "components": [image([0.7, 0.75, 0.9, 1])]},
                      {"name": "Pole", "rect": rect([0.5, 0.5], [-220, 30], [10, 10]),
                       "components": [image(GOLD)]}]},
                 {"name": "Dial", "rect": rect([0.5, 0], [-120, 30], [90, 90], [0.5, 0]),
                  "components": [image([0.2, 0.22, 0.28, 1])],
                  "children": [{"name": "Needle", "rect": rect([0.5, 0.5], [0, 0], [6, 40], [0.5, 0]),
                                "components": [image(GOLD)]}]},
                 {"name": "Warning", "rect": rect([0.5, 0], [120, 50], [180, 50], [0.5, 0]),
                  "components": [image([0.9, 0.2, 0.2, 1]),
                                 {"type": "UITween_old.UITween", "tweenType": "uiScale", "showTime": 0.3,
                                  "hideTime": 0.3}],
                  "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                          "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                "components": [text("LOW!", 26)]}]}]}
    lines = {"name": "Lines", "rect": rect([1, 0.5], [-60, 40], [560, 300], [1, 0.5]),
             "components": [image([0.09, 0.11, 0.17, 1])],
             "children": [
                 {"name": "Caption", "rect": rect([0.5, 1], [0, -10], [500, 40], [0.5, 1]),
                  "components": [text("TRACKERS", 28, GOLD)]},
                 mover("A", [-200, -80], [-120, 60], 2.2),
                 mover("B", [200, 60], [120, -90], 3.1),
                 {"name": "Bar", "rect": rect([0.5, 0.5], [-200, -80], [100, 8], [0, 0.5]),
                  "components": [image([0.4, 0.7, 1, 1]),
                                 {"type": "LineItemTrack", "axis": "X", "rootItem": ref("Canvas/Lines/Bar"),
                                  "targetDot": ref("Canvas/Lines/B"), "unitLength": 100}]},
                 {"name": "Centre", "rect": rect([0.5, 0.5], [0, 0], [14, 14]),
                  "components": [image([1, 0.4, 0.4, 1]),
                                 {"type": "TransformCenterPositionTrack", "centerTransform": ref("Canvas/Lines/Centre"),
                                  "itemList": [ref("Canvas/Lines/A"), ref("Canvas/Lines/B")]}]},
                 {"name": "Follower", "rect": rect([0.5, 0.5], [0, -120], [14, 14]),
                  "components": [image([0.6, 1, 0.6, 1]),
                                 {"type": "TransformTrack", "targetTrackPositionTransform": ref("Canvas/Lines/A"),
                                  "currentPositionTransform": ref("Canvas/Lines/Follower"),
                                  "trackPositionFlag": [1, 0, 0]}]}]}
    scene = {
        "$comment": "Developer test scene of the scene behaviours (written by src/tools/dev_scenes/gen_scene_behaviours.py).",
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -6]},
             "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.07, 0.09, 0.14, 1]}]},
            {"name": "Probe Camera", "transform": {"position": [0, 1, 0]},
             "components": [{"type": "Camera", "enabled": False},
                            {"type": "RenderSkyboxCubemap", "useRealtimeReflection": True, "frameCountInterval": 30,
                             "textureSize": 64, "renderCamera": ref("Probe Camera", "Camera")}]},
            {"name": "Prop", "layer": 0, "transform": {"position": [0, 1, 2], "rotation": {"euler": [20, 30, 0]}},
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "enabled": False, "materials": [{"$asset": "Materials/DemoGround"}]},
                            {"type": "MeshRendererInit", "initInAwake": False, "targetFlag": True,
                             "targetRenderer": ref("Prop", "MeshRenderer")},
                            {"type": "SetGameObjectLayer", "targetlayerName": "Ground", "includeChildren": True}]},
            {"name": "Sparks", "components": [{"type": "ParticleSystem"}, {"type": "RealTimeParticle"}]},
            {"name": "Canvas", "rect": {},
             "components": [{"type": "Canvas"},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720]}],
             "children": [
                 {"name": "Title", "rect": rect([0.5, 1], [0, -18], [900, 60], [0.5, 1]),
                  "components": [text("SCENE BEHAVIOURS", 46, GOLD)]},
                 gauge, lines,
                 button("Empty", "EMPTY", [-420, 60], ref("Canvas/Gauge", "ImageSlot"), "FreshValue", 0),
                 button("Twelve", "12 / 20", [-250, 60], ref("Canvas/Gauge", "ImageSlot"), "FreshValue", 12),
                 button("Full", "19 / 20", [-80, 60], ref("Canvas/Gauge", "ImageSlot"), "FreshValue", 19),
                 button("Back", "BACK", [420, 60], ref("Switcher", "SceneLoading"), "LoadScene", "DevMenu"),
             ]},
        ]}
    # BACK loads the developer menu through a scene switcher of this scene.
    scene["objects"].append({"name": "Switcher", "components": [{"type": "SceneLoading"}]})
    with open(OUT, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print(OUT)


if __name__ == "__main__":
    main()
