#!/usr/bin/env python3
"""Writes assets/scenes/DevMenu.scene.json: the developer menu of developer builds.

Three scene drop-downs (unfolding down, up and to the right) switch to any scene of the build list through one
SceneLoading with a progress display; RELOAD and QUIT; the log console (the game's own log lines in a scrolling
ScrollableText); the Snow switch over three falling-snow effects. Run from anywhere; rerun after editing.
"""
import json
import os
import random

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes", "DevMenu.scene.json")

GOLD = [1, 0.82, 0.25, 1]
PANEL = [0.09, 0.11, 0.17, 1]
CELL = [0.16, 0.19, 0.27, 1]
CELL_LIGHT = [0.22, 0.26, 0.36, 1]
WHITE = [1, 1, 1, 1]


def rect(anchor, pos, size, pivot=None):
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor, "anchoredPosition": pos,
            "sizeDelta": size}


def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}


def text(t, size, color=WHITE, align="MiddleCenter", **extra):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    c.update(extra)
    return c


def element(name, path, label, button_target=None, method=None, size=(260, 26), font=18):
    """A DropDownItemElement: a cell with its label and a check mark (path: the element's own path)."""
    comps = [{"type": "Image", "color": CELL},
             {"type": "DropDownItemElement",
              "checkImage": {"$ref": path + "/Check", "$component": "Image"},
              "elementText": {"$ref": path + "/Label", "$component": "Text"}}]
    if button_target:
        comps.append({"type": "Button", "targetGraphic": {"$ref": path, "$component": "Image"},
                      "onClick": {"calls": [{"target": {"$ref": button_target, "$component": "DropDownItem"},
                                             "method": method}]}})
    else:
        comps.append({"type": "Button", "targetGraphic": {"$ref": path, "$component": "Image"}})
    if size[0] < 100:  # a narrow cell: the check mark above a centred label
        return {"name": name, "rect": rect([0.5, 0.5], [0, 0], list(size)), "components": comps,
                "children": [
                    {"name": "Check", "rect": rect([0.5, 1], [0, -3], [20, 4], [0.5, 1]),
                     "components": [{"type": "Image", "color": GOLD, "raycastTarget": False}]},
                    {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                               "anchoredPosition": [0, -2], "sizeDelta": [-2, -8]},
                     "components": [text(label, font, align="MiddleCenter", horizontalOverflow="Overflow")]}]}
    return {"name": name, "rect": rect([0.5, 0.5], [0, 0], list(size)), "components": comps,
            "children": [
                {"name": "Check", "rect": rect([0, 0.5], [10, 0], [12, 12], [0, 0.5]),
                 "components": [{"type": "Image", "color": GOLD, "raycastTarget": False}]},
                {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                           "anchoredPosition": [8, 0], "sizeDelta": [-40, 0]},
                 "components": [text(label, font, align="MiddleLeft")]}]}


def drop_down(name, base, anchor, pos, direction):
    """A scene drop-down at `pos`; base: its path ("Canvas/Name")."""
    header = element("Header", base + "/Header", "", base, "ToggleFold")
    header["rect"] = rect([0.5, 0.5], [0, 0], [260, 44])
    header["components"][0]["color"] = CELL_LIGHT
    header["components"][1]["checkImage"] = None
    header["children"][-1]["components"][0]["fontSize"] = 22
    header["children"] = [c for c in header["children"] if c["name"] != "Check"]
    header["children"].append({"name": "Arrow", "rect": rect([1, 0.5], [-18, 0], [18, 18], [0.5, 0.5]),
                               "components": [{"type": "Image", "color": GOLD, "raycastTarget": False}],
                               "children": [{"name": "Tip", "rect": rect([0.5, 0], [0, 0], [6, 6], [0.5, 0.5]),
                                             "components": [{"type": "Image", "color": PANEL,
                                                             "raycastTarget": False}]}]})
    # A sideways list has narrow cells so a long build list still fits the screen's width; an upright one has
    # low cells so the whole build list (shipped and developer scenes, about 25) fits the screen's height.
    sideways = direction in ("Left", "Right")
    prefab = element("ItemPrefab", base + "/Items/ItemPrefab", "", size=(62, 44) if sideways else (260, 20),
                     font=9 if sideways else 15)
    return {"name": name, "rect": rect(anchor, pos, [260, 44]),
            "components": [{"type": "DropDownItem", "direction": direction,
                            "selectValue": {"$ref": base + "/Header", "$component": "DropDownItemElement"},
                            "itemPrefab": {"$ref": base + "/Items/ItemPrefab", "$component": "DropDownItemElement"},
                            "itemButtonRoot": {"$ref": base + "/Items", "$component": "RectTransform"},
                            "menuBgMask": {"$ref": base + "/BgMask", "$component": "RectTransform"},
                            "foldArrowFlag": {"$ref": base + "/Header/Arrow", "$component": "RectTransform"}}],
            "children": [
                {"name": "BgMask", "active": False, "rect": stretch(),
                 "components": [{"type": "Image", "color": [0, 0, 0, 0.45]},
                                {"type": "Button", "targetGraphic": {"$ref": base + "/BgMask", "$component": "Image"},
                                 "onClick": {"calls": [{"target": {"$ref": base, "$component": "DropDownItem"},
                                                        "method": "ToggleFold"}]}}]},
                {"name": "Items", "rect": rect([0.5, 1], [0, 0], [260, 0]),
                 "components": [{"type": "Image", "color": PANEL, "raycastTarget": False},
                                {"type": "CanvasGroup", "alpha": 0}],
                 "children": [prefab]},
                header]}


