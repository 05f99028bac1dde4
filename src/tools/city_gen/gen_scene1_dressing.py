#!/usr/bin/env python3
"""Dresses the city scene1 (assets/scenes/scene1.scene.json) like a city, in few draw calls:

  Models/City/scene1_dressing.gltf + .bin   one mesh per city block: its buildings (facades in several colours,
                                            a row of windows per floor, a parapet, roof boxes on the tall ones);
                                            one mesh per stretch between streets: the pavements behind the kerbs
                                            with their trees, lamp posts, benches and bins
  Textures/City/scene1_palette.png          the colours, one small cell each (every vertex samples a cell centre)
  Materials/City/scene1_palette.material.json
and in the scene the object scene1/Dressing (a MeshFilter and MeshRenderer per mesh). The buildings keep their
objects and colliders under scene1/Buildings (their boxes are where the block meshes put them); only their own
box looks are dropped. The road layers get heights a centimetre apart (avenue, streets, centre lines) so where
they cross no two surfaces share a depth.

Nothing stands on a road or in a level's way: pavements lie behind the kerbs, and no tree, lamp or bench comes
within 5 m of a point any level template names (its car, check points, bays, obstacles, bus stop).

    python3 src/tools/city_gen/gen_scene1_dressing.py [--picture]
With --picture it also renders the developer scene CityView (the dressed city under a camera) with parksim-dev
into Sprites/Cover/city.png, the title screen's background, and into Icon/MapView/scene1.png, the city screen's
picture of the city. The output is reproducible byte for byte.
"""
import glob
import json
import math
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "src/tools/modelgen"))
import bodies  # noqa: E402
import modelgen  # noqa: E402

SCENE = ROOT / "assets/scenes/scene1.scene.json"
RES = ROOT / "assets/resources"
MODEL = "Models/City/scene1_dressing"
TEXTURE = "Textures/City/scene1_palette"
MATERIAL = "Materials/City/scene1_palette"
STREETS_Z = (-100, 0, 100)
PAVEMENT_W = 3.9      # behind the kerb (and under it, to the road's edge)
PAVEMENT_Y = 0.12
KEEP_CLEAR = 5.0      # from every point a level names
CHUNK = 100.0         # the longest stretch of pavement in one mesh
ROAD_HEIGHTS = {"Avenue": 0.02, "AvenueCentreLine": 0.025, "ParkingLot": 0.012}  # streets 0.03, their lines 0.04

# The palette: 8 x 8 cells of 4 x 4 pixels.
PALETTE = {
    "pavement": (158, 156, 150), "pavement_edge": (128, 127, 122), "glass": (46, 66, 92), "glass_lit": (92, 116, 140),
    "frame": (228, 226, 220), "roof": (78, 78, 82), "trunk": (102, 72, 46), "leaf": (64, 128, 56),
    "leaf_dark": (46, 102, 52), "metal": (52, 56, 62), "lamp": (255, 244, 204), "wood": (140, 98, 52),
    "bin": (38, 90, 64), "door": (70, 52, 40),
    "sand": (216, 194, 152), "clay": (184, 108, 82), "white": (224, 222, 214), "slate": (140, 158, 178),
    "yellow": (230, 208, 140), "brick": (158, 76, 62), "teal": (102, 154, 148), "concrete": (178, 178, 172),
    # the harbour town's (src/tools/city_gen/gen_scene2_dressing.py)
    "tile": (150, 70, 56), "slate_roof": (84, 90, 100), "shed": (150, 140, 122), "shed_rib": (124, 116, 102),
    "shutter": (112, 118, 124), "box_red": (168, 58, 46), "box_blue": (46, 88, 146), "box_green": (58, 122, 82),
    "box_orange": (214, 122, 46), "crane": (222, 168, 40), "quay": (150, 148, 140), "quay_edge": (214, 190, 60),
    "bollard": (36, 38, 42), "rope": (196, 180, 140),
}
FACADES = ["sand", "clay", "white", "slate", "yellow", "brick", "teal", "concrete"]
CELLS = 8


def cell_uv(name):
    i = list(PALETTE).index(name)
    cx, cy = i % CELLS, i // CELLS
    return ((cx + 0.5) / CELLS, 1.0 - (cy + 0.5) / CELLS)


