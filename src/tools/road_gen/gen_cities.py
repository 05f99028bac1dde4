#!/usr/bin/env python3
"""Writes the second city and the looks both cities share.

- assets/scenes/scene2.scene.json, the harbour town "scene2": a sandy ground with its collider, the harbour basin in
  the south (the water area "scene2/Harbour/HarbourWater" on the layer Water with a trigger named so, a quay wall,
  a pier, the berth "scene2/Harbour/Berth" where a ship moors and the fence round the water), the quay road along the water, two streets up
  the hill and the high street across them (road strips along splines), a car park by the quay, warehouses, houses
  in brick, white and teal, trees, the out-of-bounds walls, and its road graph and NPC traffic
  (src/tools/road_gen/gen_city_lanes.py scene2, then parksim-author traffic.prepare and traffic.spawnPoints) and map
  picture (parksim-author city.map); scene1's road graph, NPC
  spawn points and map picture are made again the same way.
- The environment objects of both cities (replaced on every run): "Environment" with the city's SceneChanger, its
  two snow objects and the harbour ambience, and "Trees": ItemSkin placeholders (a plain default tree each) that
  the garage turns into the city's scenery variant.
- The sky materials Sky/Day and Sky/Dusk, the scenery set Skin/Tree with its four variants (Props/Trees/*), the
  harbour's materials (Materials/Harbour/*) and the snow material.

Run: python3 src/tools/road_gen/gen_cities.py [path to parksim-author] (default build/default/src/parksim-author).
The output is committed.
"""
import json
import pathlib
import random
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_city_lanes  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[3]
RES = ROOT / "assets/resources"
SCENES = ROOT / "assets/scenes"


def write_json(path, data, indent=1):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=indent, ensure_ascii=False) + "\n", encoding="utf-8")


def asset(path):
    return {"$asset": path}


def mat(path):
    return asset("Materials/" + path)


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["$component"] = component
    return r


def tf(pos=(0, 0, 0), euler=None, scale=None):
    t = {"position": [round(v, 3) for v in pos]}
    if euler:
        t["euler"] = list(euler)
    if scale:
        t["scale"] = [round(v, 3) for v in scale]
    return t


def mesh(name, mesh_name, material, pos, scale, euler=None, collider=False, layer=None):
    comps = [{"type": "MeshFilter", "mesh": mesh_name}, {"type": "MeshRenderer", "material": mat(material)}]
    if collider:
        comps.append({"type": "BoxCollider"})
    o = {"name": name, "transform": tf(pos, euler, scale), "components": comps}
    if layer:
        o["layer"] = layer
    return o


# ---- materials, sky, scenery sets

MATERIALS = {
    "Harbour/Ground": {"shader": "Lit", "color": [0.62, 0.58, 0.42, 1]},
    "Harbour/Road": {"shader": "Lit", "color": [0.27, 0.26, 0.29, 1]},
    "Harbour/Quay": {"shader": "Lit", "color": [0.55, 0.53, 0.5, 1]},
    "Harbour/Pier": {"shader": "Lit", "color": [0.45, 0.32, 0.2, 1]},
    "Harbour/Water": {"shader": "Lit", "color": [0.13, 0.34, 0.52, 1]},
    "Harbour/CarPark": {"shader": "Lit", "color": [0.42, 0.4, 0.44, 1]},
    "Harbour/Line": {"shader": "Lit", "color": [0.95, 0.85, 0.35, 1]},
    "Harbour/Brick": {"shader": "Lit", "color": [0.66, 0.32, 0.25, 1]},
    "Harbour/White": {"shader": "Lit", "color": [0.9, 0.88, 0.82, 1]},
    "Harbour/Teal": {"shader": "Lit", "color": [0.24, 0.55, 0.56, 1]},
    "Harbour/Warehouse": {"shader": "Lit", "color": [0.52, 0.47, 0.4, 1]},
    "Harbour/Roof": {"shader": "Lit", "color": [0.35, 0.2, 0.18, 1]},
    "Scenery/Trunk": {"shader": "Lit", "color": [0.4, 0.27, 0.16, 1]},
    "Scenery/Leaves": {"shader": "Lit", "color": [0.22, 0.52, 0.22, 1]},
    "Scenery/Palm": {"shader": "Lit", "color": [0.35, 0.62, 0.25, 1]},
    "Scenery/Pine": {"shader": "Lit", "color": [0.12, 0.36, 0.22, 1]},
    "Scenery/Autumn": {"shader": "Lit", "color": [0.85, 0.48, 0.15, 1]},
    "Scenery/Placeholder": {"shader": "Lit", "color": [0.3, 0.5, 0.3, 1]},
    "Scenery/Snow": {"shader": "Lit", "color": [0.95, 0.97, 1.0, 1]},
}

