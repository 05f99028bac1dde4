#!/usr/bin/env python3
"""Writes the cross-promotion windows under assets/resources/ (each at 1280 x 720, scaled with the screen):

  PromotMoregames           the tabbed more-games window: TOP PICKS (the active promoted games as large cards in a
                            horizontal list, page buttons left and right) and ALL GAMES (the inactive games, two
                            rows to a line in a vertical list with a scrollbar and a MORE GAMES footer that asks for
                            the next page); an EARN COINS button that opens the offer wall while it is offered.
  PromotOfferWallList       the offer wall: the games that pay a reward, each with its reward and what to do, and a
                            CLAIM button while an installed offer waits.
  PromotMoreGamesList       the full-screen list of promoted games shown in place of an interstitial: a grid of
                            tiles, the game's name in the heading, a close control.
  PromotVideo               a house-ad card for a game with a short video (its picture stands in while no video
                            plays) placed at the bottom right.
  PromotItem_UnSpecialItem  a small house-ad tile asking for an icon and a picture, at the bottom left.

Every game view is a PromotDetailFillItem whose references point into its own card, so list copies fill
themselves. Run from anywhere: python3 src/tools/panelgen/gen_promot_panels.py; the output is committed.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[3]
OUT = ROOT / "assets" / "resources"
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.78, 0.2, 1]
CARD = [0.09, 0.11, 0.17, 0.98]
TILE = [0.15, 0.18, 0.26, 1]
GREEN = [0.18, 0.68, 0.34, 1]
BLUE = [0.16, 0.5, 0.95, 1]
GREY = [0.72, 0.76, 0.84, 1]
RED = [0.82, 0.26, 0.26, 1]


def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def stretch(inset=0):
    return rect(size=(-2 * inset, -2 * inset), amin=(0, 0), amax=(1, 1))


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
    c = {"$type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"$asset": sprite}
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", best_min=None):
    c = {"$type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if best_min:
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": best_min, "resizeTextMaxSize": size})
    return c


def obj(name, r, components=(), children=(), active=True):
    o = {"name": name, "rect": r, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def button(name, path, r, color, label, calls, label_size=26, active=True):
    return obj(name, r, [
        image(color, raycast=True),
        {"$type": "EventSounds", "useClickSound": True, "clickSound": [{"soundType": "Menu_Click01"}]},
        {"$type": "Button", "targetGraphic": ref(path, "Image"), "onClick": {"calls": calls}},
    ], [obj("Label", stretch(4), [text(label, label_size, WHITE, best_min=12)])], active)


def corners(base):
    """The four points the in-screen checker watches (an impression counts once the card is on screen)."""
    spots = {"CornerBL": (0, 0), "CornerTL": (0, 1), "CornerTR": (1, 1), "CornerBR": (1, 0)}
    return [obj(n, rect(size=(2, 2), amin=a, amax=a)) for n, a in spots.items()]


def checker(base):
    return {"$type": "PromotInScreenChecker",
            "checkPointList": [ref(f"{base}/{n}") for n in ("CornerBL", "CornerTL", "CornerTR", "CornerBR")]}


def rating(base, pos, amin=(0, 1)):
    return obj("Rating", rect(pos, (220, 30), amin, amin, (0, 1)), [], [
        obj("Star", rect((12, 0), (24, 24), (0, 0.5), (0, 0.5)), [image(sprite="Sprites/RateStarOn", preserveAspect=True)]),
        obj("Value", rect((30, 0), (66, 28), (0, 0.5), (0, 0.5), (0, 0.5)), [text("", 22, GOLD, "MiddleLeft")]),
        obj("Bar", rect((100, 0), (100, 10), (0, 0.5), (0, 0.5), (0, 0.5)), [image([0.3, 0.33, 0.42, 1])], [
            obj("Fill", stretch(), [image(GOLD, type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])]),
    ])


def download_buttons(base, r_get, label_size=24):
    """GET (free) and BUY (paid) in the same place; the view shows the one for the game's price."""
    calls = [call(ref(base, "PromotDetailFillItem"), "SendClickPromotEvent"),
             call(ref(base, "PromotDetailFillItem"), "OpenPromotItem")]
    return [button("Get", f"{base}/Get", r_get, GREEN, "INSTALL", calls, label_size),
            button("Buy", f"{base}/Buy", r_get, BLUE, "BUY", calls, label_size, active=False)]


