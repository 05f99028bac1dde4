#!/usr/bin/env python3
"""Writes the developer test scenes of the promotion and service side (assets/scenes/<Name>.scene.json):

PromotionTest   QuilletDemo: platform and bundle drop-downs (each change restarts the promotion client), a new
                bundle, the house banner's size and anchor, the more-games list with and without its time-out, a
                house interstitial, the cull-installed toggle and a mail link.
AdsTest         AdsTestDemo: paid ads and the ad manager's numbered log in a console.
BannerTest      SDKBannarTest: one banner's size, anchor and house-banner option.
SDKDemo         SDKDemoScene: interstitials by position, rate-me, analytics counts, time scale, scenes, wiping
                the store.
MessageBoxTest  MessageBoxDemo: the three kinds of message box and their answers.
CacheSeeding    LogApplicationPath: the storage folders and copying packaged media into the promotion cache.
VideoPlayerTest MedaiPlayerTestDemo: the video files of a folder on buttons, played by the promotion video player.

Every scene has BACK (to the developer menu) and, except AdsTest (whose console mirrors the ad manager), a log
console with the game's own lines. Run from anywhere; rerun after editing.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import gen_dev_menu as menu  # noqa: E402  (the drop-down builder)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
GOLD = [1, 0.82, 0.25, 1]
WHITE = [1, 1, 1, 1]
DIM = [0.75, 0.78, 0.85, 1]
BLUE = [0.18, 0.45, 0.75, 1]
GREEN = [0.16, 0.55, 0.3, 1]
RED = [0.72, 0.22, 0.2, 1]
FIELD = [0.13, 0.15, 0.22, 1]

LEFT = 24          # the controls' column starts here (from the left edge)
COL = 196          # a button cell's width step
ROW = 66           # a control row's height step (a caption and its control)


def rect(anchor, pos, size, pivot=None):
    return menu.rect(anchor, pos, size, pivot)


def stretch(inset=(0, 0)):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
            "sizeDelta": list(inset)}


def ref(path, comp=None):
    r = {"$ref": path}
    if comp:
        r["$component"] = comp
    return r


def text(t, size, color=WHITE, align="MiddleCenter", **extra):
    return menu.text(t, size, color, align, **extra)


def at(col, row):
    """The top-left place of a control cell in the left column."""
    return [LEFT + col * COL, -(84 + row * ROW)]


def label(name, t, pos, width=180, size=14, color=DIM):
    """A caption just above the control at `pos`."""
    return {"name": name, "rect": rect([0, 1], [pos[0], pos[1] + 22], [width, 22], [0, 1]),
            "components": [text(t, size, color, "MiddleLeft")]}


def button(base, name, caption, pos, target, method, arg=None, color=BLUE, width=184, dynamic=False):
    call = {"target": target, "method": method}
    if arg is not None:
        call["arg"] = arg
    if dynamic:
        call["dynamic"] = True
    path = base + "/" + name
    return {"name": name, "rect": rect([0, 1], pos, [width, 44], [0, 1]),
            "components": [{"type": "Image", "color": color},
                           {"type": "Button", "targetGraphic": ref(path, "Image"), "onClick": {"calls": [call]}}],
            "children": [{"name": "Label", "rect": stretch((-8, 0)),
                          "components": [text(caption, 17 if len(caption) > 14 else 19)]}]}


def input_field(base, name, value, pos, width=260):
    path = base + "/" + name
    return {"name": name, "rect": rect([0, 1], pos, [width, 40], [0, 1]),
            "components": [{"type": "Image", "color": FIELD},
                           {"type": "InputField", "textComponent": ref(path + "/Text", "Text"),
                            "frame": ref(path, "Image"), "text": value}],
            "children": [{"name": "Text", "rect": stretch((-16, 0)),
                          "components": [text(value, 17, WHITE, "MiddleLeft")]}]}


def toggle(base, name, caption, pos, on=True, width=260):
    path = base + "/" + name
    return {"name": name, "rect": rect([0, 1], pos, [width, 40], [0, 1]),
            "components": [{"type": "Image", "color": [0, 0, 0, 0.01]},
                           {"type": "Toggle", "isOn": on, "targetGraphic": ref(path + "/Box", "Image"),
                            "graphic": ref(path + "/Box/Check", "Image")}],
            "children": [{"name": "Box", "rect": rect([0, 0.5], [0, 0], [32, 32], [0, 0.5]),
                          "components": [{"type": "Image", "color": FIELD, "raycastTarget": False}],
                          "children": [{"name": "Check", "rect": stretch((-12, -12)),
                                        "components": [{"type": "Image", "color": GOLD, "raycastTarget": False}]}]},
                         {"name": "Label", "rect": rect([0, 0.5], [42, 0], [width - 42, 36], [0, 0.5]),
                          "components": [text(caption, 17, WHITE, "MiddleLeft")]}]}


def drop_down(base, name, pos):
    d = menu.drop_down(name, base + "/" + name, [0, 1], pos, "Down")
    d["rect"]["pivot"] = [0, 1]
    return d


def log_console(base, name="Console", top=-84, height=560, feed=True):
    """A console at the right: the game's log lines (feed) or lines written by a test component."""
    path = base + "/" + name
    content = [text("", 14, WHITE, "UpperLeft", supportRichText=True, lineSpacing=1.0,
                    horizontalOverflow="Overflow", verticalOverflow="Overflow"),
               {"type": "ScrollableText", "textCompoment": ref(path + "/Content", "Text"),
                "scrollbar": ref(base + "/" + name + "Scrollbar", "Scrollbar"), "pageCount": 36,
                "fontSizeScale": [0.56, 1.18]}]
    if feed:
        content.append({"type": "LogConsoleFeed", "console": ref(path + "/Content", "ScrollableText")})
    return [
        {"name": name + "Caption", "rect": rect([1, 1], [-24, top + 32], [560, 28], [1, 1]),
         "components": [text("LOG" if feed else "AD MANAGER LOG", 20, GOLD, "MiddleLeft")]},
        {"name": name, "rect": rect([1, 1], [-36, top], [548, height], [1, 1]),
         "components": [{"type": "Image", "color": [0.04, 0.05, 0.08, 0.94]},
                        {"type": "Mask", "showMaskGraphic": True},
                        {"type": "ScrollRect", "content": ref(path + "/Content", "RectTransform"),
                         "horizontal": False, "vertical": True, "movementType": "Clamped",
                         "verticalScrollbar": ref(base + "/" + name + "Scrollbar", "Scrollbar")}],
         "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                   "anchoredPosition": [0, 0], "sizeDelta": [-12, height]},
                       "components": content}]},
        {"name": name + "Scrollbar", "rect": rect([1, 1], [-24, top], [10, height], [1, 1]),
         "components": [{"type": "Image", "color": [0.2, 0.23, 0.3, 1]},
                        {"type": "Scrollbar", "direction": "BottomToTop", "value": 1, "size": 1,
                         "handleRect": ref(base + "/" + name + "Scrollbar/Handle", "RectTransform"),
                         "targetGraphic": ref(base + "/" + name + "Scrollbar/Handle", "Image")}],
         "children": [{"name": "Handle", "rect": stretch(), "components": [{"type": "Image", "color": GOLD}]}]},
    ]


