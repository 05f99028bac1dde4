"""The signal lamps, wipers, dashboard and engine sound every driveable vehicle gets (used by modelgen.py).

parts(v, MeshData) gives the extra meshes of one vehicle: reverse lamps and their dark glass, a third brake lamp,
side repeaters, unlit head-lamp glass, the low and high beam light pools on the road, a wiper arm, the cabin's
dashboard and a gauge needle. add(t, v, model, mesh_object, r) puts them on the vehicle template with the
VehicleSignalManager that drives them, the driving screen's signal buttons and gauges ("72KM/H", "D"), the
indicator tick, the engine sound and the cabin needles. All positions follow the vehicle's numbers like the body.
"""
import math

BEAM_MATERIAL = "Materials/Vehicles/beam"
DASH_MATERIAL = "Materials/Vehicles/dashboard"
MATERIALS = {
    BEAM_MATERIAL: {"shader": "Unlit", "color": [1.0, 0.95, 0.72, 0.22], "transparent": True, "cull": "Off"},
    DASH_MATERIAL: {"shader": "Unlit", "color": [0.12, 0.12, 0.14, 1.0]},
}


def _geometry(v):
    w, L = v["width"], v["length"]
    hw, hl = w / 2, L / 2
    y0 = v["body_bottom"]
    y1 = y0 + v["body_h"]
    drop = v["body_h"] * 0.2
    lamp_y = y1 - drop - 0.12 if v["nose"] > 0.2 else y0 + 0.25
    ch, cl, cz, taper = v["cabin_h"], v["cabin_len"], v["cabin_z"], v["cabin_taper"]
    cw = w * 0.92 / 2
    cb, ct = y1, y1 + ch
    z0, z1 = cz - cl / 2, cz + cl / 2
    g = 0.012
    gb, gt = max(cb + 0.06, ct - 0.55), ct - 0.07
    fb, f = (gb - cb) / ch, (gt - cb) / ch
    wz1b, wz1t = z1 - taper * fb + g, z1 - taper * f + g
    ground = -0.2 - v["wheel_r"] + 0.33  # the road under a car resting on its springs
    return dict(w=w, hw=hw, hl=hl, y0=y0, y1=y1, lamp_y=lamp_y, cw=cw, cb=cb, ct=ct, z0=z0, z1=z1, gb=gb, gt=gt,
                wz1b=wz1b, wz1t=wz1t, ground=ground)


def _pool(m, near_z, far_z, near_half, far_half, y):
    """A light pool on the road: a flat slab 1 cm thick, widening away from the lamps."""
    t = y + 0.01
    m.hexa([(-near_half, y, near_z), (-far_half, y, far_z), (far_half, y, far_z), (near_half, y, near_z),
            (-near_half, t, near_z), (-far_half, t, far_z), (far_half, t, far_z), (near_half, t, near_z)])


