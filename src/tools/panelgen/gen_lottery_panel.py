#!/usr/bin/env python3
"""Writes assets/resources/UI/Panels/SpinPrizeWheelPanel.template.json, the prize wheel dialog of the top bar.

The dialog is a card like the other top-bar dialogs. On its left the wheel: a rim ringed by 24 bulbs, the turning
rotor with one slot template (the spin engine makes one slot per row of the table "Lottery" from it and lays them
out round the wheel), the gold hub and the red pointer at the top. On its right the spin buttons (the free spin in
the video spin's place: the video spin shows once the free spin is gone), and two small claim dialogs for
the prizes that have no reward tip (nothing won, an extra spin). The bulbs run while the wheel turns, sparkle at
the prize and alternate otherwise.

Run from anywhere: python3 src/tools/panelgen/gen_lottery_panel.py [output path]; the output is committed.
"""
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
GOLD = [1, 0.82, 0.25, 1]
WHITE = [1, 1, 1, 1]
CARD = [0.09, 0.11, 0.17, 0.97]
# Sector colours by slot (the spin engine repeats the sets round the wheel), each with the shade of a slot
# that cannot be won.
SECTORS = ["#C8323C", "#2F5FB3", "#E39A1E", "#2E9E5B"]
SHADE = [0.05, 0.05, 0.08, 0.72]
WHEEL_SIZE = 430
BULBS = 24
BULB_RADIUS = 226


def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["$component"] = component
    return r


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def image(color=WHITE, sprite=None, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"$asset": sprite}
    c.update(extra)
    return c


def text(value, size, color=WHITE, best_min=10):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": "MiddleCenter", "color": color,
            "raycastTarget": False, "resizeTextForBestFit": True, "resizeTextMinSize": best_min,
            "resizeTextMaxSize": size}