def stores(base, r):
    return obj("Store", r, [], [
        obj("Android", stretch(), [text("Google Play", 16, GREY, "MiddleRight")]),
        obj("IOS", stretch(), [text("App Store", 16, GREY, "MiddleRight")], active=False),
    ])


def detail(base, images, extra=None, videos=False, offer=False):
    d = {"$type": "PromotDetailFillItem",
         "imageInfos": [{"resourceType": t, "image": ref(f"{base}/{p}", "Image")} for t, p in images],
         "gameName": ref(f"{base}/Name", "Text"),
         "rating_ValueText": ref(f"{base}/Rating/Value", "Text"),
         "rating_value": ref(f"{base}/Rating/Bar/Fill", "Image"),
         "freeDownLoadButtons": [ref(f"{base}/Get")],
         "payforDownLoadButtons": [ref(f"{base}/Buy")],
         "platformFlags": [{"platformType": 0, "platformFlags": [ref(f"{base}/Store/Android")]},
                           {"platformType": 1, "platformFlags": [ref(f"{base}/Store/IOS")]}],
         "inScreenChecker": ref(base, "PromotInScreenChecker")}
    if videos:
        d["videoInfos"] = [{"resourceType": 4}]
    if offer:
        d["isOfferWallRewardItem"] = True
        d["offerWallReward"] = ref(f"{base}/Reward/Value", "Text")
        d["offerWallDescription"] = ref(f"{base}/Task", "Text")
    if extra:
        d.update(extra)
    return d


def layout_element(w, h):
    return {"$type": "LayoutElement", "minWidth": w, "minHeight": h, "preferredWidth": w, "preferredHeight": h}


# ---------------------------------------------------------------------------------------------- the cards

def big_card(base):
    """TOP PICKS: a 340 x 430 card with the game's picture, icon, name, rating, installs, price and INSTALL."""
    return obj("Card", rect((0, 0), (340, 430), (0, 1), (0, 1), (0, 1)), [
        image(TILE, raycast=True), layout_element(340, 430), checker(base),
        detail(base, [(1, "Picture/Image"), (0, "Icon")],
               {"install": ref(f"{base}/Installs", "Text"), "price": ref(f"{base}/Price", "Text"),
                "freeFlags": [ref(f"{base}/Free")]}),
    ], [
        obj("Picture", rect((0, -10), (320, 180), (0.5, 1), (0.5, 1), (0.5, 1)), [image([0.05, 0.06, 0.1, 1])],
            [obj("Image", stretch(), [image(preserveAspect=True)])]),
        obj("Icon", rect((10, -200), (84, 84), (0, 1), (0, 1), (0, 1)), [image(preserveAspect=True)]),
        obj("Name", rect((104, -200), (226, 52), (0, 1), (0, 1), (0, 1)), [text("", 26, WHITE, "MiddleLeft", 14)]),
        rating(base, (104, -252)),
        obj("Installs", rect((12, -296), (200, 28), (0, 1), (0, 1), (0, 1)), [text("", 18, GREY, "MiddleLeft")]),
        obj("Price", rect((-12, -296), (110, 28), (1, 1), (1, 1), (1, 1)), [text("", 20, GOLD, "MiddleRight")]),
        obj("Free", rect((-12, -296), (110, 28), (1, 1), (1, 1), (1, 1)), [text("FREE", 20, GREEN, "MiddleRight")]),
        stores(base, rect((-12, -326), (160, 24), (1, 1), (1, 1), (1, 1))),
        *download_buttons(base, rect((0, 14), (300, 64), (0.5, 0), (0.5, 0), (0.5, 0)), 28),
        *corners(base),
    ])