# The skies: the clear colour is the colour times "_Exposure" (the normal weather's 1.73 gives the day's blue and the
# dusk's orange; the snow presets darken them).
SKIES = {
    "Sky/Day": {"shader": "Unlit", "color": [0.318, 0.416, 0.52, 1], "floats": {"_Exposure": 1.73}},
    "Sky/Dusk": {"shader": "Unlit", "color": [0.55, 0.39, 0.31, 1], "floats": {"_Exposure": 1.73}},
}

# The scenery set "Tree": variant i is what a placeholder becomes in a city whose itemSkin is i (and what the
# authoring brushes pick with 0..3). (name, crown material, crown mesh, crown scale, trunk height, density)
TREE_VARIANTS = [
    ("Broadleaf", "Scenery/Leaves", "Sphere", (4.5, 4.0, 4.5), 3.0, 1.0),
    ("Palm", "Scenery/Palm", "Sphere", (5.0, 1.4, 5.0), 5.5, 1.0),
    ("Pine", "Scenery/Pine", "Cylinder", (3.0, 4.5, 3.0), 2.0, 0.9),
    ("Autumn", "Scenery/Autumn", "Sphere", (4.2, 3.6, 4.2), 2.8, 0.9),
]


def tree_template(name, crown_mat, crown_mesh, crown_scale, trunk):
    return {
        "$comment": f"A {name.lower()} tree of the scenery set Skin/Tree. Written by src/tools/road_gen/gen_cities.py.",
        "name": name,
        "children": [
            mesh("Trunk", "Cylinder", "Scenery/Trunk", (0, trunk / 2, 0), (0.5, trunk / 2, 0.5)),
            mesh("Crown", crown_mesh, crown_mat, (0, trunk + crown_scale[1] / 2 - 0.3, 0), crown_scale),
        ],
    }


def write_assets():
    for path, m in {**MATERIALS, **SKIES}.items():
        write_json(RES / ((path if path.startswith("Sky/") else "Materials/" + path) + ".material.json"), m)
    members = []
    for name, crown_mat, crown, scale, trunk, density in TREE_VARIANTS:
        write_json(RES / f"Props/Trees/{name}.template.json", tree_template(name, crown_mat, crown, scale, trunk))
        members.append({"skinName": name, "skinList": [asset(f"Props/Trees/{name}")], "density": density})
    write_json(RES / "Skin/Tree.template.json", {
        "$comment": "The scenery set \"Tree\": one variant per city look (the SceneData rows' itemSkin) and per "
                    "authoring brush 0-3. Written by src/tools/road_gen/gen_cities.py.",
        "name": "Tree",
        "components": [{"$type": "ItemSkin", "type": "Tree", "skinList": members}],
    })


# ---- shared environment objects

def snow(name, count, seed, cover):
    rng = random.Random(seed)
    flakes = [mesh(f"Flake{i}", "Sphere", "Scenery/Snow",
                   (rng.uniform(-60, 60), rng.uniform(3, 25), rng.uniform(-60, 60)), (0.35, 0.35, 0.35))
              for i in range(count)]
    if cover:
        flakes.append(mesh("Cover", "Plane", "Scenery/Snow", (0, 0.012, 0), (40, 1, 40)))
    return {"name": name, "active": False, "children": flakes}


def environment(city, harbour):
    comps = [{"type": "SceneChanger", "snow1": ref(f"{city}/Environment/Snow1"),
              "snow2": ref(f"{city}/Environment/Snow2")}]
    children = [snow("Snow1", 40, 11, False), snow("Snow2", 120, 12, True)]
    env = {"$comment": "The city's look from its SceneData row (sky, ambient, sun, scenery variant) and its two snow "
                       "objects for the weather presets.",
           "name": "Environment", "components": comps, "children": children}
    if harbour:
        children.append({"name": "Ambience", "transform": tf((30, 1, -140)),
                         "components": [{"type": "SceneSoundPlay", "soundName": "Water_OceanLoop"}]})
    return env


