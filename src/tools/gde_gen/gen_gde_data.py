#!/usr/bin/env python3
"""Writes assets/resources/gde_data.json, the game's data tables, from the tuning below.

Prices are set in one place so the pricing rules hold by construction: a badge price (`money`, `upDateMoney`)
equals the `coin` of the unlock item that charges it, and a cash pack's `info` is its `coin` as decimal text.
Run from anywhere: python3 src/tools/gde_gen/gen_gde_data.py [output path]; the output is committed.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]

ITEM_TYPES = ["Vehicle", "Wheel", "Board", "Paint", "Scene", "GameMode", "Stunt", "LotteryChance",
              "CashPack", "RemoveAd", "Image", "LotteryEmpty"]
UNLOCK_TYPES = ["Coin", "WatchAd", "CoinAndWatchAd", "Tip"]

SCHEMAS = {
    "UserData": {
        "money": "int", "nowlevel": "int", "nowPipeLevel": "int", "gameOil": "float", "MaxOil": "float",
        "oilAddTime": "float", "emptyTime": "float", "nowcar": "string", "nowScene": "string",
        "nowLoader": "string",
    },
    "Car": {
        "isunlock": "bool", "money": "int", "nowLevel": "int", "upDateMoney": "int", "speed": "float",
        "handl": "float", "speedAdd": "float", "handlAdd": "float", "icon": "string", "toshow": "string",
        "unLockItem": "ref:UnLockItem", "temppaint": "ref:Item", "tempwheel": "ref:Item", "nowpaint": "ref:Item",
        "nowwheel": "ref:Item", "paint_list": "list<ref:Item>", "wheel_list": "list<ref:Item>",
    },
    "Item": {
        "isunlock": "bool", "isTexture": "bool", "money": "int", "resouce": "string", "icon": "string",
        "paintcolor": "color", "unLockItem": "ref:UnLockItem",
    },
    "LevelData": {
        "isunlock": "bool", "hadRewarded": "bool", "isCompleted": "bool", "nowStars": "int", "money": "int",
        "Time": "float", "g1st": "float", "g2st": "float", "g3st": "float", "showName": "string",
        "belongscene": "string", "backupRewardItemKey": "string", "levelRewardItems": "list<ref:UnLockItem>",
    },
    "SceneData": {
        "isunlock": "bool", "money": "int", "itemSkin": "int", "light": "float", "sceneName": "string",
        "viewImage": "string", "skymat": "string", "info": "string", "sceneShowName": "string",
        "lightColor": "color", "skyColor": "color", "unLockItem": "ref:UnLockItem",
    },
    "UnLockItem": {
        "goodCount": "int", "coin": "int", "linkedUnlock": "string", "unlockIcon": "string", "info": "string",
        "unlockType": "ref:UnlockType", "itemType": "ref:ItemType",
    },
    "SpecialOffer": {
        "available": "bool", "showDuration": "int", "normalWaitTime": "int", "purchaseWaitTime": "int",
        "icon": "string", "unLockItem": "ref:UnLockItem", "items": "list<ref:UnLockItem>",
    },
    "Lottery": {
        "lotteryListOrder": "int", "repeatbility": "int", "probability": "float", "showName": "string",
        "icon": "string", "backupUnlockItemKey": "string", "info": "string", "unLockItem": "ref:UnLockItem",
    },
    "ItemType": {"TypeName": "string"},
    "UnlockType": {"TypeName": "string"},
}

tables = {name: [] for name in SCHEMAS}


def unlock_item(key, coin, item_type, unlock_type, info, icon, good_count=1, linked=""):
    tables["UnLockItem"].append({
        "key": key, "goodCount": good_count, "coin": coin, "linkedUnlock": linked, "unlockIcon": icon,
        "info": info, "unlockType": unlock_type, "itemType": item_type,
    })
    return key


def cash_pack(amount, unlock_type="WatchAd"):
    # The lottery and the reward pop-ups pay int(info): info is the amount as decimal text.
    return unlock_item(f"cash_{amount}", amount, "CashPack", unlock_type, str(amount), "Icon/Cash/cash",
                       good_count=-1)


# Cash packs, lottery specials and one-off purchases.
CASH = [100, 200, 300, 500, 1000, 2000]
for amount in CASH:
    cash_pack(amount)
unlock_item("removead", 20000, "RemoveAd", "Coin", "Remove Ads", "Icon/removead")
unlock_item("lottery_chance", 0, "LotteryChance", "WatchAd", "Spin again", "Icon/Lottery/chance", -1)
unlock_item("lottery_empty", 0, "LotteryEmpty", "Tip", "No prize", "Icon/Lottery/empty", -1)
unlock_item("image_sticker1", 0, "Image", "Tip", "Sticker", "Icon/Image/sticker1", -1)
unlock_item("mode_crane", 1500, "GameMode", "CoinAndWatchAd", "Crane mode", "Icon/Mode/crane")
unlock_item("mode_truck", 2500, "GameMode", "CoinAndWatchAd", "Truck mode", "Icon/Mode/truck")
# The price of one upgrade level (the garage's upgrade panel) and of skipping to the destination.
UPGRADE_PRICE = 500
unlock_item("carupgrade", UPGRADE_PRICE, "Vehicle", "Coin", "Upgrade", "Icon/upgrade", -1)
unlock_item("skiplevel", 300, "GameMode", "CoinAndWatchAd", "Skip level", "Icon/skip", -1)

# Vehicles, each with its paints and wheels: (key, price, top speed in km/h, steering lock in degrees); every
# upgrade level adds speedAdd km/h and handlAdd degrees.
PAINTS = [("red", "#D62A2AFF", 0), ("blue", "#2A5BD6FF", 200), ("yellow", "#E8C61EFF", 400)]
WHEELS = [("standard", 0), ("sport", 300)]
CARS = [("car1", 0, 60.0, 30.0), ("car2", 3000, 75.0, 34.0), ("car3", 8000, 90.0, 38.0)]
# Each car comes in the colour of its thumbnail (Icon/Car/<key>): that paint is its first and free one, the
# others follow at the paint prices in their usual order.
OWN_PAINT = {"car1": "red", "car2": "blue", "car3": "yellow"}
# The names the garage, the prize wheel and the level rewards show.
CAR_NAMES = {"car1": "Compact", "car2": "Saloon", "car3": "Coupe"}


def paints_of(car_key):
    own = [p for p in PAINTS if p[0] == OWN_PAINT[car_key]]
    rest = [p for p in PAINTS if p[0] != OWN_PAINT[car_key]]
    costs = [cost for _, _, cost in PAINTS]
    return [(name, colour, cost) for (name, colour, _), cost in zip(own + rest, costs)]


for car_key, price, speed, handl in CARS:
    unlock_item(f"unlock_{car_key}", price, "Vehicle", "CoinAndWatchAd", CAR_NAMES[car_key], f"Icon/Car/{car_key}")
    paint_keys, wheel_keys = [], []
    for name, color, cost in paints_of(car_key):
        key = f"{car_key}_paint_{name}"
        unlock = unlock_item(f"unlock_{key}", cost, "Paint", "CoinAndWatchAd", name.capitalize(),
                             f"Icon/Paint/{name}")
        tables["Item"].append({
            "key": key, "isunlock": cost == 0, "isTexture": False, "money": cost, "resouce": f"Paint/{name}",
            "icon": f"Icon/Paint/{name}", "paintcolor": color, "unLockItem": unlock,
        })
        paint_keys.append(key)
    for name, cost in WHEELS:
        key = f"{car_key}_wheel_{name}"
        unlock = unlock_item(f"unlock_{key}", cost, "Wheel", "CoinAndWatchAd", name.capitalize() + " wheels",
                             f"Icon/Wheel/{name}")
        tables["Item"].append({
            "key": key, "isunlock": cost == 0, "isTexture": True, "money": cost, "resouce": f"Wheel/{name}",
            "icon": f"Icon/Wheel/{name}", "paintcolor": "#FFFFFFFF", "unLockItem": unlock,
        })
        wheel_keys.append(key)
    tables["Car"].append({
        "key": car_key, "isunlock": price == 0, "money": price, "nowLevel": 0, "upDateMoney": UPGRADE_PRICE,
        "speed": speed, "handl": handl, "speedAdd": 3.0, "handlAdd": 1.0, "icon": f"Icon/Car/{car_key}",
        "toshow": car_key, "unLockItem": f"unlock_{car_key}", "temppaint": paint_keys[0], "tempwheel": wheel_keys[0],
        "nowpaint": paint_keys[0], "nowwheel": wheel_keys[0], "paint_list": paint_keys, "wheel_list": wheel_keys,
    })

# The unlock-all offers: every vehicle at once (the garage) and every level at once (the level list), a little
# cheaper than buying them one by one.
unlock_item("unlock_allcars", 9000, "Vehicle", "Coin", "All cars", "Icon/Car/car3")
unlock_item("unlock_alllevels", 2500, "GameMode", "Coin", "All levels", "Icon/Cash/cash")

# Cities: the park city (free) and the harbour town (bought or unlocked by a video). `skyColor` is the ambient
# colour of the city, `skymat` its sky material (colour and "_Exposure"), `light`/`lightColor` its sun, `itemSkin` the
# variant of its scenery sets (Skin/<type>).
unlock_item("unlock_scene1", 0, "Scene", "Coin", "Park City", "Icon/MapView/scene1")
unlock_item("unlock_scene2", 5000, "Scene", "CoinAndWatchAd", "Harbour Bay", "Icon/MapView/scene2")
tables["SceneData"] += [
    {"key": "scene1", "isunlock": True, "money": 0, "itemSkin": 0, "light": 1.0, "sceneName": "scene1",
     "viewImage": "MapView/scene1", "skymat": "Sky/Day", "info": "Wide avenues, a park and a car park by the lawns.",
     "sceneShowName": "Park City", "lightColor": [1.0, 0.97, 0.9, 1.0], "skyColor": "#6B6B73FF",
     "unLockItem": "unlock_scene1"},
    {"key": "scene2", "isunlock": False, "money": 5000, "itemSkin": 1, "light": 0.9, "sceneName": "scene2",
     "viewImage": "MapView/scene2", "skymat": "Sky/Dusk", "info": "A harbour town at dusk: the quay, the pier and narrow streets.",
     "sceneShowName": "Harbour Bay", "lightColor": [1.0, 0.8, 0.62, 1.0], "skyColor": "#7A6660FF",
     "unLockItem": "unlock_scene2"},
]

# Parking levels: star limits in seconds (one star within g1st, three within g3st), money per new star.
LEVELS = {
    # The scene1 series grows harder (see src/tools/level_gen/gen_levels.py); three stars ask for brisk, clean
    # driving, one star for finishing without dawdling.
    "scene1": ("level", [(90, 60, 40, 50), (70, 50, 30, 60), (75, 50, 32, 70), (75, 50, 32, 70),
                         (65, 45, 28, 80), (50, 35, 20, 80), (70, 48, 30, 90), (65, 45, 27, 90),
                         (70, 48, 30, 100), (95, 65, 42, 100), (75, 52, 34, 110), (120, 80, 55, 120),
                         (75, 50, 32, 150), (90, 60, 40, 160), (80, 55, 35, 120)]),
    # The harbour town's series (the same level kinds on its own streets): three stars at 1.6 times the scripted
    # driver's time plus 8 s, two at 1.45 times that, one at 2.1 times.
    "scene2": ("scene2level", [(57, 39, 27, 80),
                               (69, 48, 33, 80),
                               (74, 51, 35, 90),
                               (74, 51, 35, 90),
                               (80, 55, 38, 100),
                               (44, 30, 21, 100),
                               (67, 46, 32, 110),
                               (57, 39, 27, 110),
                               (99, 68, 47, 120),
                               (76, 52, 36, 120),
                               (160, 110, 76, 130),
                               (86, 59, 41, 130),
                               # the ship levels: the car to the quay, then the ship into its berth
                               (187, 129, 89, 150),
                               (249, 172, 119, 160)]),
}
LEVEL_REWARDS = {("scene1", 2): ["cash_300"], ("scene1", 5): ["cash_200", "cash_300"],
                 ("scene1", 9): ["unlock_car2"], ("scene1", 12): ["cash_500", "cash_1000"]}
for scene, (prefix, levels) in LEVELS.items():
    for n, (g1, g2, g3, money) in enumerate(levels, start=1):
        # Level rewards hold only cash packs and vehicles: the reward grant hands out nothing else.
        reward = LEVEL_REWARDS.get((scene, n), [])
        tables["LevelData"].append({
            "key": f"{prefix}{n}", "isunlock": n == 1, "hadRewarded": False,
            "isCompleted": False, "nowStars": 0, "money": money, "Time": float(g1), "g1st": float(g1),
            "g2st": float(g2), "g3st": float(g3), "showName": f"Level {n}", "belongscene": scene,
            "backupRewardItemKey": "cash_200" if reward else "", "levelRewardItems": reward,
        })

# Pipe levels of the crane mode (src/tools/pipe_gen/gen_pipe_levels.py), on scene1's pipe site: star limits grow with
# the task slots (each a lift, a carry and a drop), money per new star.
PIPE_LEVELS = [(90, 60, 35, 60), (150, 95, 65, 70), (130, 85, 58, 70), (190, 125, 85, 80), (210, 140, 92, 80),
               (230, 150, 100, 90), (200, 130, 88, 100), (290, 190, 125, 110), (330, 220, 145, 120),
               (310, 205, 137, 130)]
for n, (g1, g2, g3, money) in enumerate(PIPE_LEVELS, start=1):
    tables["LevelData"].append({
        "key": f"pipelevel{n}", "isunlock": n == 1, "hadRewarded": False, "isCompleted": False, "nowStars": 0,
        "money": money, "Time": float(g1), "g1st": float(g1), "g2st": float(g2), "g3st": float(g3),
        "showName": f"Pipe {n}", "belongscene": "scene1", "backupRewardItemKey": "", "levelRewardItems": [],
    })

# Timed offers: each is unlocked by watching a video and holds cash packs or a vehicle.
OFFERS = [(["cash_500"], 60), (["cash_1000"], 90), (["unlock_car2"], 120), (["cash_300", "cash_500"], 60),
          (["unlock_car3", "cash_1000"], 180), (["cash_2000"], 120)]
for n, (items, duration) in enumerate(OFFERS, start=1):
    tables["SpecialOffer"].append({
        "key": f"offer{n}", "available": True, "showDuration": duration, "normalWaitTime": 1800,
        "purchaseWaitTime": 3600, "icon": f"Icon/Offer/offer{n}", "unLockItem": items[0], "items": items,
    })

# Prize wheel: twelve slots in wheel order, (prize unlock item, weight, replacement prize). The first spin
# (no prize won yet) always stops on the 500 cash slot; every other spin draws by the weights. A one-off prize
# (a paint, a wheel, a car) turns into its replacement once owned; "removead" has none, so once the ads are gone
# its slot shows as unavailable and is never drawn again.
FIRST_PRIZE_SLOT = 6
PRIZES = [("cash_100", 20, ""), ("lottery_empty", 14, ""), ("cash_200", 16, ""),
          ("unlock_car1_paint_yellow", 4, "cash_200"), ("cash_300", 12, ""), ("lottery_chance", 8, ""),
          ("cash_500", 8, ""), ("removead", 1, ""), ("cash_1000", 4, ""), ("unlock_car1_wheel_sport", 4, "cash_300"),
          ("cash_2000", 2, ""), ("unlock_car2", 1, "cash_1000")]
unlock_info = {row["key"]: row for row in tables["UnLockItem"]}
for n, (prize, weight, backup) in enumerate(PRIZES, start=1):
    item = unlock_info[prize]
    tables["Lottery"].append({
        "key": f"lottery{n}", "lotteryListOrder": n - 1, "repeatbility": 0 if n == FIRST_PRIZE_SLOT + 1 else -1,
        "probability": float(weight), "showName": item["info"], "icon": item["unlockIcon"],
        "backupUnlockItemKey": backup, "info": item["info"], "unLockItem": prize,
    })

tables["ItemType"] = [{"key": k, "TypeName": k} for k in ITEM_TYPES]
tables["UnlockType"] = [{"key": k, "TypeName": k} for k in UNLOCK_TYPES]
tables["UserData"] = [{
    "key": "UserData", "money": 1000, "nowlevel": 1, "nowPipeLevel": 1, "gameOil": 100.0, "MaxOil": 100.0,
    "oilAddTime": 600.0, "emptyTime": 300.0, "nowcar": "car1", "nowScene": "scene1", "nowLoader": "car1",
}]

doc = {"tables": {name: {"schema": SCHEMAS[name], "rows": tables[name]} for name in SCHEMAS}}
out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "resources" / "gde_data.json"
out.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
print(f"wrote {out}")
