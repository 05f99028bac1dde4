#!/usr/bin/env python3
"""Dresses the harbour town scene2 (assets/scenes/scene2.scene.json) in few draw calls:

  Models/City/scene2_dressing.gltf + .bin   one mesh per quarter between the streets: its houses (brick, white or
                                            teal facades with a window row per floor, a door, gabled tile or slate
                                            roofs on the low ones, a parapet on the tall ones); one mesh for the
                                            quay's warehouses (ribbed sheds with roller doors and pitched roofs); one
                                            for the harbour (the quay's paving and yellow edge, bollards on the quay
                                            wall and the pier, stacked containers, crates and the quay crane); one
                                            mesh per stretch of pavement of at most 100 m along every street with
                                            its lamp posts, benches, bins and trees
and in the scene the object scene2/Dressing; the city's render settings gain the sun's shadows and a sky that
darkens toward its top. It samples the palette texture scene1's dressing writes
(Textures/City/scene1_palette.png, Materials/City/scene1_palette): one texture for both cities. The houses and
warehouses keep their objects and colliders under scene2/Buildings; only their box looks are dropped.

Nothing stands on a road, and nothing comes within 5 m of a point a scene2 level template names.

It also writes the developer scene HarbourView (the dressed town under a camera over the water).

    python3 src/tools/city_gen/gen_scene2_dressing.py [--picture]
gen_cities.py runs it after writing the scene and before drawing the map picture. Reproducible byte for byte. With
--picture it renders HarbourView with parksim-dev into Icon/MapView/scene2.png, the city screen's picture of the town.
"""
import json
import math
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "src/tools/city_gen"))
sys.path.insert(0, str(ROOT / "src/tools/road_gen"))
import gen_scene1_dressing as d1  # noqa: E402
from gen_scene1_dressing import Mesh, box, formatted, quad, rbox, modelgen  # noqa: E402
import gen_cities  # noqa: E402
import gen_city_lanes  # noqa: E402

SCENE = ROOT / "assets/scenes/scene2.scene.json"
RES = d1.RES
MODEL = "Models/City/scene2_dressing"
STREETS = gen_city_lanes.STREETS["scene2"]
ROAD_HALF = 6.0
PAVEMENT_W = 3.9
Y = d1.PAVEMENT_Y
KEEP_CLEAR = 5.0
CHUNK = 100.0
QUAY_Z = -122          # the quay wall's water side (gen_cities.py)
PIER = (20, 34, -122, -166)
COLOURS = {"Brick": "brick", "White": "white", "Teal": "teal"}


def level_points():
    return d1.level_points("Level/scene2/*.template.json")


def clear(pts, x, z, r=KEEP_CLEAR):
    return all((x - px) ** 2 + (z - pz) ** 2 >= r * r for px, pz in pts)


def clear_box(pts, x0, z0, x1, z1):
    """No level point within KEEP_CLEAR of the rectangle."""
    for px, pz in pts:
        dx = max(x0 - px, 0, px - x1)
        dz = max(z0 - pz, 0, pz - z1)
        if dx * dx + dz * dz < KEEP_CLEAR ** 2:
            return False
    return True


def tri(m, colour, a, b, c, n):
    start = len(m.pos)
    modelgen.tri(m, a, b, c, n)
    m.paint(start, colour)