def scene(name, title, canvas_children, objects, comment):
    # BACK at the top right: a banner under test may take the bottom edge.
    back = button("Canvas", "Back", "BACK", [0, 0], ref("Switcher", "SceneLoading"), "LoadScene", "DevMenu",
                  color=RED, width=150)
    back["rect"] = rect([1, 1], [-24, -10], [150, 40], [1, 1])
    return {
        "$comment": comment + " (developer builds only; written by src/tools/dev_scenes/gen_test_scenes.py).",
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera",
             "components": [{"type": "Camera", "cullingMask": 0, "clearFlags": "SolidColor",
                             "backgroundColor": [0.07, 0.09, 0.14, 1]}]},
            {"name": "Canvas", "rect": {},
             "components": [{"type": "Canvas"},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720]}],
             "children": [{"name": "Title", "rect": rect([0, 1], [LEFT, -14], [700, 44], [0, 1]),
                           "components": [text(title, 32, GOLD, "MiddleLeft")]}] + canvas_children + [back]},
            {"name": "Switcher", "components": [{"type": "SceneLoading"}]},
        ] + objects}


# ---------------------------------------------------------------- PromotionTest

def promotion_test():
    c = "Canvas"
    demo = ref("Demo", "QuilletDemo")
    kids = [
        label("PlatformCaption", "PLATFORM", at(0, 0)),
        label("BundleCaption", "BUNDLE", [at(0, 0)[0] + 290, at(0, 0)[1]]),
        input_field(c, "BundleInput", "com.example.newgame", at(0, 1)),
        button(c, "AddBundle", "ADD BUNDLE", [at(0, 1)[0] + 290, at(0, 1)[1]], demo, "AddBundle"),
        label("BannerTypeCaption", "HOUSE BANNER SIZE", at(0, 2)),
        label("BannerPositionCaption", "HOUSE BANNER ANCHOR", [at(0, 2)[0] + 290, at(0, 2)[1]]),
        button(c, "ShowBanner", "SHOW BANNER", at(0, 3), demo, "ShowBannerAd"),
        button(c, "HideBanner", "HIDE BANNER", at(1, 3), demo, "HideBannerAd"),
        button(c, "ReloadBanner", "RELOAD BANNER", at(2, 3), demo, "CheckReload"),
        button(c, "ListInit", "LIST START", at(0, 4), demo, "MoreGamesList_InitWithCheckTimeout", color=GREEN),
        button(c, "ListWait", "LIST (TIME-OUT)", at(1, 4), demo, "MoreGameList_ShowAndCheck", False, color=GREEN),
        button(c, "ListNow", "LIST (NO WAIT)", at(2, 4), demo, "MoreGameList_ShowAndCheck", True, color=GREEN),
        button(c, "ListDelay", "LIST WITH DELAY", at(0, 5), demo, "MoreGameList_ShowWithDelay", color=GREEN),
        button(c, "HouseAd", "HOUSE INTERSTITIAL", at(1, 5), demo, "ShowInterstitialAds"),
        button(c, "Restart", "RESTART CLIENT", at(2, 5), demo, "Init"),
        toggle(c, "CullInstalled", "CULL INSTALLED GAMES", at(0, 6), True, 300),
        label("MailCaption", "MAIL LINK", at(0, 7)),
        input_field(c, "MailHead", "mailto:", at(0, 7), 110),
        input_field(c, "MailAddress", "tester@example.com", [at(0, 7)[0] + 120, at(0, 7)[1]], 250),
        button(c, "SendEmail", "SEND EMAIL", [at(0, 7)[0] + 390, at(0, 7)[1]], demo, "SendEmail"),
    ] + log_console(c)
    # Drop-downs last: an open one is lifted over everything anyway, a closed header stays on top of its row.
    kids += [drop_down(c, "Platform", at(0, 0)), drop_down(c, "Bundle", [at(0, 0)[0] + 290, at(0, 0)[1]]),
             drop_down(c, "BannerType", at(0, 2)), drop_down(c, "BannerPosition", [at(0, 2)[0] + 290, at(0, 2)[1]])]
    objects = [
        {"name": "Demo",
         "components": [{"type": "QuilletDemo", "startHead": ref("Canvas/MailHead", "InputField"),
                         "targetEmail": ref("Canvas/MailAddress", "InputField"),
                         "bundleDrowDown": ref("Canvas/Bundle", "DropDownItem"),
                         "bundleInput": ref("Canvas/BundleInput", "InputField"),
                         "platform": ref("Canvas/Platform", "DropDownItem"),
                         "bannerType": ref("Canvas/BannerType", "DropDownItem"),
                         "bannerPosition": ref("Canvas/BannerPosition", "DropDownItem"),
                         "bannerAdItem": ref("HouseBanner", "SDKBannerAdComponent"),
                         "CullInstallFlagToggle": ref("Canvas/CullInstalled", "Toggle"),
                         "bundles": ["com.example.parksim", "com.example.citytruck", "com.example.harbourcrane"]}]},
        # The house banner under test (the paid banner stays locked away while it shows).
        {"name": "HouseBanner",
         "components": [{"type": "SDKBannerAdComponent", "promotBannerOption": "ForcePromotBanner", "showPosition": 8}]},
    ]
    return scene("PromotionTest", "PROMOTION TEST", kids, objects, "The cross-promotion client's test scene")