def row_card(base, name="Row", w=530, h=112, offer=False):
    """ALL GAMES and the offer wall: a 530 x 112 row with icon, name, rating (or the reward) and INSTALL."""
    comps = [image(TILE, raycast=True), layout_element(w, h), checker(base),
             detail(base, [(0, "Icon")], {"install": ref(f"{base}/Installs", "Text")} if not offer else None,
                    offer=offer)]
    kids = [
        obj("Icon", rect((12, 0), (88, 88), (0, 0.5), (0, 0.5), (0, 0.5)), [image(preserveAspect=True)]),
        obj("Name", rect((112, -8), (w - 320, 40), (0, 1), (0, 1), (0, 1)), [text("", 24, WHITE, "MiddleLeft", 14)]),
        stores(base, rect((-190, 10), (120, 22), (1, 0), (1, 0), (1, 0))),
        *download_buttons(base, rect((-12, 0), (160, 58), (1, 0.5), (1, 0.5), (1, 0.5)), 22),
        *corners(base),
    ]
    if offer:
        kids += [
            obj("Reward", rect((112, 10), (140, 32), (0, 0), (0, 0), (0, 0)), [], [
                obj("Coin", rect((0, 0), (28, 28), (0, 0.5), (0, 0.5), (0, 0.5)), [image(sprite="Icon/Set/coin")]),
                obj("Value", rect((34, 0), (100, 30), (0, 0.5), (0, 0.5), (0, 0.5)), [text("", 24, GOLD, "MiddleLeft")]),
            ]),
            obj("Task", rect((112, -48), (w - 320, 28), (0, 1), (0, 1), (0, 1)), [text("", 18, GREY, "MiddleLeft", 11)]),
        ]
        kids.append(rating(base, (-9999, 0)) | {"active": False})
    else:
        kids += [rating(base, (112, -52)),
                 obj("Installs", rect((112, 10), (200, 24), (0, 0), (0, 0), (0, 0)), [text("", 18, GREY, "MiddleLeft")])]
    return obj(name, rect((0, 0), (w, h), (0, 1), (0, 1), (0, 1)), comps, kids)


def tile_card(base, w=270, h=250):
    """The more-games list: a 270 x 250 tile with icon, name, rating and INSTALL."""
    return obj("Tile", rect((0, 0), (w, h), (0, 1), (0, 1), (0, 1)), [
        image(TILE, raycast=True), layout_element(w, h), checker(base), detail(base, [(0, "Icon")]),
    ], [
        obj("Icon", rect((0, -14), (104, 104), (0.5, 1), (0.5, 1), (0.5, 1)), [image(preserveAspect=True)]),
        obj("Name", rect((0, -124), (w - 24, 36), (0.5, 1), (0.5, 1), (0.5, 1)), [text("", 22, WHITE, "MiddleCenter", 12)]),
        rating(base, (40, -160)),
        stores(base, rect((-1000, 0), (10, 10))) | {"active": False},
        *download_buttons(base, rect((0, 12), (w - 40, 50), (0.5, 0), (0.5, 0), (0.5, 0)), 22),
        *corners(base),
    ])


# ---------------------------------------------------------------------------------------------- lists