def write_palette(path):
    size = CELLS * 4
    names = list(PALETTE)

    def pixel(x, y):
        i = (y // 4) * CELLS + x // 4
        return PALETTE[names[i]] + (255,) if i < len(names) else (255, 0, 255, 255)

    modelgen.png(path, size, size, pixel)


def formatted(v, ind=0, prefix_len=0):
    """JSON as the scene tools write it: a value on one line where it fits in 120 columns, else one item a line."""
    c = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if not isinstance(v, (dict, list)) or not v or ind * 2 + prefix_len + len(c) <= 121:
        return c
    pad = "  " * (ind + 1)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + formatted(x, ind + 1, len(key) + 1))
        return "{\n" + ",\n".join(items) + "\n" + "  " * ind + "}"
    return "[\n" + ",\n".join(pad + formatted(x, ind + 1, 1) for x in v) + "\n" + "  " * ind + "]"


class Mesh(modelgen.MeshData):
    """MeshData whose new vertices take one palette colour."""

    def paint(self, start, colour):
        uv = cell_uv(colour)
        for i in range(start, len(self.pos)):
            self.uv[i] = uv


def quad(m, colour, a, b, c, d, n):
    """A flat four-cornered face toward n (its corners in order round it, either way)."""
    start = len(m.pos)
    f = modelgen.cross(modelgen.sub(b, a), modelgen.sub(c, a))
    if sum(x * y for x, y in zip(f, n)) < 0:
        b, d = d, b
    m.quad(a, b, c, d)
    m.paint(start, colour)


def rbox(m, colour, centre, size, radius, k=1):
    """A box with bevelled (k = 1) or rounded edges."""
    start = len(m.pos)
    bodies.rbox(m, centre, size, radius, k)
    m.paint(start, colour)


def box(m, colour, centre, size):
    start = len(m.pos)
    m.box(centre, size)
    m.paint(start, colour)