# ---------------------------------------------------------------- AdsTest

def ads_test():
    c = "Canvas"
    demo = ref("Demo", "AdsTestDemo")
    kids = [
        toggle(c, "DebugLog", "AD MANAGER DEBUG LOG", at(0, 0), True, 300),
        toggle(c, "AutoRefetch", "RE-FETCH AFTER A FAILED LOAD", at(0, 1) , True, 340),
        toggle(c, "HouseWhileNoAds", "HOUSE AD WHEN NO PAID AD", at(0, 2), False, 340),
        button(c, "Validate", "VALIDATE", at(0, 3), demo, "ValidateIntegration"),
        button(c, "Fetch", "FETCH ADS", at(1, 3), demo, "FetchAds"),
        button(c, "Interstitial", "INTERSTITIAL", at(0, 4), demo, "ShowInterstitialAd", color=GREEN),
        button(c, "HouseInterstitial", "HOUSE INTERSTITIAL", at(1, 4), demo, "ShowInterstitialHouseAd", color=GREEN),
        button(c, "Reward", "REWARDED VIDEO", at(2, 4), demo, "ShowRewardVideo", color=GREEN),
        button(c, "LoadBanner", "LOAD BANNER", at(0, 5), demo, "LoadBannerAd", True),
        button(c, "ShowBanner", "SHOW BANNER", at(1, 5), demo, "ShowBannerAd"),
        button(c, "DisplayBanner", "SHOW, NO LOAD", at(2, 5), demo, "DisplayBanenrWithoutLoad"),
        button(c, "HideBanner", "HIDE BANNER", at(0, 6), demo, "HideBannerAd"),
        button(c, "DestroyBanner", "DESTROY BANNER", at(1, 6), demo, "DestoryBanner", color=RED),
    ] + log_console(c, feed=False)
    objects = [{"name": "Demo",
                "components": [{"type": "AdsTestDemo", "console": ref("Canvas/Console/Content", "ScrollableText"),
                                "debugLogToggle": ref("Canvas/DebugLog", "Toggle"),
                                "autoRefetch": ref("Canvas/AutoRefetch", "Toggle"),
                                "showHouseadWhileNoAds": ref("Canvas/HouseWhileNoAds", "Toggle")}]}]
    return scene("AdsTest", "ADS TEST", kids, objects, "The paid ads' test scene")