# ---------------------------------------------------------------------------------------------------------
def house(m, index, cx, cz, w, h, dp, colour):
    """A house: low ones (up to 9 m) a gabled roof along their longer side, taller ones a flat roof."""
    low = h <= 9
    d1.building(m, index, cx, cz, w, h, dp, colour, parapet=not low)
    if not low:
        return
    roof = "tile" if index % 3 else "slate_roof"
    rise = min(w, dp) * 0.32
    o = 0.3  # eaves
    x0, x1, z0, z1 = cx - w / 2 - o, cx + w / 2 + o, cz - dp / 2 - o, cz + dp / 2 + o
    if w >= dp:   # ridge along x
        r0, r1 = (x0, h + rise, cz), (x1, h + rise, cz)
        quad(m, roof, (x0, h, z1), r0, r1, (x1, h, z1), (0, dp, rise * 2))
        quad(m, roof, (x0, h, z0), r0, r1, (x1, h, z0), (0, dp, -rise * 2))
        for x, s in ((cx - w / 2, -1), (cx + w / 2, 1)):
            tri(m, colour, (x, h, cz - dp / 2), (x, h + rise, cz), (x, h, cz + dp / 2), (s, 0, 0))
    else:         # ridge along z
        r0, r1 = (cx, h + rise, z0), (cx, h + rise, z1)
        quad(m, roof, (x1, h, z0), r0, r1, (x1, h, z1), (w, rise * 2, 0))
        quad(m, roof, (x0, h, z0), r0, r1, (x0, h, z1), (-w, rise * 2, 0))
        for z, s in ((cz - dp / 2, -1), (cz + dp / 2, 1)):
            tri(m, colour, (cx - w / 2, h, z), (cx, h + rise, z), (cx + w / 2, h, z), (0, 0, s))
    # a chimney
    box(m, "brick", (cx + w * 0.25, h + rise * 0.8, cz + dp * 0.15), (0.7, rise * 1.2 + 0.6, 0.7))