def obj(name, r, components=(), children=(), active=True):
    o = {"name": name, "rect": r, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def button(name, path, pos, size, color, label, calls, label_size=30):
    return obj(name, rect(pos, size), [
        image(color, raycast=True),
        {"type": "EventSounds", "useClickSound": True, "clickSound": [{"soundType": "Menu_Click01"}]},
        {"type": "Button", "targetGraphic": ref(path, "Image"), "onClick": {"calls": calls}},
    ], [obj("Label", rect(size=(-16, -8), amin=(0, 0), amax=(1, 1)), [text(label, label_size)])])


def sector(name, color):
    return obj(name, rect(size=(WHEEL_SIZE, WHEEL_SIZE)), [{
        "$type": "Image", "color": color, "raycastTarget": False, "sprite": {"$asset": "Sprites/Lottery/WheelDisc"},
        "type": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": False, "fillAmount": 0.08}])


def slot_template():
    base = "Card/Wheel/Rotor/SlotTemplate"
    return obj("SlotTemplate", rect(size=(WHEEL_SIZE, WHEEL_SIZE)), [{
        "type": "LotteryWheelElement",
        "bgItemParent": ref(base + "/Bg"),
        "bgFills": [ref(base + "/Bg/Sector", "Image"), ref(base + "/Bg/Shade", "Image")],
        "iconImage": ref(base + "/Icon", "ImageSpriteSizeSetter"),
        "nameText": ref(base + "/Name", "Text"),
        "availableFlags": [ref(base + "/Icon")],
        "noAvailableFlags": [ref(base + "/Bg/Shade"), ref(base + "/SoldOut")],
    }], [
        obj("Bg", rect(size=(WHEEL_SIZE, WHEEL_SIZE)), [], [sector("Sector", SECTORS[0]),
                                                             sector("Shade", SHADE)]),
        obj("Icon", rect((0, 122), (62, 62)), [
            image(),
            {"type": "ImageSpriteSizeSetter", "_view": ref(base + "/Icon", "Image"), "viewSize": [62, 62],
             "setNativeSize": False}]),
        obj("Name", rect((0, 180), (92, 30)), [text("", 22, WHITE, 9)]),
        obj("SoldOut", rect((0, 122), (60, 52)), [text("SOLD\nOUT", 22, [1, 0.5, 0.45, 1], 9)], active=False),
    ])


def bulbs():
    out = []
    for i in range(BULBS):
        a = 2 * math.pi * i / BULBS
        pos = (round(BULB_RADIUS * math.sin(a), 2), round(BULB_RADIUS * math.cos(a), 2))
        base = f"Card/Wheel/Lights/Bulb{i}"
        out.append(obj(f"Bulb{i}", rect(pos, (26, 26)), [
            {"type": "FlashLight", "onStateFlags": [ref(base + "/On")], "offStateFlags": [ref(base + "/Off")]}], [
            obj("Off", rect(size=(26, 26)), [image(sprite="Sprites/Lottery/BulbOff")]),
            obj("On", rect(size=(30, 30)), [image(sprite="Sprites/Lottery/BulbOn")], active=False),
        ]))
    return out


def claim_dialog(name, icon, info, button_label, on_claim):
    base = f"Card/{name}"
    return obj(name, rect((0, -10), (560, 280)), [
        image([0.06, 0.07, 0.12, 0.98], raycast=True),
        {"type": "LotteryItemClaimDialog", "infoText": ref(base + "/Info", "Text"), "setNativeSize": False,
         "icons": [ref(base + "/Icon", "Image")], "onClaimAdditionAction": {"calls": on_claim}},
    ], [
        obj("Band", rect(size=(0, 8), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [image(GOLD)]),
        obj("Icon", rect((0, 62), (84, 84)), [image(sprite=icon)]),
        obj("Info", rect((0, -22), (500, 56)), [text(info, 34, GOLD, 14)]),
        button("ClaimButton", base + "/ClaimButton", (0, -92), (240, 70), [0.18, 0.62, 0.3, 1], button_label,
               [call(ref(base, "LotteryItemClaimDialog"), "OnClaim")]),
    ])


def panel():
    lights = ref("Card/Wheel/Lights", "FlashLightControl")
    reward = ref("", "LotteryReward")
    wheel = obj("Wheel", rect((-240, -36), (480, 480)), [
        {"type": "LotteryWheelControl", "itemsParent": ref("Card/Wheel/Rotor"),
         "itemTemplate": ref("Card/Wheel/Rotor/SlotTemplate", "LotteryWheelElement"),
         "rotationRoot": ref("Card/Wheel/Rotor"), "selectorRotationOffset": 0, "additionRoundCount": 2,
         "duration": 2, "tweenType": "OutSine", "delayInvokeRewardTime": 1,
         "wheelColorDatas": [{"bgColor": [c, SHADE]} for c in SECTORS],
         "startEvent": {"calls": [call(ref("Card/Side/FreeSpin"), "SetActive", False),
                                  call(ref("Card/Side/AdSpin"), "SetActive", False),
                                  call(lights, "SetPattern", 2)]},
         "rewardItemEvent": {"calls": [call(lights, "SetPattern", 1)]}},
    ], [
        obj("Rim", rect(size=(476, 476)), [image([0.42, 0.22, 0.06, 1], "Sprites/Lottery/WheelDisc")]),
        obj("RimGold", rect(size=(452, 452)), [image([0.96, 0.74, 0.26, 1], "Sprites/Lottery/WheelDisc")]),
        obj("Rotor", rect(size=(WHEEL_SIZE, WHEEL_SIZE)), [], [slot_template()]),
        obj("Hub", rect(size=(92, 92)), [image(sprite="Sprites/Lottery/Hub")]),
        obj("Lights", rect(size=(480, 480)), [
            {"type": "FlashLightControl", "lightState": "Normal", "lightsParent": ref("Card/Wheel/Lights"),
             "lightItems": [ref(f"Card/Wheel/Lights/Bulb{i}", "FlashLight") for i in range(BULBS)],
             "horseLampCount": 6, "stateInterval": 0.12}], bulbs()),
        obj("Pointer", rect((0, 208), (46, 62)), [image(sprite="Sprites/Lottery/Pointer")]),
    ])
    side = obj("Side", rect((262, -20), (440, 520)), [], [
        obj("Info", rect((0, 170), (420, 110)),
            [text("Spin the wheel for cash, new paints and wheels, even a new car!", 30, [0.88, 0.9, 0.96, 1], 12)]),
        obj("AdSpin", rect((0, -20), (340, 100)), [
            {"type": "WatchAdButtonWithTwoStates", "isUseAnalytics": True, "analyticsKey": "SpinPanel",
             "availableObject": ref("Card/Side/AdSpin/Watch"), "noAvailableObject": ref("Card/Side/AdSpin/NoVideo"),
             "OnReward": {"calls": [call(reward, "StartAction")]},
             "onNoAvailable": {"calls": [call(reward, "OnNoAd")]}}], [
            button("Watch", "Card/Side/AdSpin/Watch", (0, 0), (340, 100), [0.16, 0.45, 0.85, 1], "WATCH A VIDEO TO SPIN",
                   [call(ref("Card/Side/AdSpin", "WatchAdButtonWithTwoStates"), "OnClickWatchVideo")], 28),
            button("NoVideo", "Card/Side/AdSpin/NoVideo", (0, 0), (340, 100), [0.3, 0.33, 0.4, 1], "NO VIDEO RIGHT NOW",
                   [call(ref("Card/Side/AdSpin", "WatchAdButtonWithTwoStates"), "OnClickWatchVideo")], 28),
        ]),
        button("FreeSpin", "Card/Side/FreeSpin", (0, -20), (340, 100), [0.95, 0.66, 0.12, 1], "FREE SPIN",
               [call(ref("", "DailyLotteryReward"), "DailyNormalSpinButtonClick")], 40),
        obj("Hint", rect((0, -140), (420, 70)),
            [text("The first spin is free. Every video after it is one more spin.", 24, [0.7, 0.74, 0.82, 1], 12)]),
    ])
    card = obj("Card", rect((0, -40), (1040, 620)), [image(CARD, raycast=True)], [
        obj("Band", rect(size=(0, 8), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [image(GOLD)]),
        obj("Title", rect((0, -20), (-180, 64), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [text("PRIZE WHEEL", 44, GOLD, 12)]),
        wheel,
        side,
        {**button("CloseButton", "Card/CloseButton", (-12, -18), (60, 60), [0.8, 0.25, 0.25, 1], "X",
                  [call(ref("", "Widget"), "Close")], 34),
         "rect": rect((-12, -18), (60, 60), amin=(1, 1), amax=(1, 1), pivot=(1, 1))},
        claim_dialog("NoLuckDialog", "Icon/Lottery/empty", "No prize this time.", "OK",
                     [call(lights, "SetPattern", 0)]),
        claim_dialog("ExtraSpinDialog", "Icon/Lottery/chance", "You won an extra spin!", "SPIN",
                     [call(reward, "StartAction")]),
    ])
    return {
        "$comment": "Written by src/tools/panelgen/gen_lottery_panel.py: edit the generator, not this file.",
        "name": "SpinPrizeWheelPanel",
        "rect": rect(size=(0, 0), amin=(0, 0), amax=(1, 1)),
        "components": [
            image([0.02, 0.03, 0.06, 0.6], raycast=True),
            {"type": "CanvasGroup", "alpha": 0},
            {"type": "UITween", "tweenType": "CanvasGroupAlpha", "showTime": 0.25, "hideTime": 0.2, "startAlpha": 0,
             "showTargetAlpha": 1, "hideAlpha": 0, "ignoreTimeScale": True},
            {"type": "Widget"},
            {"type": "LotteryReward", "lotteryButton": ref("Card/Side/FreeSpin"),
             "watchaAdButton": ref("Card/Side/AdSpin"), "lottery": ref("Card/Wheel", "LotteryWheelControl"),
             "claimDialog": ref("Card/NoLuckDialog", "LotteryItemClaimDialog"),
             "emptyRewardAction": {"calls": [call(ref("Card/NoLuckDialog"), "SetActive", True)]},
             "autoLotteryChangceRewardAction": {"calls": [call(ref("Card/ExtraSpinDialog"), "SetActive", True)]}},
            {"type": "DailyLotteryReward", "analyticsKeyWord": "SpinPanel", "lotteryReward": ref("", "LotteryReward"),
             "normalButton": ref("Card/Side/FreeSpin")},
        ],
        "children": [card],
    }


out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets/resources/UI/Panels/SpinPrizeWheelPanel.template.json"
out.write_text(json.dumps(panel(), indent=1) + "\n", encoding="utf-8")
print(f"wrote {out}")