def scroll_list(name, base, r, kind, item, horizontal, group, flags=None, scrollbar=True, list_fields=None,
                footer=None):
    """A scroll view (masked) with content, item parent and its layout group, the item template and the
    PromotScrollList of `kind` on the view."""
    content_rect = (rect((0, 0), (0, 0), (0, 0), (0, 1), (0, 0.5)) if horizontal
                    else rect((0, 0), (0, 0), (0, 1), (1, 1), (0.5, 1)))
    bar_name = "HBar" if horizontal else "VBar"
    bar_rect = (rect((0, 0), (0, 10), (0, 0), (1, 0), (0.5, 0)) if horizontal
                else rect((0, 0), (12, 0), (1, 0), (1, 1), (1, 0.5)))
    content_children = [obj("Items", stretch(), [group], [item])]
    if footer:
        content_children.append(footer)
    view = {"$type": "ScrollRect", "content": ref(f"{base}/Viewport/Content", "RectTransform"),
            "viewport": ref(f"{base}/Viewport", "RectTransform"), "horizontal": horizontal,
            "vertical": not horizontal, "movementType": "Clamped", "inertia": True}
    if scrollbar:
        view["horizontalScrollbar" if horizontal else "verticalScrollbar"] = ref(f"{base}/{bar_name}", "Scrollbar")
    lst = {"$type": kind, "scrollRect": ref(base, "ScrollRect"),
           "itemParent": ref(f"{base}/Viewport/Content/Items", "RectTransform"),
           "layoutGroup": ref(f"{base}/Viewport/Content/Items", group["$type"]),
           "itemPrefab": ref(f"{base}/Viewport/Content/Items/{item['name']}", "PromotDetailFillItem"),
           "layoutElementPreset": ref(f"{base}/Viewport/Content/Items/{item['name']}", "LayoutElement"),
           "scrollbarValueType": 1 if not horizontal else 0}
    if flags:
        lst.update(flags)
    if list_fields:
        lst.update(list_fields)
    children = [obj("Viewport", stretch(), [image([0, 0, 0, 0.01], raycast=True), {"$type": "Mask", "showMaskGraphic": False}],
                    [obj("Content", content_rect, [], content_children)])]
    if scrollbar:
        children.append(obj(bar_name, bar_rect, [
            image([0.2, 0.23, 0.3, 0.8], raycast=True),
            {"$type": "Scrollbar", "handleRect": ref(f"{base}/{bar_name}/Area/Handle", "RectTransform"),
             "direction": "LeftToRight" if horizontal else "BottomToTop",
             "targetGraphic": ref(f"{base}/{bar_name}/Area/Handle", "Image")},
        ], [obj("Area", stretch(), [], [obj("Handle", stretch(), [image([0.96, 0.6, 0.15, 1], raycast=True)])])]))
    return obj(name, r, [view, lst], children)


def pad_vector(pad):
    return [pad.get("left", 0), pad.get("right", 0), pad.get("top", 0), pad.get("bottom", 0)]