def warehouse(m, cx, cz, w, h, dp):
    """A shed: ribbed walls, roller doors toward the road and the water, a low pitched roof along x."""
    x0, x1, z0, z1 = cx - w / 2, cx + w / 2, cz - dp / 2, cz + dp / 2
    for (ax, az), (bx, bz), n in (((x0, z1), (x1, z1), (0, 0, 1)), ((x1, z0), (x0, z0), (0, 0, -1)),
                                  ((x0, z0), (x0, z1), (-1, 0, 0)), ((x1, z1), (x1, z0), (1, 0, 0))):
        quad(m, "shed", (ax, 0, az), (ax, h, az), (bx, h, bz), (bx, 0, bz), n)
    rise = 1.6
    quad(m, "slate_roof", (x0 - 0.3, h, z1 + 0.3), (x0 - 0.3, h + rise, cz), (x1 + 0.3, h + rise, cz),
         (x1 + 0.3, h, z1 + 0.3), (0, dp, rise * 2))
    quad(m, "slate_roof", (x0 - 0.3, h, z0 - 0.3), (x0 - 0.3, h + rise, cz), (x1 + 0.3, h + rise, cz),
         (x1 + 0.3, h, z0 - 0.3), (0, dp, -rise * 2))
    for x, s in ((x0, -1), (x1, 1)):
        tri(m, "shed", (x, h, z0), (x, h + rise, cz), (x, h, z1), (s, 0, 0))
    # ribs every 2 m on the long sides, a dark band under the eaves
    for z, s in ((z1, 1), (z0, -1)):
        for i in range(1, int(w // 2)):
            box(m, "shed_rib", (x0 + i * 2.0, h / 2, z + s * 0.06), (0.16, h, 0.12))
        box(m, "shed_rib", (cx, h - 0.35, z + s * 0.08), (w, 0.5, 0.16))
        # roller doors, 4 m wide and 4.5 m high, one every 12 m
        doors = max(1, int(w // 12))
        for i in range(doors):
            dx = x0 + (i + 0.5) * w / doors
            quad(m, "shutter", (dx - 2, 0, z + s * 0.14), (dx - 2, 4.5, z + s * 0.14), (dx + 2, 4.5, z + s * 0.14),
                 (dx + 2, 0, z + s * 0.14), (0, 0, s))
            box(m, "quay_edge", (dx, 4.75, z + s * 0.15), (4.4, 0.3, 0.1))
        # office windows between the doors
        for i in range(doors):
            wx = x0 + (i + 1) * w / doors - 0.2 if i < doors - 1 else None
            if wx is not None:
                quad(m, "glass", (wx - 1, 2.6, z + s * 0.14), (wx - 1, 3.8, z + s * 0.14), (wx + 1, 3.8, z + s * 0.14),
                     (wx + 1, 2.6, z + s * 0.14), (0, 0, s))


def container(m, x, y, z, colour, along_x):
    """A 6 m shipping container (2.44 x 2.6) with ribbed sides and doors at one end."""
    sx, sz = (6.06, 2.44) if along_x else (2.44, 6.06)
    box(m, colour, (x, y + 1.3, z), (sx, 2.6, sz))
    for i in range(-4, 5):
        if along_x:
            box(m, "metal", (x + i * 0.66, y + 1.3, z), (0.06, 2.45, sz + 0.06))
        else:
            box(m, "metal", (x, y + 1.3, z + i * 0.66), (sx + 0.06, 2.45, 0.06))


def crate(m, x, y, z, s):
    rbox(m, "wood", (x, y + s / 2, z), (s, s, s), 0.03)


def bollard(m, x, y, z):
    rbox(m, "bollard", (x, y + 0.3, z), (0.36, 0.6, 0.36), 0.12, 2)
    rbox(m, "bollard", (x, y + 0.62, z), (0.5, 0.1, 0.5), 0.04)


def quay_crane(m, cx, z_land, z_sea):
    """A portal crane on the quay: four legs astride the quay edge, a machine house and a boom over the water."""
    h = 22.0
    for x in (cx - 6, cx + 6):
        for z in (z_land, z_sea):
            box(m, "crane", (x, h / 2, z), (0.9, h, 0.9))
        box(m, "crane", (x, 6, (z_land + z_sea) / 2), (0.5, 0.5, abs(z_land - z_sea)))   # bracing
    for z in (z_land, z_sea):
        box(m, "crane", (cx, h + 0.6, z), (13, 1.2, 1.2))
    box(m, "crane", (cx, h + 3, (z_land + z_sea) / 2), (8, 4, abs(z_land - z_sea) + 2))   # machine house
    box(m, "glass", (cx, h + 3.4, z_sea - 1.05), (6, 1.2, 0.1))
    zs, ze = z_land + 8, z_sea - 34                                                         # boom, back to front
    box(m, "crane", (cx - 2, h + 1.6, (zs + ze) / 2), (1.0, 1.4, zs - ze))
    box(m, "crane", (cx + 2, h + 1.6, (zs + ze) / 2), (1.0, 1.4, zs - ze))
    box(m, "crane", (cx, h + 9, (z_land + z_sea) / 2), (1.2, 12, 1.2))                      # the A-frame
    for z in (ze + 2, zs - 2):  # stays from the frame's top to the boom's ends
        length = math.hypot(abs(z - (z_land + z_sea) / 2), 7.4)
        ang = math.atan2(7.4, abs(z - (z_land + z_sea) / 2))
        steps = 10
        for i in range(steps):
            t = (i + 0.5) / steps
            zz = (z_land + z_sea) / 2 + (z - (z_land + z_sea) / 2) * t
            box(m, "metal", (cx, h + 15 - 7.4 * t, zz), (0.2, 0.2 + length / steps * math.sin(ang), 0.2 + length / steps))
    box(m, "metal", (cx, h - 4, ze + 6), (0.1, 11, 0.1))                                    # the hoist rope
    box(m, "crane", (cx, h - 10, ze + 6), (2.8, 0.6, 1.4))                                  # spreader


def harbour_mesh(pts):
    m = Mesh()
    wall_top = 1.2
    # the quay: paving from the wall to the road's pavement, its yellow edge on the wall's top
    quad(m, "quay", (-180, 0.014, QUAY_Z + 1.5), (-180, 0.014, -110), (180, 0.014, -110), (180, 0.014, QUAY_Z + 1.5),
         (0, 1, 0))
    quad(m, "quay_edge", (-180, wall_top + 0.01, QUAY_Z), (-180, wall_top + 0.01, QUAY_Z + 0.35),
         (180, wall_top + 0.01, QUAY_Z + 0.35), (180, wall_top + 0.01, QUAY_Z), (0, 1, 0))
    px0, px1, pz0, pz1 = PIER
    for x in range(-176, 177, 8):
        if not px0 - 1 < x < px1 + 1 and clear(pts, x, QUAY_Z + 0.75):
            bollard(m, x, wall_top, QUAY_Z + 0.75)
    for z in range(pz0 - 6, pz1, -8):  # both pier edges
        for x in (px0 + 0.5, px1 - 0.5):
            if clear(pts, x, z):
                bollard(m, x, 0.3, z)
    quad(m, "quay_edge", (px1 - 0.2, 0.31, pz0), (px1, 0.31, pz0), (px1, 0.31, pz1), (px1 - 0.2, 0.31, pz1), (0, 1, 0))
    quad(m, "quay_edge", (px0, 0.31, pz0), (px0 + 0.2, 0.31, pz0), (px0 + 0.2, 0.31, pz1), (px0, 0.31, pz1), (0, 1, 0))
    # container stacks in the gaps between the warehouses (the crane stands in the one Church Street ends at)
    colours = ["box_red", "box_blue", "box_green", "box_orange", "box_blue", "box_red"]
    k = 0
    for x in (-74.5, -47.5, 90.0, 97.0, 104.0):
        for row, z in enumerate((-117.0, -113.8)):
            if not clear_box(pts, x - 3.1, z - 1.3, x + 3.1, z + 1.3):
                continue
            levels = 1 + (k * 7 + row) % 3
            for lv in range(levels):
                container(m, x, lv * 2.6, z, colours[(k + lv * 2 + row) % len(colours)], True)
            k += 1
    # crates and pallets by the warehouse doors
    for x, z, n in ((-150, -108.6, 3), (-100, -108.6, 2), (-20, -108.6, 3), (64, -108.6, 2), (140, -108.6, 3)):
        if clear_box(pts, x - 2, z - 1, x + 2, z + 1):
            for i in range(n):
                crate(m, x + i * 1.3, 0, z, 1.1)
            crate(m, x + 0.6, 1.1, z, 0.9)
    quay_crane(m, -61, QUAY_Z + 6.5, QUAY_Z + 0.9)
    return m


# ---------------------------------------------------------------------------------------------------------
def crosses(q, along_x, c, side):
    """True when a street along x (along_x) or z at q reaches past the road at c on its side (-1 or +1)."""
    for st in STREETS:
        axis = 1 if along_x else 0       # the coordinate that stays q along the street
        if any(p[axis] != q for p in st):
            continue
        span = [p[1 - axis] for p in st]
        if (min(span) < c - ROAD_HALF) if side < 0 else (max(span) > c + ROAD_HALF):
            return True
    return False


def pavement_strips():
    """Both sides of every street, 6 to 9.9 m off its centre line, cut back where another street crosses."""
    cross_x = sorted({p[0] for s in STREETS for p in s if all(q[0] == s[0][0] for q in s)})
    cross_z = sorted({p[1] for s in STREETS for p in s if all(q[1] == s[0][1] for q in s)})
    lim = ROAD_HALF + PAVEMENT_W
    out = []
    for street in STREETS:
        a, b = street[0], street[-1]
        along_x = a[1] == b[1]
        c = a[1] if along_x else a[0]
        lo, hi = sorted((a[0], b[0]) if along_x else (a[1], b[1]))
        cuts = cross_x if along_x else cross_z
        for s in (-1, 1):
            edges = [lo - (0 if lo <= -170 else lim)]
            for q in cuts:
                if lo - lim < q < hi + lim and crosses(q, not along_x, c, s):
                    edges += [q - lim, q + lim]
            edges.append(hi + (0 if hi >= 170 else lim))
            edges = sorted(max(lo, min(hi, e)) for e in edges)
            for e0, e1 in zip(edges[::2], edges[1::2]):
                if e1 - e0 < 2:
                    continue
                n = max(1, int(math.ceil((e1 - e0) / CHUNK)))
                for i in range(n):
                    t0, t1 = e0 + (e1 - e0) * i / n, e0 + (e1 - e0) * (i + 1) / n
                    o0, o1 = sorted((c + s * ROAD_HALF, c + s * lim))
                    if along_x:
                        out.append((t0, o0, t1, o1, (0, -s), True))
                    else:
                        out.append((o0, t0, o1, t1, (-s, 0), False))
    return out


def street_meshes(pts):
    meshes = {}
    for idx, (x0, z0, x1, z1, (dx, dz), along_x) in enumerate(pavement_strips()):
        m = meshes.setdefault("Street%02d" % idx, Mesh())
        quad(m, "pavement", (x0, Y, z0), (x0, Y, z1), (x1, Y, z1), (x1, Y, z0), (0, 1, 0))
        if along_x:
            zk, zb = (z1, z0) if dz > 0 else (z0, z1)
            box(m, "pavement_edge", ((x0 + x1) / 2, Y / 2, zk), (x1 - x0, Y + 0.02, 0.2))   # the kerb
            box(m, "pavement_edge", ((x0 + x1) / 2, Y / 2, zb), (x1 - x0, Y, 0.12))
        else:
            xk, xb = (x1, x0) if dx > 0 else (x0, x1)
            box(m, "pavement_edge", (xk, Y / 2, (z0 + z1) / 2), (0.2, Y + 0.02, z1 - z0))
            box(m, "pavement_edge", (xb, Y / 2, (z0 + z1) / 2), (0.12, Y, z1 - z0))
        length = (x1 - x0) if along_x else (z1 - z0)
        n = int((length - 4) // 16)
        for i in range(n + 1):
            t = 2 + i * 16 + ((length - 4) - n * 16) / 2

            def at(back, shift=0.0):
                if along_x:
                    zk = z1 if dz > 0 else z0
                    return x0 + t + shift, zk - dz * back
                xk = x1 if dx > 0 else x0
                return xk - dx * back, z0 + t + shift
            if i % 2 == 0:
                tx, tz = at(2.4)
                if clear(pts, tx, tz):
                    d1.tree(m, tx, tz, idx + i)
            else:
                lx, lz = at(0.6)
                if clear(pts, lx, lz):
                    d1.lamp_post(m, lx, lz, dx, dz)
            if i % 3 == 1:
                bx, bz = at(3.3, 4.0)
                if clear(pts, bx, bz) and (bx - x0 if along_x else bz - z0) < length - 1:
                    d1.bench(m, bx, bz, along_x)
                cx, cz = at(3.3, 5.6)
                if clear(pts, cx, cz) and (cx - x0 if along_x else cz - z0) < length - 0.5:
                    d1.bin_(m, cx, cz)
    return meshes


def quarter(x, z):
    """The quarter between the streets a point lies in (west, middle, east; south, north of the high street)."""
    return "WME"[(x > -60) + (x > 90)] + ("n" if z > 60 else "s")


def building_meshes(buildings):
    meshes = {}
    for i, b in enumerate(buildings):
        (x, y, z), (sx, sy, sz) = b["transform"]["position"], b["transform"]["scale"]
        material = next(c for c in b["components"] if c["type"] == "MeshRenderer")["material"]["$asset"]
        kind = material.rsplit("/", 1)[-1].replace(".material.json", "")
        if b["name"].startswith("Warehouse"):
            warehouse(meshes.setdefault("Warehouses", Mesh()), x, z, sx, sy, sz)
        else:
            house(meshes.setdefault("Houses" + quarter(x, z), Mesh()), i, x, z, sx, sy, sz, COLOURS.get(kind, "white"))
    return meshes


def scene_object(name):
    """Buildings, the harbour's boxes and the crane cast the sun's shadows; the street furniture does not."""
    return {"name": name, "layer": "Building",
            "components": [{"type": "MeshFilter", "model": {"$asset": MODEL}, "modelMesh": name},
                           {"type": "MeshRenderer", "material": {"$asset": d1.MATERIAL},
                            "castShadows": not name.startswith("Street")}]}


HARBOUR_VIEW = ROOT / "assets/scenes/HarbourView.scene.json"


def write_harbour_view(scene):
    """The developer scene HarbourView (assets/scenes/build.dev.json): the dressed harbour town (a copy of scene2's
    looks, without its city registration, bounds and traffic) under a camera over the water, looking at the quay and
    the town. The city screen's picture of the town (Icon/MapView/scene2) is rendered from it."""
    root = json.loads(json.dumps(scene["objects"][0]).replace('"scene2/', '"HarbourView/'))
    root["name"] = "HarbourView"
    root["components"] = [c for c in root["components"] if c["type"] != "SceneItem"]
    root["children"] = [c for c in root["children"] if c["name"] not in ("Bounds", "Traffic")]
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [40, 26, -215], "euler": [13, -20, 0]},
              "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 600}]}
    view = {"$comment": "Written by src/tools/city_gen/gen_scene2_dressing.py: the harbour town as the city screen's "
                        "picture shows it (Icon/MapView/scene2, rendered from this scene with --picture).",
            "objects": [root, camera]}
    HARBOUR_VIEW.write_text(json.dumps(view, indent=2) + "\n")


def main():
    scene = json.loads(SCENE.read_text())
    root = scene["objects"][0]
    child = {c["name"]: c for c in root["children"]}
    buildings = child["Buildings"]["children"]
    # the looks the city generator gives them (the scene's copies lose theirs below, so a second run reads these)
    looks = gen_cities.buildings()
    if [b["name"] for b in looks] != [b["name"] for b in buildings]:
        sys.exit("gen_scene2_dressing: scene2/Buildings does not hold the buildings gen_cities.py makes "
                 "(run gen_cities.py first)")
    meshes = building_meshes(looks)
    for b in buildings:  # the dressing draws them; each keeps its collider
        b["components"] = [c for c in b["components"] if c["type"] not in ("MeshFilter", "MeshRenderer")]
    # the sun casts the buildings' shadows and the sky darkens toward its top, as in the first city
    settings = next(c for c in root["components"] if c["type"] == "SceneRenderSettings")
    settings.update({"skyTopColor": [0.27, 0.48, 0.8, 1], "shadows": True, "shadowDistance": 70})
    pts = level_points()
    meshes["Harbour"] = harbour_mesh(pts)
    meshes.update(street_meshes(pts))
    for name, m in meshes.items():
        if len(m.pos) >= 65536:
            sys.exit(f"gen_scene2_dressing: mesh {name} has {len(m.pos)} vertices (at most 65535)")
    parts = {name: (m, "palette") for name, m in sorted(meshes.items())}
    os.makedirs(RES / os.path.dirname(MODEL), exist_ok=True)
    modelgen.write_gltf(str(RES / (MODEL + ".gltf")), str(RES / (MODEL + ".bin")), parts,
                        {"palette": ([1, 1, 1, 1], False)})
    d1.write_palette(str(RES / (d1.TEXTURE + ".png")))
    dressing = {"name": "Dressing", "children": [scene_object(n) for n in sorted(meshes)]}
    root["children"] = [c for c in root["children"] if c["name"] != "Dressing"]
    at = [c["name"] for c in root["children"]].index("Buildings") + 1
    root["children"].insert(at, dressing)
    note = (" Dressing: the houses, warehouses, the harbour's quay furniture and crane and the pavements with "
            "lamp posts, benches, bins and trees, written by src/tools/city_gen/gen_scene2_dressing.py.")
    scene["$comment"] = scene["$comment"].split(" Dressing:")[0] + note
    SCENE.write_text(formatted(scene) + "\n", encoding="utf-8")
    write_harbour_view(scene)
    print("wrote", len(meshes), "dressing meshes,", sum(len(m.pos) for m in meshes.values()), "vertices")
    if "--picture" in sys.argv:
        d1.render_preview(str(ROOT / "build/default/src/app/parksim-dev"), "HarbourView", "scene2")


if __name__ == "__main__":
    main()