def placeholder_tree(i, x, z):
    return {"name": "Tree", "transform": tf((x, 0, z), (0, (i * 47) % 360, 0)),
            "components": [{"$type": "ItemSkin", "type": "Tree"}],
            "children": [mesh("Trunk", "Cylinder", "Scenery/Trunk", (0, 1.5, 0), (0.5, 1.5, 0.5)),
                         mesh("Crown", "Sphere", "Scenery/Placeholder", (0, 4.4, 0), (4, 3.6, 4))]}


def trees(points):
    return {"$comment": "Scenery placeholders: each is a plain default tree; in the garage it becomes a tree of the "
                        "city's variant (Skin/Tree).",
            "name": "Trees", "children": [placeholder_tree(i, x, z) for i, (x, z) in enumerate(points)]}


def replace_children(root, *objects):
    names = {o["name"] for o in objects}
    root["children"] = [c for c in root.get("children", []) if c.get("name") not in names] + list(objects)


# ---- scene2

STREETS = gen_city_lanes.STREETS["scene2"]
CAR_PARK = (100, -88, 150, -62)  # x0, z0, x1, z1
PIER = (20, 34, -122, -158)       # x0, x1, z quay, z end
QUAY_Z = -122


def road(name, a, b):
    return {"name": name, "transform": tf((0, 0.02, 0)),
            "components": [{"type": "Spline", "interpolation": "Linear"},
                           {"type": "SplineRoadMaker", "pointDirectionType": "TangentDirection", "roadWidth": 12,
                            "meshColliderFlag": False, "textureUnitSize": [12, 12]},
                           {"type": "MeshFilter"}, {"type": "MeshRenderer", "material": mat("Harbour/Road")}],
            "children": [{"name": f"P{i}", "transform": tf((p[0], 0, p[1])),
                          "components": [{"type": "SplineControlPoint"}]} for i, p in enumerate((a, b))]}


def centre_line(name, a, b):
    cx, cz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    length = abs(b[0] - a[0]) + abs(b[1] - a[1])
    along_x = abs(b[0] - a[0]) > abs(b[1] - a[1])
    scale = (length, 0.01, 0.25) if along_x else (0.25, 0.01, length)
    return mesh(name, "Cube", "Harbour/Line", (cx, 0.025, cz), scale)


def free_of_roads(x, z, hx, hz):
    """True when a box of half sizes hx, hz at (x, z) keeps 12 m off every road edge, the car park and the quay."""
    for street in STREETS:
        for a, b in zip(street, street[1:]):
            x0, x1 = sorted((a[0], b[0]))
            z0, z1 = sorted((a[1], b[1]))
            if x - hx < x1 + 18 and x + hx > x0 - 18 and z - hz < z1 + 18 and z + hz > z0 - 18:
                return False
    cx0, cz0, cx1, cz1 = CAR_PARK
    if x - hx < cx1 + 6 and x + hx > cx0 - 6 and z - hz < cz1 + 6 and z + hz > cz0 - 6:
        return False
    return z - hz > QUAY_Z + 2 and abs(x) + hx < 176 and abs(z) + hz < 176