# ---------------------------------------------------------------------------------------------------------
def building(m, index, cx, cz, width, height, depth, colour=None, parapet=True):
    """A box building with a window row per floor on every side, a parapet and (when tall) roof boxes."""
    colour = colour or FACADES[(index * 5 + int(height)) % len(FACADES)]
    hx, hz = width / 2, depth / 2
    x0, x1, z0, z1 = cx - hx, cx + hx, cz - hz, cz + hz
    sides = [((x0, z1), (x1, z1), (0, 0, 1)), ((x1, z0), (x0, z0), (0, 0, -1)),
             ((x0, z0), (x0, z1), (-1, 0, 0)), ((x1, z1), (x1, z0), (1, 0, 0))]
    for (ax, az), (bx, bz), n in sides:
        quad(m, colour, (ax, 0, az), (ax, height, az), (bx, height, bz), (bx, 0, bz), n)
    quad(m, "roof", (x0, height, z0), (x0, height, z1), (x1, height, z1), (x1, height, z0), (0, 1, 0))
    # parapet: a low rim round the roof's edge
    t = 0.35
    for centre, size in [] if not parapet else (((cx, height + 0.3, z1 - t / 2), (width, 0.6, t)), ((cx, height + 0.3, z0 + t / 2), (width, 0.6, t)),
                         ((x0 + t / 2, height + 0.3, cz), (t, 0.6, depth - 2 * t)),
                         ((x1 - t / 2, height + 0.3, cz), (t, 0.6, depth - 2 * t))):
        box(m, "frame", centre, size)
    if height >= 20:
        box(m, "concrete", (cx + width * 0.15, height + 1.2, cz - depth * 0.1), (width * 0.3, 2.4, depth * 0.25))
        box(m, "metal", (cx - width * 0.2, height + 0.8, cz + depth * 0.2), (2.2, 1.6, 2.2))
    # windows: a floor every 3.2 m from 1.4 m up, glass 3 cm out of the wall; low houses have single windows
    # (1.4 x 1.6 m, every 3 m), taller blocks a glass band 1.7 m high round each floor
    floors = max(1, int((height - 1.4) // 3.2))
    ribbons = height > 12
    for (ax, az), (bx, bz), n in sides:
        length = math.hypot(bx - ax, bz - az)
        count = max(1, int((length - 1.0) // 3.0))
        pad = (length - count * 3.0) / 2
        ux, uz = (bx - ax) / length, (bz - az) / length
        ox, oz = n[0] * 0.03, n[2] * 0.03
        for f in range(floors):
            y0 = 1.4 + f * 3.2
            p = lambda a, y: (ax + ux * a + ox, y, az + uz * a + oz)
            if ribbons and f > 0:
                quad(m, "glass_lit" if (f + index) % 4 == 0 else "glass", p(0.6, y0), p(0.6, y0 + 1.7),
                     p(length - 0.6, y0 + 1.7), p(length - 0.6, y0), n)
                continue
            for i in range(count):
                s = pad + 1.5 + i * 3.0
                if f == 0 and i == count // 2:
                    a0, a1, y1, col = s - 0.8, s + 0.8, 2.6, "door"   # the entrance on the ground floor
                    y0d = 0.0
                else:
                    a0, a1, y1, col = s - 0.7, s + 0.7, y0 + 1.6, ("glass_lit" if (i * 7 + f * 3 + index) % 5 == 0 else "glass")
                    y0d = y0
                quad(m, col, p(a0, y0d), p(a0, y1), p(a1, y1), p(a1, y0d), n)


def tree(m, x, z, k):
    box(m, "trunk", (x, PAVEMENT_Y + 1.3, z), (0.26, 2.6, 0.26))
    leaf = "leaf" if k % 2 else "leaf_dark"
    rbox(m, leaf, (x, PAVEMENT_Y + 3.4, z), (2.8, 2.2, 2.8), 0.9)
    rbox(m, "leaf_dark" if k % 2 else "leaf", (x + 0.2, PAVEMENT_Y + 4.6, z - 0.1), (1.9, 1.6, 1.9), 0.6)


def lamp_post(m, x, z, dx, dz):
    """A post 6 m tall at the kerb, its arm and lamp reaching over the road (toward dx, dz)."""
    box(m, "metal", (x, PAVEMENT_Y + 3.0, z), (0.16, 6.0, 0.16))
    rbox(m, "metal", (x + dx * 0.7, PAVEMENT_Y + 5.95, z + dz * 0.7),
         (0.1 + abs(dx) * 1.4, 0.1, 0.1 + abs(dz) * 1.4), 0.03)
    rbox(m, "lamp", (x + dx * 1.35, PAVEMENT_Y + 5.82, z + dz * 1.35),
         (0.3 + abs(dx) * 0.3, 0.12, 0.3 + abs(dz) * 0.3), 0.04)


def bench(m, x, z, along_x):
    sx, sz = (1.6, 0.45) if along_x else (0.45, 1.6)
    rbox(m, "wood", (x, PAVEMENT_Y + 0.45, z), (sx, 0.07, sz), 0.02)
    for s in (-0.65, 0.65):
        lx, lz = (x + s, z) if along_x else (x, z + s)
        box(m, "metal", (lx, PAVEMENT_Y + 0.22, lz), (0.08, 0.44, 0.4) if along_x else (0.4, 0.44, 0.08))


def bin_(m, x, z):
    rbox(m, "bin", (x, PAVEMENT_Y + 0.45, z), (0.5, 0.9, 0.5), 0.12)


# ---------------------------------------------------------------------------------------------------------
def level_points(pattern="Level/Level*.template.json"):
    """The (x, z) of every position the level templates matching pattern (under assets/resources) name."""
    pts = []

    def walk(o):
        if isinstance(o, dict):
            for k, v in o.items():
                if k == "position" and isinstance(v, list) and len(v) == 3:
                    pts.append((v[0], v[2]))
                walk(v)
        elif isinstance(o, list):
            for x in o:
                walk(x)

    for f in sorted(glob.glob(str(RES / pattern))):
        with open(f) as fh:
            walk(json.load(fh))
    return pts


def clear(pts, x, z):
    return all((x - px) ** 2 + (z - pz) ** 2 >= KEEP_CLEAR ** 2 for px, pz in pts)


def strips(kerbs):
    """The pavement behind each kerb: (x0, z0, x1, z1, outward (dx, dz), along_x)."""
    out = []
    for k in kerbs:
        px, _, pz = k["transform"]["position"]
        a, b = (c["transform"]["position"] for c in k["children"][:2])
        if a[0] == b[0]:  # along z: an avenue kerb, clear of the streets' pavements
            s = 1 if px > 0 else -1
            z0, z1 = pz + min(a[2], b[2]), pz + max(a[2], b[2])
            for sz in STREETS_Z:
                lim = 6.15 + PAVEMENT_W
                if z0 < sz + lim and z0 > sz - lim:
                    z0 = sz + lim
                if z1 > sz - lim and z1 < sz + lim:
                    z1 = sz - lim
            if z1 - z0 < 1:
                continue
            x0, x1 = sorted((px - s * 0.14, px + s * (0.02 + PAVEMENT_W)))
            out.append((x0, z0, x1, z1, (-s, 0), False))
        else:
            s = 1 if k["name"][-2] == "N" else -1  # Kerb<street>N<i> lies north of its street
            x0, x1 = px + min(a[0], b[0]), px + max(a[0], b[0])
            z0, z1 = sorted((pz - s * 0.14, pz + s * (0.02 + PAVEMENT_W)))
            out.append((x0, z0, x1, z1, (0, -s), True))
    return out


def band(z):
    """The stretch between streets a point lies in: 0 south of -100 ... 3 north of +100."""
    return sum(1 for s in STREETS_Z if z > s)


def street_meshes(kerbs, pts):
    """The pavements and what stands on them, one mesh per stretch of at most CHUNK metres (so the camera's
    frustum leaves out what it does not see)."""
    meshes = {}
    pieces = []
    for x0, z0, x1, z1, out, along_x in strips(kerbs):
        length = (x1 - x0) if along_x else (z1 - z0)
        n = max(1, int(math.ceil(length / CHUNK)))
        for i in range(n):
            a, b = i * length / n, (i + 1) * length / n
            if along_x:
                pieces.append((x0 + a, z0, x0 + b, z1, out, along_x))
            else:
                pieces.append((x0, z0 + a, x1, z0 + b, out, along_x))
    for idx, (x0, z0, x1, z1, (dx, dz), along_x) in enumerate(pieces):
        m = meshes.setdefault("Street%02d" % idx, Mesh())
        y = PAVEMENT_Y
        quad(m, "pavement", (x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0), (0, 1, 0))
        # the pavement's back edge, a low dark step down to the grass
        if along_x:
            zb = z0 if dz > 0 else z1
            box(m, "pavement_edge", ((x0 + x1) / 2, y / 2, zb), (x1 - x0, y, 0.12))
        else:
            xb = x0 if dx > 0 else x1
            box(m, "pavement_edge", (xb, y / 2, (z0 + z1) / 2), (0.12, y, z1 - z0))
        length = (x1 - x0) if along_x else (z1 - z0)
        n = int((length - 4) // 14)
        for i in range(n + 1):
            t = 2 + i * 14 + ((length - 4) - n * 14) / 2
            # distances behind the kerb: lamps at 0.6 m, trees at 2.4 m, benches and bins at 3.3 m
            def at(back, shift=0.0):
                if along_x:
                    zk = z1 if dz > 0 else z0  # the kerb side is toward the road (dz points at it)
                    return x0 + t + shift, zk - dz * back
                xk = x1 if dx > 0 else x0
                return xk - dx * back, z0 + t + shift
            tx, tz = at(2.4)
            if clear(pts, tx, tz):
                tree(m, tx, tz, idx + i)
            if i % 2 == 1:
                lx, lz = at(0.6, 7.0)
                if clear(pts, lx, lz) and (lx - x0 if along_x else lz - z0) < length - 1:
                    lamp_post(m, lx, lz, dx, dz)
            if i % 4 == 2:
                bx, bz = at(3.3, 4.0)
                if clear(pts, bx, bz):
                    bench(m, bx, bz, along_x)
                cx, cz = at(3.3, 5.6)
                if clear(pts, cx, cz):
                    bin_(m, cx, cz)
    return meshes


def block_meshes(buildings):
    meshes = {}
    for i, b in enumerate(buildings):
        (x, y, z), (sx, sy, sz) = b["transform"]["position"], b["transform"]["scale"]
        # a block: the buildings of one side, one stretch between streets, the near or the far column pair
        key = "Block%s%d%s" % ("W" if x < 0 else "E", band(z), "n" if abs(x) < 60 else "f")
        building(meshes.setdefault(key, Mesh()), i, x, z, sx, sy, sz)
    return meshes


def scene_object(name):
    """A block's buildings cast the sun's shadows; the street furniture does not (it keeps the frame cheap)."""
    return {"name": name, "layer": "Building",
            "components": [{"type": "MeshFilter", "model": {"$asset": MODEL}, "modelMesh": name},
                           {"type": "MeshRenderer", "material": {"$asset": MATERIAL},
                            "castShadows": name.startswith("Block")}]}


CITY_VIEW = ROOT / "assets/scenes/CityView.scene.json"
COVER_PICTURE = "Sprites/Cover/city"


def write_city_view(scene):
    """The developer scene CityView (assets/scenes/build.dev.json): the dressed city (a copy of scene1's looks, without its city registration,
    bounds and traffic) under a camera high over the south end of the avenue. The title screen's background
    picture is rendered from it (render_cover_picture)."""
    # the copy's references name its own objects
    root = json.loads(json.dumps(scene["objects"][0]).replace('"scene1/', '"CityView/'))
    root["name"] = "CityView"
    root["components"] = [c for c in root["components"] if c["type"] != "SceneItem"]
    root["children"] = [c for c in root["children"] if c["name"] not in ("Bounds", "Traffic")]
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [10, 24, -184], "euler": [12, -6, 0]},
              "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 600}]}
    view = {"$comment": "Written by src/tools/city_gen/gen_scene1_dressing.py: the city scene1 as the title screen's "
                        "background shows it (" + COVER_PICTURE + ", rendered from this scene).",
            "objects": [root, camera]}
    CITY_VIEW.write_text(json.dumps(view, indent=2) + "\n")


def render_cover_picture(app):
    """Renders CityView into the title's background picture with the developer build (offscreen, 1280 x 720)."""
    import subprocess
    import tempfile
    out = RES / (COVER_PICTURE + ".png")
    os.makedirs(out.parent, exist_ok=True)
    # CityView is a developer scene: the developer build parksim-dev finds it through build.dev.json.
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([app, "--headless", "--scene", "CityView", "--frames", "3", "--width", "1280", "--height", "720",
                        "--data-dir", data, "--screenshot", str(out)], check=True, stdout=subprocess.DEVNULL)
    print("wrote", out.relative_to(ROOT))
    render_preview(app, "CityView", "scene1")


def render_preview(app, view_scene, city):
    """Renders a developer view scene into the city screen's picture of the city, Icon/MapView/<city> (480 x 288)."""
    import subprocess
    import tempfile
    out = RES / "Icon" / "MapView" / (city + ".png")
    os.makedirs(out.parent, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([app, "--headless", "--scene", view_scene, "--frames", "3", "--width", "480", "--height", "288",
                        "--data-dir", data, "--screenshot", str(out)], check=True, stdout=subprocess.DEVNULL)
    print("wrote", out.relative_to(ROOT))


def main():
    scene = json.loads(SCENE.read_text())
    root = scene["objects"][0]
    child = {c["name"]: c for c in root["children"]}
    buildings = child["Buildings"]["children"]
    for b in buildings:  # the block meshes draw them; each keeps its collider
        b["components"] = [c for c in b["components"] if c["type"] not in ("MeshFilter", "MeshRenderer")]
    for road in child["Roads"]["children"]:
        name = road["name"]
        pos = road["transform"]["position"]
        if name in ROAD_HEIGHTS:
            pos[1] = ROAD_HEIGHTS[name]
        elif name.startswith("Street"):
            pos[1] = 0.04 if name.endswith("CentreLine") else 0.03
    meshes = block_meshes(buildings)
    meshes.update(street_meshes(child["Kerbs"]["children"], level_points()))
    for name, m in meshes.items():
        if len(m.pos) >= 65536:
            sys.exit(f"gen_scene1_dressing: mesh {name} has {len(m.pos)} vertices (at most 65535)")
    parts = {name: (m, "palette") for name, m in sorted(meshes.items())}
    for sub in (MODEL, TEXTURE, MATERIAL):
        os.makedirs(RES / os.path.dirname(sub), exist_ok=True)
    modelgen.write_gltf(str(RES / (MODEL + ".gltf")), str(RES / (MODEL + ".bin")), parts,
                        {"palette": ([1, 1, 1, 1], False)})
    write_palette(str(RES / (TEXTURE + ".png")))
    modelgen.dump(str(RES / (MATERIAL + ".material.json")),
                  {"shader": "Lit", "texture": TEXTURE, "textureFilter": "Point"})
    dressing = {"name": "Dressing", "children": [scene_object(n) for n in sorted(meshes)]}
    root["children"] = [c for c in root["children"] if c["name"] != "Dressing"]
    at = [c["name"] for c in root["children"]].index("Buildings") + 1
    root["children"].insert(at, dressing)
    note = (" Dressing: the block meshes of the buildings (facades, windows, roofs) and of the pavements with "
            "trees, lamp posts, benches and bins, written by src/tools/city_gen/gen_scene1_dressing.py.")
    scene["$comment"] = scene["$comment"].split(" Dressing:")[0] + note
    SCENE.write_text(formatted(scene) + "\n", encoding="utf-8")
    write_city_view(scene)
    print("wrote", len(meshes), "dressing meshes,", sum(len(m.pos) for m in meshes.values()), "vertices")


if __name__ == "__main__":
    main()
    if "--picture" in sys.argv:
        render_cover_picture(str(ROOT / "build/default/src/app/parksim-dev"))