def button(name, label, pos, method, color):
    return {"name": name, "rect": rect([0, 0], pos, [200, 56], [0, 0]),
            "components": [{"type": "Image", "color": color},
                           {"type": "Button", "targetGraphic": {"$ref": "Canvas/" + name, "$component": "Image"},
                            "onClick": {"calls": [{"target": {"$ref": "DevMenu", "$component": "SceneLoading"},
                                                   "method": method}]}}],
            "children": [{"name": "Label", "rect": stretch(), "components": [text(label, 26)]}]}


def snow(name, count, size_range, duration, alpha, seed):
    """A falling-snow effect: flakes over two screen heights, repeated every 720 units, moved down by one."""
    rnd = random.Random(seed)
    flakes = []
    for i in range(count):
        x = rnd.uniform(0, 1280)
        y = rnd.uniform(0, 720)
        s = rnd.uniform(*size_range)
        for k in (0, 1):
            flakes.append({"name": "Flake%d" % (2 * i + k), "rect": rect([0, 0], [round(x, 1), round(y + 720 * k, 1)],
                                                                        [round(s, 1), round(s, 1)], [0.5, 0.5]),
                           "components": [{"type": "Image", "color": [1, 1, 1, alpha], "raycastTarget": False}]})
    path = "Canvas/Snow/" + name
    return {"name": name, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                   "anchoredPosition": [0, 0], "sizeDelta": [0, 1440]},
            "components": [{"type": "AnchorPositionAnimation", "duration": duration,
                            "item": {"$ref": path, "$component": "RectTransform"},
                            "startValue": [0, 0, 0], "endValue": [0, -720, 0], "loopCount": -1,
                            "loopType": "Restart", "easeType": "Linear"}],
            "children": flakes}