# ---------------------------------------------------------------- BannerTest

def banner_test():
    c = "Canvas"
    demo = ref("Demo", "SDKBannarTest")
    kids = [
        label("SizeCaption", "BANNER SIZE", at(0, 0)),
        label("PositionCaption", "BANNER ANCHOR", [at(0, 0)[0] + 290, at(0, 0)[1]]),
        label("OptionCaption", "BANNER OPTION", at(0, 2)),
        button(c, "Close", "CLOSE BANNER", at(0, 4), demo, "CloseBannerAd", color=RED),
        button(c, "Show", "SHOW BANNER", at(1, 4), demo, "ShowBannerAd", color=GREEN),
        {"name": "Note", "rect": rect([0, 1], at(0, 5), [580, 90], [0, 1]),
         "components": [text("Each change reloads the banner. ForcePromotBanner asks for the house banner; the tip "
                             "says so when the server has switched the paid banner off.", 16, DIM, "UpperLeft")]},
    ] + log_console(c)
    kids += [drop_down(c, "Size", at(0, 0)), drop_down(c, "Position", [at(0, 0)[0] + 290, at(0, 0)[1]]),
             drop_down(c, "Option", at(0, 2))]
    objects = [
        {"name": "Demo",
         "components": [{"type": "SDKBannarTest", "bannerLoader": ref("Banner", "SDKBannerAdComponent"),
                         "bannerSizeTypeItemList": [ref("Canvas/Size", "DropDownItem")],
                         "positionTypeItemList": [ref("Canvas/Position", "DropDownItem")],
                         "bannerPromotOptionTypeItemList": [ref("Canvas/Option", "DropDownItem")]}]},
        {"name": "Banner", "components": [{"type": "SDKBannerAdComponent", "showPosition": 8}]},
    ]
    return scene("BannerTest", "BANNER TEST", kids, objects, "The banner options' test scene")