def parts(v, MeshData):
    g = _geometry(v)
    hw, hl, y1 = g["hw"], g["hl"], g["y1"]
    out = {}
    rev, rev_glass, dim = MeshData(), MeshData(), MeshData()
    rep_l, rep_r = MeshData(), MeshData()
    for s in (-1, 1):
        for m in (rev, rev_glass):
            m.box((s * (hw - 0.52), y1 - 0.14, -hl - 0.011), (0.16, 0.1, 0.04))
        dim.box((s * (hw - 0.25), g["lamp_y"], hl + 0.01), (0.3, 0.12, 0.04))
        (rep_l if s < 0 else rep_r).box((s * (hw + 0.012), y1 - 0.1, v["front_z"] + 0.45), (0.03, 0.05, 0.12))
    out["ReverseLamps"] = (rev, "lamp")
    out["ReverseGlass"] = (rev_glass, "darklamp")
    out["FrontLampsDim"] = (dim, "darklamp")
    out["RepeaterL"] = (rep_l, "indicator")
    out["RepeaterR"] = (rep_r, "indicator")
    third = MeshData()
    if v["kind"] == "car":
        third.box((0, g["cb"] + 0.06, g["z0"] - 0.012), (0.5, 0.06, 0.03))
    else:
        third.box((0, y1 - 0.14, -hl - 0.012), (0.4, 0.08, 0.04))
    out["ThirdBrake"] = (third, "brake")
    low, high = MeshData(), MeshData()
    _pool(low, hl + 0.2, hl + 5.0, hw * 0.8, hw * 1.4, g["ground"])
    _pool(high, hl + 0.2, hl + 10.0, hw * 0.8, hw * 1.9, g["ground"] + 0.005)
    out["LowBeam"] = (low, "lamp")
    out["HighBeam"] = (high, "lamp")
    arm = MeshData()
    length = _wiper_length(g)
    arm.box((length / 2, 0, 0), (length, 0.025, 0.02))
    out["WiperArm"] = (arm, "wiper")
    dash = MeshData()
    dash.box((0, g["cb"] + 0.12, g["z1"] - 0.3), (g["cw"] * 1.7, 0.1, 0.25))
    out["Dash"] = (dash, "dash")
    needle = MeshData()
    needle.box((0, 0.035, 0), (0.01, 0.07, 0.005))
    out["Needle"] = (needle, "needle")
    return out


def _wiper_length(g):
    return min(g["cw"] * 0.85, (g["gt"] - g["gb"]) * 1.2)


def _flag(name, kind, lit, dark=(), flashing=False):
    c = {"type": "VehicleSignalFlag", "signalType": kind, "flagItems": [{"$ref": p} for p in lit]}
    if dark:
        c["hideItems"] = [{"$ref": p} for p in dark]
    if flashing:
        c.update(flashingFlag=True, flashInterval=0.4)
    return {"name": name, "components": [c]}


def _rect(anchor, pivot, pos, size):
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


FILL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def _text(name, text, size, rect, align="MiddleCenter"):
    return {"name": name, "rect": rect,
            "components": [{"type": "Text", "text": text, "fontSize": size, "alignment": align,
                            "color": [1, 1, 1, 1], "raycastTarget": False}]}


def _button(name, label, x, call):
    path = "SignalScreen/Buttons/" + name
    return {"name": name, "rect": _rect([0.5, 0.5], [0.5, 0.5], [x, 0], [78, 50]),
            "components": [{"type": "Image", "color": [0.2, 0.24, 0.32, 0.9]},
                           {"type": "EventSounds", "useClickSound": True, "clickSound": [{"soundType": "Menu_Click01"}]},
                           {"type": "Button", "targetGraphic": {"$ref": path, "$component": "Image"},
                            "onClick": {"calls": [call]}}],
            "children": [_text("Label", label, 18, FILL)]}


def _bar(name, y, colour):
    path = "SignalScreen/Dash/" + name
    return {"name": name, "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                   "anchoredPosition": [12, y], "sizeDelta": [250, 8]},
            "components": [{"type": "Image", "color": [0.3, 0.32, 0.36, 1], "raycastTarget": False}],
            "children": [{"name": "Fill", "rect": FILL,
                          "components": [{"$type": "Image", "type": "Filled", "fillMethod": "Horizontal",
                                          "fillAmount": 0, "color": colour, "raycastTarget": False},
                                         {"type": "ProcessBar", "slotImage": {"$ref": path + "/Fill", "$component": "Image"},
                                          "tweenMoveSpeed": 3}]}]}