def buildings():
    rng = random.Random(2)
    out = []
    palette = ["Harbour/Brick", "Harbour/White", "Harbour/Teal", "Harbour/Brick", "Harbour/White"]
    for gx in range(-165, 170, 22):
        for gz in range(-80, 172, 22):
            w, d = rng.choice([10, 12, 14]), rng.choice([10, 12, 14])
            if not free_of_roads(gx, gz, w / 2, d / 2) or rng.random() < 0.12:
                continue
            h = rng.choice([6, 8, 9, 11, 14]) if gz < 60 else rng.choice([5, 6, 7, 9])
            colour = palette[(len(out) * 7 + gx // 22) % len(palette)]
            name = f"House{len(out):02d}"
            out.append({"name": name, "layer": "Building", "transform": tf((gx, h / 2, gz), scale=(w, h, d)),
                        "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                       {"type": "MeshRenderer", "material": mat(colour)}, {"type": "BoxCollider"}]})
    # warehouses on the quay between the water and the quay road, the pier's approach kept free
    for i, (x0, x1) in enumerate([(-168, -128), (-118, -78), (-44, 6), (48, 84), (112, 168)]):
        cx, w = (x0 + x1) / 2, x1 - x0
        out.append({"name": f"Warehouse{i}", "layer": "Building", "transform": tf((cx, 3.5, -115), scale=(w, 7, 9)),
                    "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                   {"type": "MeshRenderer", "material": mat("Harbour/Warehouse")},
                                   {"type": "BoxCollider"}]})
    return out


def harbour():
    water_z0, water_z1 = -180, QUAY_Z
    wz, wd = (water_z0 + water_z1) / 2, water_z1 - water_z0
    px0, px1, pz0, pz1 = PIER
    pier_len = pz0 - pz1
    return {
        "$comment": "The harbour: the water area (a trigger named HarbourWater on the layer Water), the quay wall "
                    "that keeps cars on land, the pier, the berth where a ship moors (its pose: bow to the "
                    "north, alongside the pier's east side) and the fence round the water.",
        "name": "Harbour",
        "children": [
            {"name": "HarbourWater", "layer": "Water", "transform": tf((0, 0, wz)),
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [360, 6, wd], "center": [0, -2.5, 0]}],
             "children": [mesh("Surface", "Plane", "Harbour/Water", (0, 0.03, 0), (36, 1, wd / 10))]},
            mesh("QuayWall", "Cube", "Harbour/Quay", (0, 0.6, QUAY_Z + 0.75), (360, 1.2, 1.5), collider=True,
                 layer="Building"),
            mesh("Pier", "Cube", "Harbour/Pier", ((px0 + px1) / 2, 0.15, pz0 - pier_len / 2),
                 (px1 - px0, 0.3, pier_len), collider=True),
            mesh("PierLamp", "Cylinder", "Harbour/White", (px1 - 1, 2.5, pz1 + 2), (0.4, 2.5, 0.4)),
            {"name": "Berth", "transform": tf((px1 + 9, 0, pz0 - pier_len / 2), (0, 0, 0))},
            # the fence that keeps a ship inside the water (the quay wall closes the north side); the level
            # switches it off while a crane is worked
            {"name": "Fence", "children": [
                {"name": n, "layer": "Ignore Raycast", "transform": tf(p),
                 "components": [{"type": "BoxCollider", "size": list(sz)},
                                {"type": "CityWaterSroundCollider",
                                 "targetMeshCollider": ref(f"scene2/Harbour/Fence/{n}", "BoxCollider")}]}
                for n, p, sz in (("FenceSouth", (0, 0, water_z0 - 1), (364, 4, 2)),
                                 ("FenceWest", (-181, 0, wz), (2, 4, wd)),
                                 ("FenceEast", (181, 0, wz), (2, 4, wd)))]},
        ],
    }


def bounds():
    walls = [("OutSideNorth", (0, 5, 186), (380, 20, 4)), ("OutSideSouth", (0, 5, -186), (380, 20, 4)),
             ("OutSideEast", (186, 5, 0), (4, 20, 380)), ("OutSideWest", (-186, 5, 0), (4, 20, 380))]
    return {"name": "Bounds", "children": [
        {"name": n, "layer": "Ignore Raycast", "transform": tf(p),
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(s)}, {"type": "OutSideTriger"}]}
        for n, p, s in walls]}


def scene2_trees():
    pts = []
    for z in range(-70, 50, 24):
        pts += [(-74, z), (-46, z + 12), (76, z), (104, z + 12)]
    for x in range(-150, 160, 30):
        if abs(x + 60) > 16 and abs(x - 90) > 16:
            pts += [(x, 74), (x + 12, 46)]
    return pts