# ---------------------------------------------------------------- SDKDemo

def sdk_demo():
    c = "Canvas"
    demo = ref("Demo", "SDKDemoScene")
    kids = [
        label("LevelCaption", "LEVEL ID / EVENT NAME", at(0, 0), 260),
        input_field(c, "LevelInput", "level_1", at(0, 0)),
        label("CountCaption", "COUNTER", [at(0, 0)[0] + 290, at(0, 0)[1]]),
        input_field(c, "CountInput", "0", [at(0, 0)[0] + 290, at(0, 0)[1]], 120),
        button(c, "SetCount", "SET COUNT", [at(0, 0)[0] + 420, at(0, 0)[1]], demo, "LevelIndexChange", width=150),
        button(c, "Analytics", "TEST ANALYTICS", at(0, 1), demo, "TestAnalytics", color=GREEN),
        button(c, "Complete", "COMPLETE LEVEL", at(1, 1), demo, "TriggerComplete", color=GREEN),
        button(c, "Rateme", "RATE ME", at(2, 1), demo, "ShowRateme"),
        button(c, "ResetRateme", "RESET RATE ME", at(0, 2), demo, "ResetShowRateme"),
        button(c, "Freeze", "FREEZE TIME", at(1, 2), demo, "SetTimeScaleFreeze"),
        button(c, "Normal", "NORMAL TIME", at(2, 2), demo, "SetTimeScaleNormal"),
        label("PositionCaption", "INTERSTITIAL POSITION", at(0, 3), 260),
        button(c, "AdByPosition", "AD BY POSITION", [at(0, 3)[0] + 290, at(0, 3)[1]], demo, "ShowAdByPosition", color=GREEN),
        button(c, "Ad", "AD, NO POSITION", at(0, 4), demo, "ShowAd", color=GREEN),
        button(c, "OfferReward", "OFFER REWARD TIP", at(1, 4), demo, "OnOfferWallReward", 120),
        button(c, "Cover", "LOAD COVER", at(0, 5), demo, "LoadCoverScene"),
        button(c, "Reload", "RELOAD", at(1, 5), demo, "Reload"),
        button(c, "Quit", "QUIT", at(2, 5), demo, "QuitGame", color=RED),
        button(c, "DeletePrefs", "DELETE ALL PREFS", at(0, 6), demo, "DeleteAllPlayerPrefs", color=RED),
        {"name": "TimeScale", "rect": rect([0, 1], at(1, 6), [360, 44], [0, 1]),
         "components": [text("", 20, WHITE, "MiddleLeft")]},
    ] + log_console(c)
    # The tap field over the rest: the marker follows every press on the screen (it takes no hits itself).
    kids += [{"name": "Field", "rect": stretch(),
              "children": [{"name": "Dot", "rect": rect([0, 0], [300, 110], [22, 22], [0.5, 0.5]),
                            "components": [{"type": "Image", "color": GOLD, "raycastTarget": False}]}]}]
    kids += [drop_down(c, "AdPosition", at(0, 3))]
    objects = [{"name": "Demo",
                "components": [{"type": "SDKDemoScene", "dot": ref("Canvas/Field/Dot", "RectTransform"),
                                "coverSceneName": "Cover", "gameScenName": "Garage",
                                "levelInputField": ref("Canvas/LevelInput", "InputField"),
                                "levelIndexInputField": ref("Canvas/CountInput", "InputField"),
                                "timeScaleText": ref("Canvas/TimeScale", "Text"),
                                "adPosition": 4,  # GameComplete
                                "adPositionDownItem": ref("Canvas/AdPosition", "DropDownItem")}]}]
    return scene("SDKDemo", "SDK DEMO", kids, objects, "The services' test scene")