def _screen():
    """The driving screen's part of the vehicle: the signal switches and the gauges, shown while it is driven."""
    me = {"$ref": ".", "$component": "VehicleSignalManager"}
    dash = {"name": "Dash", "rect": _rect([0.5, 0], [0.5, 0], [0, 12], [420, 74]),
            "components": [{"type": "Image", "color": [0.06, 0.08, 0.12, 0.85], "raycastTarget": False},
                           {"type": "VehicleDashboardInfo", "speedFullValue": 160, "rpmFullValue": 7000,
                            "speedProcessBar": {"$ref": "SignalScreen/Dash/SpeedBar/Fill", "$component": "ProcessBar"},
                            "speedText": {"$ref": "SignalScreen/Dash/Speed", "$component": "Text"},
                            "rpmProcessBar": {"$ref": "SignalScreen/Dash/RpmBar/Fill", "$component": "ProcessBar"},
                            "dirText": {"$ref": "SignalScreen/Dash/Gear/Label", "$component": "Text"}}],
            "children": [
                _text("Speed", "0KM/H", 34, {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "anchoredPosition": [12, 26], "sizeDelta": [250, 44]}, "MiddleLeft"),
                _bar("SpeedBar", 16, [0.3, 0.8, 1, 1]),
                _bar("RpmBar", 4, [1, 0.55, 0.15, 1]),
                {"name": "Gear", "rect": _rect([1, 0.5], [1, 0.5], [-70, 0], [64, 58]),
                 "components": [{"type": "Image", "color": [0.16, 0.2, 0.28, 1], "raycastTarget": False}],
                 "children": [_text("Label", "D", 40, FILL)]},
                _text("GearCaption", "GEAR", 14, _rect([1, 0.5], [1, 0.5], [-12, 0], [54, 30]))]}
    calls = [("Left", "<", -168, {"target": me, "method": "ToggleTurnAndWarningIndicator", "arg": 2}),
             ("Hazard", "HAZARD", -84, {"target": me, "method": "ToggleTurnAndWarningIndicator", "arg": 1}),
             ("Right", ">", 0, {"target": me, "method": "ToggleTurnAndWarningIndicator", "arg": 3}),
             ("Lights", "LIGHTS", 84, {"target": me, "method": "NextHeadBeamState"}),
             ("Wipers", "WIPERS", 168, {"target": me, "method": "ToggleWiper"})]
    buttons = {"name": "Buttons", "rect": _rect([0.5, 0], [0.5, 0], [0, 94], [420, 50]),
               "children": [_button(n, label, x, call) for n, label, x, call in calls]}
    return {"name": "SignalScreen", "active": False, "rect": FILL,
            "components": [{"type": "Canvas", "sortingOrder": -5},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720]}],
            "children": [dash, buttons]}