def line_group(kind, spacing, pad, align):
    return {"$type": kind, "spacing": spacing, "padding": pad_vector(pad), "childAlignment": align, "childControlWidth": False,
            "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False}


def grid_group(cell, spacing, pad):
    return {"$type": "GridLayoutGroup", "cellSize": list(cell), "spacing": list(spacing), "padding": pad_vector(pad),
            "startCorner": "UpperLeft", "startAxis": "Horizontal", "childAlignment": "UpperCenter"}


def empty_note(name, message, active=True):
    return obj(name, rect((0, 0), (700, 60)), [text(message, 26, GREY, best_min=12)], active=active)


def window_canvas(name, order, view_component, children, comment, root_components=()):
    return {
        "$comment": comment + " Written by src/tools/panelgen/gen_promot_panels.py: edit the generator, not this file.",
        "name": name,
        "rect": {},
        "components": [
            {"$type": "Canvas", "sortingOrder": order},
            {"$type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]},
            *root_components,
            view_component,
        ],
        "children": children,
    }


def header(base, title, close_calls):
    return [
        obj("Band", rect(size=(0, 8), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [image(GOLD)]),
        obj("Title", rect((28, -18), (520, 60), (0, 1), (0, 1), (0, 1)), [text(title, 40, GOLD, "MiddleLeft", 16)]),
        button("Close", f"{base}/Close", rect((-14, -16), (58, 58), (1, 1), (1, 1), (1, 1)), RED, "X", close_calls, 32),
    ]


# ---------------------------------------------------------------------------------------------- windows

def moregames():
    card = "Root/Card"
    win = f"{card}/Windows"
    tabs = []
    for i, (tab, label, x) in enumerate([("TabTop", "TOP PICKS", -128), ("TabAll", "ALL GAMES", 128)]):
        base = f"{card}/Tabs/{tab}"
        tabs.append(obj(tab, rect((x, 0), (240, 64)), [
            image(WHITE, "Sprites/Promot/TabOff", raycast=True),
            {"$type": "EventSounds", "useClickSound": True, "clickSound": [{"soundType": "Menu_Click01"}]},
            {"$type": "Button", "targetGraphic": ref(base, "Image"),
             "onClick": {"calls": [call(ref(base, "PromotMoregameTapButton"), "InvokeClickEvent")]}},
            {"$type": "PromotMoregameTapButton", "stateImage": ref(base, "Image"),
             "onStateSprite": {"$asset": "Sprites/Promot/TabOn"}, "offStateSprite": {"$asset": "Sprites/Promot/TabOff"},
             "stateLable": ref(f"{base}/Label", "Text"), "onStateLableColor": WHITE,
             "offStateLableColor": [0.7, 0.74, 0.82, 1], "owner": ref("", "PromotMoregames")},
        ], [obj("Label", stretch(4), [text(label, 28, WHITE, best_min=14)])]))
    top_base = f"{win}/TopWindow/List"
    top_list = scroll_list("List", top_base, rect(size=(-120, 0), amin=(0, 0), amax=(1, 1)), "PromotScrollList_PromotGames",
                           big_card(f"{top_base}/Viewport/Content/Items/Card"), True,
                           line_group("HorizontalLayoutGroup", 24, {"left": 24, "right": 24, "top": 14, "bottom": 14},
                                      "MiddleLeft"),
                           {"emptyItemFlags": [ref(f"{win}/TopWindow/Empty")]}, scrollbar=True)
    top = obj("TopWindow", rect((0, 0), (1120, 470)), [], [
        top_list,
        empty_note("Empty", "Looking for games..."),
        button("Prev", f"{win}/TopWindow/Prev", rect((4, 0), (54, 90), (0, 0.5), (0, 0.5), (0, 0.5)),
               [0.1, 0.12, 0.18, 0.85], "<", [call(ref(top_base, "PromotScrollList_PromotGames"), "ScrollPageOffset", -1.0)], 36),
        button("Next", f"{win}/TopWindow/Next", rect((-4, 0), (54, 90), (1, 0.5), (1, 0.5), (1, 0.5)),
               [0.1, 0.12, 0.18, 0.85], ">", [call(ref(top_base, "PromotScrollList_PromotGames"), "ScrollPageOffset", 1.0)], 36),
    ])
    all_base = f"{win}/AllWindow/List"
    footer_base = f"{all_base}/Viewport/Content/Footer"
    footer = obj("Footer", rect((0, 0), (0, 80), (0, 0), (1, 0), (0.5, 0)),
                 [{"$type": "LayoutElement", "ignoreLayout": True}], [
        button("More", f"{footer_base}/More", rect((0, 6), (300, 60)), BLUE, "MORE GAMES",
               [call(ref(all_base, "PromotScrollList_UnPromotGames"), "LoadNextPage")], 26),
        obj("Loading", rect((0, 6), (300, 60)), [text("Loading...", 24, GREY)], active=False),
        obj("AllLoaded", rect((0, 6), (500, 60)), [text("That is every game for now.", 22, GREY, best_min=12)],
            active=False),
    ])
    all_list = scroll_list("List", all_base, stretch(), "PromotScrollList_UnPromotGames",
                           row_card(f"{all_base}/Viewport/Content/Items/Row"), False,
                           grid_group((530, 112), (16, 14), {"left": 16, "right": 28, "top": 12, "bottom": 12}),
                           {"emptyItemFlags": [ref(f"{win}/AllWindow/Empty")],
                            "dragToLoadMoreContentFlags": [ref(f"{footer_base}/More")],
                            "loadingMoreContentFlags": [ref(f"{footer_base}/Loading")],
                            "hasLoadAllContentFlags": [ref(f"{footer_base}/AllLoaded")],
                            "additionElements": [ref(footer_base, "LayoutElement")]},
                           footer=footer)
    allw = obj("AllWindow", rect((0, 0), (1120, 470)), [], [all_list, empty_note("Empty", "No more games right now.")])
    markers = [obj("LeftHide", rect((-1140, 0), (10, 10))), obj("Center", rect((0, 0), (10, 10))),
               obj("RightHide", rect((1140, 0), (10, 10)))]
    offer_base = f"{card}/OfferWall"
    offer = obj("OfferWall", rect((-90, -18), (250, 58), (1, 1), (1, 1), (1, 1)), [
        {"$type": "PromotOfferWallButton", "childRootItem": ref(f"{offer_base}/Button"),
         "waitCliamRewardStateItems": [ref(f"{offer_base}/Button/Dot")]},
    ], [button("Button", f"{offer_base}/Button", stretch(), [0.95, 0.66, 0.12, 1], "EARN COINS",
               [call(ref(offer_base, "PromotOfferWallButton"), "ShowOfferWall")], 24) | {"children": [
        obj("Label", stretch(4), [text("EARN COINS", 24, WHITE, best_min=12)]),
        obj("Dot", rect((6, 6), (22, 22), (1, 1), (1, 1), (0.5, 0.5)), [image(RED)], active=False)]}])
    root = obj("Root", stretch(), [], [
        obj("Dim", stretch(), [image([0, 0, 0, 0.72], raycast=True)]),
        obj("Card", rect((0, -4), (1180, 650)), [image(CARD, raycast=True)], [
            *header(card, "MORE GAMES", [call(ref("", "PromotMoregames"), "Close")]),
            offer,
            obj("Tabs", rect((0, -112), (520, 64), (0.5, 1), (0.5, 1), (0.5, 0.5)), [], tabs),
            obj("Windows", rect((0, -32), (1120, 470), (0.5, 0.5), (0.5, 0.5)),
                [image([0, 0, 0, 0.01], raycast=False), {"$type": "Mask", "showMaskGraphic": False}],
                [*markers, top, allw]),
        ]),
    ])
    tap = lambda i, t, w, lst, kind: {"tapIndex": i, "disactiveInHide": True,
                                      "tapButton": ref(f"{card}/Tabs/{t}", "PromotMoregameTapButton"),
                                      "tapWindow": ref(f"{win}/{w}", "RectTransform"),
                                      "scrollList": ref(f"{win}/{w}/List", kind)}
    view = {"$type": "PromotMoregames", "destroyToClose": True, "hideTweenType": "InQuad", "showTweenType": "OutQuad",
            "tweenDuration": 0.35, "leftSideHideTransform": ref(f"{win}/LeftHide", "RectTransform"),
            "centerShowTransform": ref(f"{win}/Center", "RectTransform"),
            "rightSideHideTransform": ref(f"{win}/RightHide", "RectTransform"),
            "taps": [tap(0, "TabTop", "TopWindow", "List", "PromotScrollList_PromotGames"),
                     tap(1, "TabAll", "AllWindow", "List", "PromotScrollList_UnPromotGames")]}
    return window_canvas("PromotMoregames", 860, view, [root],
                         "The tabbed more-games window: the promoted games (TOP PICKS) and every other game of the "
                         "publisher (ALL GAMES, paged), an EARN COINS button for the offer wall.")


def offer_wall():
    card = "Root/Card"
    base = f"{card}/List"
    lst = scroll_list("List", base, rect((0, -40), (960, 430)), "PromotScrollList_PromotGames",
                      row_card(f"{base}/Viewport/Content/Items/Row", w=900, offer=True), False,
                      line_group("VerticalLayoutGroup", 14, {"left": 16, "right": 28, "top": 8, "bottom": 8}, "UpperCenter"),
                      {"isOfferWallRewardItem": True, "cullEmptyOfferWallReward": True,
                       "emptyItemFlags": [ref(f"{card}/Empty")]})
    claim_base = f"{card}/Claim"
    claim = obj("Claim", rect((0, 24), (360, 64), (0.5, 0), (0.5, 0), (0.5, 0)), [
        {"$type": "PromotOfferWallButton", "waitCliamRewardStateItems": [ref(f"{claim_base}/Button")],
         "notWaitClaimRewardStateItems": [ref(f"{claim_base}/Hint")]},
    ], [
        button("Button", f"{claim_base}/Button", stretch(), GREEN, "CLAIM YOUR COINS",
               [call(ref(claim_base, "PromotOfferWallButton"), "TryClaimOfferWallReward")], 28, active=False),
        obj("Hint", rect((0, 0), (900, 60)), [text("Install a game and play it, then come back here for your coins.",
                                                   22, GREY, best_min=12)]),
    ])
    root = obj("Root", stretch(), [], [
        obj("Dim", stretch(), [image([0, 0, 0, 0.72], raycast=True)]),
        obj("Card", rect((0, -4), (1140, 640)), [image(CARD, raycast=True)], [
            *header(card, "EARN COINS", [call(ref("", "PromotOfferWallList"), "Close")]),
            lst, empty_note("Empty", "No offers right now."), claim]),
    ])
    view = {"$type": "PromotOfferWallList", "allowEscapeToClose": True, "destroyToClose": True, "rootItem": ref("Root")}
    return window_canvas("PromotOfferWallList", 870, view, [root],
                         "The offer wall: games that pay coins once installed, and the claim button.",
                         [{"$type": "PromotOfferWallRewardRegister"}])


def more_games_list():
    card = "Root/Card"
    base = f"{card}/List"
    lst = scroll_list("List", base, rect((0, -44), (1160, 540)), "PromotScrollList_PromotGames",
                      tile_card(f"{base}/Viewport/Content/Items/Tile"), False,
                      grid_group((270, 250), (16, 16), {"left": 12, "right": 24, "top": 8, "bottom": 8}))
    root = obj("Root", stretch(), [], [
        obj("Dim", stretch(), [image([0, 0, 0, 0.8], raycast=True)]),
        obj("Card", rect((0, 0), (1220, 680)), [image(CARD, raycast=True)], [
            obj("Band", rect(size=(0, 8), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [image(GOLD)]),
            obj("Heading", rect((28, -16), (760, 56), (0, 1), (0, 1), (0, 1)),
                [text("More games from the makers of", 28, GREY, "MiddleLeft", 14)]),
            obj("GameTitle", rect((-90, -16), (330, 56), (1, 1), (1, 1), (1, 1)),
                [text("", 34, GOLD, "MiddleRight", 14)]),
            button("Close", f"{card}/Close", rect((-14, -14), (58, 58), (1, 1), (1, 1), (1, 1)), RED, "X",
                   [call(ref("", "PromotMoreGamesList"), "CloseGameList")], 32),
            lst]),
    ], active=False)
    # The game stands still while the list is shown (it takes the place of a full-screen ad).
    root["components"].append({"$type": "TimeFreezer", "alwaysFreeze": True, "alwaysUnFreeze": True})
    view = {"$type": "PromotMoreGamesList", "allowEscapeToClose": True, "destroyToClose": True,
            "rootItem": ref("Root"), "timeFreezer": ref("Root", "TimeFreezer"), "canvasOrientation": ref("", "PromotCanvasOrientation"),
            "gameTitles": [ref(f"{card}/GameTitle", "Text")], "requireResourceReady": True,
            "landscapeResourceReadyConfig": [{"gameCount": 4, "resourceTypes": [0]}],
            "portraitResourceReadyConfig": [{"gameCount": 4, "resourceTypes": [0]}]}
    return window_canvas("PromotMoreGamesList", 880, view, [root],
                         "The full-screen list of promoted games shown in place of an interstitial; the list waits "
                         "until four games (or all there are) have their icons.",
                         [{"$type": "PromotCanvasOrientation", "detectCanvasOrientation": True}])


def video_item():
    base = "Card"
    return window_canvas("PromotVideo", 830, {
        "$type": "PromotVideo", "itemRoot": ref("Card"), "detailItem": ref("Card", "PromotDetailFillItem")}, [
        obj("Card", rect((-16, 16), (440, 350), (1, 0), (1, 0), (1, 0)), [
            image(CARD, raycast=True), checker(base),
            detail(base, [(1, "Media/Picture"), (0, "Icon")], {"price": ref("Card/Price", "Text"),
                                                             "freeFlags": [ref("Card/Free")]}, videos=True)], [
            obj("Media", rect((0, -10), (420, 236), (0.5, 1), (0.5, 1), (0.5, 1)), [image([0.03, 0.04, 0.07, 1])],
                [obj("Picture", stretch(), [image(preserveAspect=True)]),
                 obj("Tag", rect((8, -8), (90, 28), (0, 1), (0, 1), (0, 1)), [image([0, 0, 0, 0.6])],
                     [obj("L", stretch(), [text("VIDEO", 18, WHITE)])])]),
            obj("Icon", rect((10, 10), (80, 80), (0, 0), (0, 0), (0, 0)), [image(preserveAspect=True)]),
            obj("Name", rect((100, 56), (150, 40), (0, 0), (0, 0), (0, 0)), [text("", 22, WHITE, "MiddleLeft", 12)]),
            rating(base, (100, 50), (0, 0)),
            obj("Price", rect((100, 56), (1, 1), (0, 0), (0, 0), (0, 0)), [text("", 1, GOLD)], active=False),
            obj("Free", rect((100, 56), (1, 1), (0, 0), (0, 0), (0, 0)), [text("", 1, GREEN)], active=False),
            stores(base, rect((-1000, 0), (10, 10))) | {"active": False},
            *download_buttons(base, rect((-10, 14), (118, 54), (1, 0), (1, 0), (1, 0)), 20),
            obj("Close", rect((-6, -6), (36, 36), (1, 1), (1, 1), (1, 1)), [
                image(RED, raycast=True),
                {"$type": "Button", "targetGraphic": ref("Card/Close", "Image"),
                 "onClick": {"calls": [call(ref("Card"), "SetActive", False)]}}],
                [obj("X", stretch(), [text("X", 22, WHITE)])]),
            *corners(base)])],
        "A house-ad card for a game with a short video; its picture stands in while no video plays.")


def unspecial_item():
    base = "Tile"
    return window_canvas("PromotItem_UnSpecialItem", 830, {
        "$type": "PromotItem_UnSpecialItem", "itemRoot": ref("Tile"), "detailItem": ref("Tile", "PromotDetailFillItem"),
        "resourceTypes": [0, 1]}, [
        obj("Tile", rect((16, 16), (300, 250), (0, 0), (0, 0), (0, 0)), [
            image(CARD, raycast=True), checker(base), detail(base, [(1, "Picture"), (0, "Icon")])], [
            obj("Picture", rect((0, -8), (284, 120), (0.5, 1), (0.5, 1), (0.5, 1)), [image(preserveAspect=True)]),
            obj("Icon", rect((10, 66), (56, 56), (0, 0), (0, 0), (0, 0)), [image(preserveAspect=True)]),
            obj("Name", rect((74, 86), (210, 34), (0, 0), (0, 0), (0, 0)), [text("", 20, WHITE, "MiddleLeft", 11)]),
            rating(base, (74, 84), (0, 0)),
            stores(base, rect((-1000, 0), (10, 10))) | {"active": False},
            *download_buttons(base, rect((0, 10), (260, 44), (0.5, 0), (0.5, 0), (0.5, 0)), 20),
            obj("Close", rect((-4, -4), (32, 32), (1, 1), (1, 1), (1, 1)), [
                image(RED, raycast=True),
                {"$type": "Button", "targetGraphic": ref("Tile/Close", "Image"),
                 "onClick": {"calls": [call(ref("Tile"), "SetActive", False)]}}],
                [obj("X", stretch(), [text("X", 20, WHITE)])]),
            *corners(base)])],
        "A small house-ad tile for a game with an icon and a picture.")


for name, build in [("PromotMoregames", moregames), ("PromotOfferWallList", offer_wall),
                    ("PromotMoreGamesList", more_games_list), ("PromotVideo", video_item),
                    ("PromotItem_UnSpecialItem", unspecial_item)]:
    path = OUT / f"{name}.template.json"
    path.write_text(json.dumps(build(), indent=1) + "\n", encoding="utf-8")
    print(f"wrote {path}")