# ---------------------------------------------------------------- MessageBoxTest

def message_box_test():
    c = "Canvas"
    demo = ref("Demo", "MessageBoxDemo")
    kids = [
        button(c, "Tip", "TIP", at(0, 1), demo, "ShowOkTip", color=GREEN),
        button(c, "YesNo", "YES / NO", at(1, 1), demo, "ShowYesNo", color=GREEN),
        button(c, "Options", "OPTIONS", at(2, 1), demo, "ShowOption", color=GREEN),
        {"name": "Note", "rect": rect([0, 1], at(0, 2), [580, 60], [0, 1]),
         "components": [text("Each answer opens a report box; its GET IT closes it.", 16, DIM, "UpperLeft")]},
    ] + log_console(c)
    objects = [{"name": "Demo", "components": [{"type": "MessageBoxDemo"}]}]
    return scene("MessageBoxTest", "MESSAGE BOX TEST", kids, objects, "The message box's test scene")


# ---------------------------------------------------------------- CacheSeeding

def cache_seeding():
    c = "Canvas"
    tool = ref("Tool", "LogApplicationPath")
    kids = [
        button(c, "Folders", "LIST FOLDERS", at(0, 0), tool, "LogApplicationPathInfo"),
        button(c, "Seed", "SEED CACHE", at(1, 0), tool, "TryToCacheItem", color=GREEN),
        button(c, "OpenFolder", "OPEN CACHE FOLDER", at(2, 0), tool, "OpenCacheFolder"),
        button(c, "Reload", "RELOAD", at(0, 1), tool, "Reload"),
        button(c, "Quit", "QUIT", at(1, 1), tool, "Quit", color=RED),
        {"name": "Time", "rect": rect([0, 1], at(2, 1), [184, 44], [0, 1]),
         "components": [text("", 20, WHITE, "MiddleLeft")]},
        {"name": "Info", "rect": rect([0, 1], [LEFT, -210], [584, 430], [0, 1]),
         "components": [{"type": "Image", "color": [0.04, 0.05, 0.08, 0.94]}, {"type": "Mask", "showMaskGraphic": True}],
         "children": [{"name": "Text", "rect": stretch((-16, -12)),
                       "components": [text("", 14, WHITE, "LowerLeft", horizontalOverflow="Wrap",
                                           verticalOverflow="Overflow")]}]},
    ] + log_console(c)
    objects = [{"name": "Tool",
                "components": [{"type": "LogApplicationPath", "timeFormat": "{0} s", "timeText": ref("Canvas/Time", "Text"),
                                "infoText": ref("Canvas/Info/Text", "Text"),
                                "ItemPaths": ["CacheSeed/4_seed_quad.mp4", "CacheSeed/4_seed_tone.mp4"]}]}]
    return scene("CacheSeeding", "CACHE SEEDING", kids, objects, "The promotion cache seeding tool")


# ---------------------------------------------------------------- VideoPlayerTest