def add(t, v, model, mesh_object, r):
    """Adds the signals to the vehicle template t (returned)."""
    g = _geometry(v)
    body = next(c for c in t["children"] if c["name"] == "Body")
    for name in ("ReverseLamps", "ThirdBrake", "RepeaterL", "RepeaterR", "LowBeam", "HighBeam"):
        body["children"].append(mesh_object(name, model, name, BEAM_MATERIAL if "Beam" in name else None,
                                             active=False))
    for name in ("ReverseGlass", "FrontLampsDim"):
        body["children"].append(mesh_object(name, model, name))
    # Wipers: pivots at the foot of the windscreen, tilted with it; the arms sweep in its plane.
    tilt = math.degrees(math.atan2(g["wz1b"] - g["wz1t"], g["gt"] - g["gb"]))
    for side, x in (("L", -g["cw"] * 0.85), ("R", g["cw"] * 0.05)):
        arm = mesh_object("Wiper" + side, model, "WiperArm")
        arm["components"].append({"type": "VehicleSignalWiperFlag", "wiperDuration": 1.2,
                                  "hideValue": [0, 0, 3], "showValue": [0, 0, 62]})
        arm["transform"] = {"euler": [0, 0, 3]}
        body["children"].append({"name": "WiperPivot" + side,
                                 "transform": {"position": [r(x), r(g["gb"] + 0.03), r(g["wz1b"] + 0.015)],
                                               "euler": [r(-tilt), 0, 0]},
                                 "children": [arm]})
    # The cabin's dashboard (lit while the lights allow) with its speed and engine-speed needles.
    dash = mesh_object("Dash", model, "Dash", DASH_MATERIAL)
    dash["components"].append({"type": "DashBoardMaterial", "dashboardMaterial": {"$asset": DASH_MATERIAL},
                               "lightOnValues": {"texPropertyName": "", "color": [0.25, 0.7, 0.95, 1]},
                               "lightOffValues": {"texPropertyName": "", "color": [0.12, 0.12, 0.14, 1]}})
    body["children"].append(dash)
    driver_x = -v["width"] * 0.21
    for name, dx in (("SpeedNeedle", -0.07), ("RpmNeedle", 0.07)):
        path = "Body/" + name
        body["children"].append({
            "name": name, "transform": {"position": [r(driver_x + dx), r(g["cb"] + 0.175), r(g["z1"] - 0.42)]},
            "components": [{"type": "ProcessBar", "rotationIndicator": {"$ref": path},
                            "startEuler": [0, 0, 120], "endEuler": [0, 0, -120], "tweenMoveSpeed": 3}],
            "children": [mesh_object("Needle", model, "Needle")]})
    for c in t["components"]:
        if c["type"] == "CarLightsCtrl":
            c["speedArrowBar"] = {"$ref": "Body/SpeedNeedle", "$component": "ProcessBar"}
            c["rpmArrowBar"] = {"$ref": "Body/RpmNeedle", "$component": "ProcessBar"}
        if c["type"] == "CarController":
            c["engineAudio"] = {"$ref": "EngineAudio", "$component": "AudioSource"}
    # The lamp groups the manager drives.
    beams = {"name": "HeadBeams",
             "components": [{"type": "VehicleSignalHeadBeamFlag",
                             "headBeamStates": [{"$ref": "Signals/HeadBeams/" + n, "$component": "VehicleSignalFlag"}
                                                for n in ("Off", "Low", "High")]}],
             "children": [_flag("Off", "HeadLightOff", ["Body/FrontLampsDim"]),
                          _flag("Low", "HeadLightLowBeam", ["Body/FrontLamps", "Body/LowBeam"]),
                          _flag("High", "HeadLightHighBeam", ["Body/FrontLamps", "Body/HighBeam"])]}
    signals = {"name": "Signals", "children": [
        _flag("Brake", "BrakeLight", ["Body/ThirdBrake"]),
        _flag("Reverse", "ReverseLight", ["Body/ReverseLamps"], ["Body/ReverseGlass"]),
        _flag("Left", "TurnLeftAndWarningIndicator", ["Body/RepeaterL"], flashing=True),
        _flag("Right", "TurnRightAndWarningIndicator", ["Body/RepeaterR"], flashing=True),
        beams]}
    sound = lambda name, clip, loop, play, volume: {
        "name": name, "components": [{"type": "AudioSource", "clip": {"$asset": clip}, "loop": loop,
                                      "playOnAwake": play, "volume": volume, "spatialBlend": 1, "minDistance": 8}]}
    # The engine's sound follows the sound switch (and falls silent while the game stands still).
    engine = sound("EngineAudio", "Sounds/engine_loop", True, True, 0.35)
    engine["components"].append({"type": "SoundSetting_AudioSource", "muteInTimeFreeze": True,
                                 "items": [{"$ref": "EngineAudio", "$component": "AudioSource"}]})
    t["children"] += [signals, sound("FlashAudio", "Sounds/indicator_loop", True, False, 0.7), engine, _screen()]
    t["components"].append({
        "type": "VehicleSignalManager", "userCar": {"$ref": ".", "$component": "CarController"},
        "flashAudio": {"$ref": "FlashAudio", "$component": "AudioSource"},
        "uIDashboards": [{"$ref": "SignalScreen/Dash", "$component": "VehicleDashboardInfo"}],
        "dashBoardMaterials": [{"$ref": "Body/Dash", "$component": "DashBoardMaterial"}],
        "screenRoot": {"$ref": "SignalScreen"}})
    return t