def scene2():
    roads, lines = [], []
    for i, street in enumerate(STREETS):
        a, b = street[0], street[-1]
        name = ["QuayRoad", "ChurchStreet", "MillStreet", "HighStreet"][i]
        roads.append(road(name, a, b))
        lines.append(centre_line(name + "CentreLine", a, b))
    cx0, cz0, cx1, cz1 = CAR_PARK
    car_park = {"name": "CarPark", "transform": tf((0, 0.018, 0)),
                "components": [{"type": "Spline", "interpolation": "Linear", "closed": True},
                               {"type": "SplinePlaneMaker", "meshColliderFlag": False, "textureUnitSize": [4, 4]},
                               {"type": "MeshFilter"}, {"type": "MeshRenderer", "material": mat("Harbour/CarPark")}],
                "children": [{"name": f"P{i}", "transform": tf((x, 0, z)),
                              "components": [{"type": "SplineControlPoint"}]}
                             for i, (x, z) in enumerate([(cx0, cz0), (cx0, cz1), (cx1, cz1), (cx1, cz0)])]}
    root = {
        "name": "scene2",
        "components": [{"type": "SceneItem", "sceneName": "scene2", "directLight": ref("scene2/Directional light")},
                       {"type": "SceneRenderSettings", "skyColor": [0.95, 0.67, 0.54, 1],
                        "ambientLight": [0.48, 0.4, 0.38, 1]}],
        "children": [
            {"name": "Directional light", "transform": {"euler": [28, 60, 0]},
             "components": [{"$type": "Light", "type": "Directional", "color": [1, 0.8, 0.62, 1], "intensity": 0.9}]},
            # the ground's collider ends at the quay: a ship's hull reaches below the waterline
            {"name": "Ground", "layer": "Ground",
             "components": [{"type": "BoxCollider", "size": [420, 1, 210 - QUAY_Z],
                             "center": [0, -0.5, (210 + QUAY_Z) / 2]}],
             "children": [mesh("Sand", "Plane", "Harbour/Ground", (0, 0, 0), (42, 1, 42))]},
            {"name": "Roads", "children": roads + lines + [car_park]},
            {"name": "Buildings", "children": buildings()},
            harbour(),
            bounds(),
        ],
    }
    return {"$comment": "The second city, the harbour town: generated by src/tools/road_gen/gen_cities.py (layout, "
                        "harbour, buildings, environment), its road graph by gen_city_lanes.py and parksim-author "
                        "traffic.prepare, its map picture by parksim-author city.map. Everything hangs under the city "
                        "root scene2, which survives scene changes (SceneItem).",
            "objects": [root]}


def add_environment(city, harbour_city, tree_points):
    path = SCENES / f"{city}.scene.json"
    scene = json.loads(path.read_text())
    root = scene["objects"][0]
    replace_children(root, environment(city, harbour_city), trees(tree_points))
    path.write_text(json.dumps(scene, indent=2) + "\n")


def scene1_trees():
    pts = []
    for z in range(-160, 170, 40):
        if all(abs(z - s) > 14 for s in (-100, 0, 100)):
            pts += [(-12, z), (12, z + 20)]
    for x in (-150, -110, -70, 70, 110, 150):
        pts += [(x, -86), (x, 86)]
    return pts


def run(author, *args):
    subprocess.run([str(author), *map(str, args)], check=True, cwd=ROOT)


def main():
    author = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/default/src/parksim-author"
    write_assets()
    write_json(SCENES / "scene2.scene.json", scene2(), indent=2)
    add_environment("scene2", True, scene2_trees())
    gen_city_lanes.main("scene2")
    run(author, "assets/scenes/scene2.scene.json", "traffic.prepare", "--object", "scene2/Traffic")
    run(author, "assets/scenes/scene2.scene.json", "traffic.spawnPoints", "--object", "scene2/Traffic")
    run(sys.executable, ROOT / "src/tools/city_gen/gen_scene2_dressing.py")
    # The map pictures at one pixel a metre (the minimap shows them at their native size).
    run(author, "assets/scenes/scene2.scene.json", "city.map", "--object", "scene2",
        "--image", "assets/resources/Sprites/Maps/scene2.png", "--size", 380)
    add_environment("scene1", False, scene1_trees())
    gen_city_lanes.main("scene1")
    run(author, "assets/scenes/scene1.scene.json", "traffic.prepare", "--object", "scene1/Traffic")
    # NPC traffic's spawn points (after the preparation: it also drops the turn links into forbidden lanes).
    run(author, "assets/scenes/scene1.scene.json", "traffic.spawnPoints", "--object", "scene1/Traffic")
    run(author, "assets/scenes/scene1.scene.json", "city.map", "--object", "scene1",
        "--image", "assets/resources/Sprites/Maps/scene1.png", "--size", 400)


if __name__ == "__main__":
    main()