def main():
    scene = {
        "$comment": "The developer menu (developer builds only; written by src/tools/dev_scenes/gen_dev_menu.py).",
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera",
             "components": [{"type": "Camera", "cullingMask": 0, "clearFlags": "SolidColor",
                             "backgroundColor": [0.07, 0.09, 0.14, 1]}]},
            {"name": "Canvas", "rect": {},
             "components": [{"type": "Canvas"},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720]}],
             "children": [
                 {"name": "Snow", "rect": stretch(),
                  "children": [snow("Blizzard", 110, (3, 5), 1.4, 0.9, 1),
                               snow("FastSnow", 55, (4, 7), 2.5, 0.85, 2),
                               snow("FluffySnow", 30, (9, 15), 7.0, 0.7, 3)]},
                 {"name": "Title", "rect": rect([0.5, 1], [0, -18], [900, 60], [0.5, 1]),
                  "components": [text("DEVELOPER MENU", 46, GOLD)]},
                 {"name": "ScenesCaption", "rect": rect([0, 1], [40, -96], [300, 36], [0, 1]),
                  "components": [text("SCENES", 26, GOLD, "MiddleLeft")]},
                 drop_down("SceneDown", "Canvas/SceneDown", [0, 1], [40, -140], "Down"),
                 drop_down("SceneRight", "Canvas/SceneRight", [0, 0.5], [40, 0], "Right"),
                 drop_down("SceneUp", "Canvas/SceneUp", [0, 0], [40, 170], "Up"),
                 button("Reload", "RELOAD", [40, 40], "Reload", [0.18, 0.45, 0.75, 1]),
                 button("Quit", "QUIT", [260, 40], "QuitGame", [0.72, 0.22, 0.2, 1]),
                 {"name": "Progress", "active": False, "rect": rect([1, 0], [-300, 22], [420, 40], [0, 0]),
                  "children": [
                      {"name": "Bar", "rect": rect([0, 0.5], [0, 0], [300, 20], [0, 0.5]),
                       "components": [{"type": "Image", "color": [0.2, 0.22, 0.28, 1], "raycastTarget": False}],
                       "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                              "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
                                                              "sizeDelta": [-4, -4]},
                                     "components": [{"$type": "Image", "type": "Filled", "fillMethod": "Horizontal",
                                                     "fillOrigin": 0, "fillAmount": 0,
                                                     "color": [0.18, 0.72, 0.31, 1], "raycastTarget": False}]}]},
                      {"name": "Percent", "rect": rect([0, 0.5], [310, 0], [110, 36], [0, 0.5]),
                       "components": [text("", 24, WHITE, "MiddleLeft")]}]},
                 {"name": "ConsoleCaption", "rect": rect([1, 1], [-40, -96], [700, 36], [1, 1]),
                  "components": [text("LOG", 26, GOLD, "MiddleLeft")]},
                 {"name": "Console", "rect": rect([1, 1], [-52, -136], [688, 500], [1, 1]),
                  "components": [{"type": "Image", "color": [0.04, 0.05, 0.08, 0.94]},
                                 {"type": "Mask", "showMaskGraphic": True},
                                 {"type": "ScrollRect",
                                  "content": {"$ref": "Canvas/Console/Content", "$component": "RectTransform"},
                                  "horizontal": False, "vertical": True, "movementType": "Clamped",
                                  "verticalScrollbar": {"$ref": "Canvas/ConsoleScrollbar", "$component": "Scrollbar"}}],
                  "children": [
                      {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                   "anchoredPosition": [0, 0], "sizeDelta": [-16, 500]},
                       "components": [text("", 16, WHITE, "UpperLeft", supportRichText=True, lineSpacing=1.0,
                                           horizontalOverflow="Overflow", verticalOverflow="Overflow"),
                                      {"type": "ScrollableText",
                                       "textCompoment": {"$ref": "Canvas/Console/Content", "$component": "Text"},
                                       "scrollbar": {"$ref": "Canvas/ConsoleScrollbar", "$component": "Scrollbar"},
                                       "pageCount": 30, "fontSizeScale": [0.56, 1.18]},
                                      {"type": "LogConsoleFeed",
                                       "console": {"$ref": "Canvas/Console/Content", "$component": "ScrollableText"}}]}]},
                 {"name": "ConsoleScrollbar", "rect": rect([1, 1], [-40, -136], [10, 500], [1, 1]),
                  "components": [{"type": "Image", "color": [0.2, 0.23, 0.3, 1]},
                                 {"type": "Scrollbar", "direction": "BottomToTop", "value": 1, "size": 1,
                                  "handleRect": {"$ref": "Canvas/ConsoleScrollbar/Handle", "$component": "RectTransform"},
                                  "targetGraphic": {"$ref": "Canvas/ConsoleScrollbar/Handle", "$component": "Image"}}],
                  "children": [{"name": "Handle", "rect": stretch(),
                                "components": [{"type": "Image", "color": GOLD}]}]},
             ]},
            {"name": "DevMenu",
             "components": [{"type": "SceneLoadingList"},
                            {"type": "SceneLoading",
                             "loadingProcessInfoRoot": {"$ref": "Canvas/Progress"},
                             "loadingPercentText": {"$ref": "Canvas/Progress/Percent", "$component": "Text"},
                             "loadingSprite": {"$ref": "Canvas/Progress/Bar/Fill", "$component": "Image"},
                             "sceneListPrefa": {"$ref": "DevMenu", "$component": "SceneLoadingList"},
                             "changeButton": [{"$ref": "Canvas/SceneDown", "$component": "DropDownItem"},
                                              {"$ref": "Canvas/SceneRight", "$component": "DropDownItem"},
                                              {"$ref": "Canvas/SceneUp", "$component": "DropDownItem"}]},
                            {"type": "Snow", "Blizzard": {"$ref": "Canvas/Snow/Blizzard"},
                             "FastSnow": {"$ref": "Canvas/Snow/FastSnow"},
                             "FluffySnow": {"$ref": "Canvas/Snow/FluffySnow"},
                             "buttonOrigin": [340, 150], "buttonSize": [150, 40]}]},
        ]}
    with open(OUT, "w") as f:
        json.dump(scene, f, separators=(",", ":"))
        f.write("\n")
    print(OUT)


if __name__ == "__main__":
    main()