def video_player_test():
    c = "Canvas"
    demo = ref("Demo", "MedaiPlayerTestDemo")
    files = []
    for i in range(6):
        files.append(button(c, "File%d" % i, str(i), [LEFT + (i % 3) * COL, -(78 + (i // 3) * 48)], demo,
                            "LoadVideo", color=[0.22, 0.26, 0.36, 1]))
        # A file button's own click is added by the component (it passes the button).
        files[-1]["components"][1]["onClick"] = {"calls": []}
    kids = files + [
        label("FolderCaption", "FOLDER", [LEFT, -196], 100),
        input_field(c, "Folder", "", [LEFT, -196], 584),
        label("FileCaption", "FILE", [LEFT, -256], 100),
        input_field(c, "File", "", [LEFT, -256], 390),
        button(c, "Load", "LOAD", [LEFT + 400, -256], demo, "LoadVideo", color=GREEN),
        button(c, "CacheFolder", "CACHE FOLDER", [LEFT, -310], demo, "ChangeToCacheDir"),
        button(c, "ContentFolder", "CONTENT FOLDER", [LEFT + COL, -310], demo, "ChangeToStreamFolder"),
        button(c, "ScanContent", "SCAN CONTENT", [LEFT + 2 * COL, -310], demo, "ScanStreamAssetVideoFiles"),
        button(c, "Play", "PLAY", [LEFT, -362], demo, "Play", color=GREEN, width=110),
        button(c, "Pause", "PAUSE", [LEFT + 118, -362], demo, "Pause", width=110),
        button(c, "Stop", "STOP", [LEFT + 236, -362], demo, "Stop", color=RED, width=110),
        button(c, "Unload", "UNLOAD", [LEFT + 354, -362], demo, "UnLoad", color=RED, width=110),
        button(c, "Loop", "LOOP", [LEFT + 472, -362], demo, "ToggleInverseLoop", width=110),
        button(c, "NextSpeed", "NEXT SPEED", [LEFT, -414], demo, "NextSpeed", width=150),
        button(c, "NormalSpeed", "NORMAL SPEED", [LEFT + 158, -414], demo, "NormalSpeed", width=150),
        toggle(c, "Mute", "MUTE", [LEFT + 330, -414], False, 120),
        {"name": "MuteLine", "rect": rect([0, 1], [LEFT + 460, -414], [150, 44], [0, 1]),
         "components": [text("", 15, DIM, "MiddleLeft")]},
        {"name": "State", "rect": rect([0, 1], [LEFT, -464], [610, 50], [0, 1]),
         "components": [text("", 13, WHITE, "UpperLeft", horizontalOverflow="Wrap")]},
        {"name": "Screen", "rect": rect([0, 1], [LEFT + 190, -516], [240, 135], [0, 1]),
         "components": [{"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False}],
         "children": [{"name": "Video", "rect": stretch(),
                       "components": [{"type": "RawImage", "raycastTarget": False},
                                      {"type": "PromotVideoPlayer", "_mute": False,
                                       "videoRawImage": ref("Canvas/Screen/Video", "RawImage")},
                                      {"type": "AudioSource", "playOnAwake": False}]}]},
    ] + log_console(c)
    objects = [{"name": "Demo",
                "components": [{"type": "MedaiPlayerTestDemo", "folderInputField": ref("Canvas/Folder", "InputField"),
                                "videoFormats": ["mp4", "webm"],
                                "buttons": [ref("Canvas/File%d" % i, "Button") for i in range(6)],
                                "infoText": ref("Canvas/MuteLine", "Text"),
                                "videoSoundMute": ref("Canvas/Mute", "Toggle"),
                                "videoFileInputField": ref("Canvas/File", "InputField"),
                                "currentVideoName": "4_seed_quad.mp4",
                                "videoPlayer": ref("Canvas/Screen/Video", "PromotVideoPlayer"),
                                "stateInfoText": ref("Canvas/State", "Text")}]}]
    return scene("VideoPlayerTest", "VIDEO PLAYER TEST", kids, objects, "The promotion video player's test scene")


SCENES = {
    "PromotionTest": promotion_test,
    "AdsTest": ads_test,
    "BannerTest": banner_test,
    "SDKDemo": sdk_demo,
    "MessageBoxTest": message_box_test,
    "CacheSeeding": cache_seeding,
    "VideoPlayerTest": video_player_test,
}


def main():
    for name, make in SCENES.items():
        out = os.path.join(ROOT, "assets", "scenes", name + ".scene.json")
        with open(out, "w") as f:
            json.dump(make(), f, separators=(",", ":"))
            f.write("\n")
        print(out)


if __name__ == "__main__":
    main()
