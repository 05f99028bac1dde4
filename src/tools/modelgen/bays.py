"""The painted parking bays (used by modelgen.py): Models/Park/Bays with, per bay size, its frame of white lines
(four strips that meet without overlapping), a P in the middle and the lit fill of the level's target bay, and
the markings of Park/ParkArea (3 x 6 m) and Park/BusParkArea (4 x 12 m) pointed at them.

Everything is flat and faces up. The layers lie a centimetre apart and above every road layer of the cities
(fill 5 cm, paint 6 cm over the bay's origin), so no two surfaces share a depth and nothing flickers.
"""
import math
import os

MODEL = "Models/Park/Bays"
FILL_Y, PAINT_Y = 0.05, 0.06
LINE = 0.12
SIZES = {"Car": (3.0, 6.0), "Bus": (4.0, 12.0)}
COLOURS = {
    "paint": ([0.96, 0.96, 0.94, 1.0], False),
    "fill": ([1.0, 0.9, 0.3, 0.5], True),
    "letter": ([1.0, 0.86, 0.2, 1.0], True),
}
UP = (0.0, 1.0, 0.0)


def _rect(m, tri, x0, z0, x1, z1, y):
    a, b, c, d = (x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)
    tri(m, a, b, c, UP)
    tri(m, a, c, d, UP)


def frame(m, tri, width, length, y):
    """Four strips on the bay's edge: the long ones full length, the short ones between them."""
    hw, hl, t = width / 2, length / 2, LINE
    _rect(m, tri, -hw - t / 2, -hl - t / 2, -hw + t / 2, hl + t / 2, y)
    _rect(m, tri, hw - t / 2, -hl - t / 2, hw + t / 2, hl + t / 2, y)
    _rect(m, tri, -hw + t / 2, -hl - t / 2, hw - t / 2, -hl + t / 2, y)
    _rect(m, tri, -hw + t / 2, hl - t / 2, hw - t / 2, hl + t / 2, y)


def letter_p(m, tri, height, y):
    """A P read from the bay's back (-z) looking in: a stem and a round bowl, strokes a sixth of its height."""
    s = height / 6
    w = height * 0.55
    left, bottom = -w / 2, -height / 2
    _rect(m, tri, left, bottom, left + s, bottom + height, y)            # the stem
    bowl_r_out = height * 0.27
    bowl_r_in = bowl_r_out - s
    cz = bottom + height - bowl_r_out                                    # the bowl's centre
    cx = left + w - bowl_r_out
    _rect(m, tri, left + s, cz + bowl_r_in, cx, cz + bowl_r_out, y)       # its top bar
    _rect(m, tri, left + s, cz - bowl_r_out, cx, cz - bowl_r_in, y)       # its bottom bar
    steps = 12
    for i in range(steps):
        a0 = -math.pi / 2 + math.pi * i / steps
        a1 = -math.pi / 2 + math.pi * (i + 1) / steps
        p = lambda r, a: (cx + r * math.cos(a), y, cz + r * math.sin(a))
        tri(m, p(bowl_r_in, a0), p(bowl_r_out, a0), p(bowl_r_out, a1), UP)
        tri(m, p(bowl_r_in, a0), p(bowl_r_out, a1), p(bowl_r_in, a1), UP)


def parts(MeshData, tri):
    out = {}
    for name, (width, length) in SIZES.items():
        lines, fill, letter = MeshData(), MeshData(), MeshData()
        frame(lines, tri, width, length, PAINT_Y)
        _rect(fill, tri, -width / 2 + LINE / 2, -length / 2 + LINE / 2, width / 2 - LINE / 2, length / 2 - LINE / 2,
              FILL_Y)
        letter_p(letter, tri, min(width * 0.6, length * 0.3), PAINT_Y)
        out[name + "Lines"] = (lines, "paint")
        out[name + "Fill"] = (fill, "fill")
        out[name + "P"] = (letter, "letter")
    return out


def marking(name):
    def flat(obj, part):
        return {"name": obj, "components": [{"type": "MeshFilter", "model": {"$asset": MODEL}, "modelMesh": part},
                                            {"type": "MeshRenderer", "castShadows": False}]}
    return {"name": "Marking", "children": [flat("Lines", name + "Lines"), flat("Glow", name + "Fill"),
                                            flat("Letter", name + "P")]}


def write(out, MeshData, tri, write_gltf, load, dump):
    os.makedirs(os.path.join(out, os.path.dirname(MODEL)), exist_ok=True)
    write_gltf(os.path.join(out, MODEL + ".gltf"), os.path.join(out, MODEL + ".bin"), parts(MeshData, tri), COLOURS)
    for template, size in (("Park/ParkArea", "Car"), ("Park/BusParkArea", "Bus")):
        path = os.path.join(out, template + ".template.json")
        t, indent = load(path)
        t["children"] = [c for c in t["children"] if c["name"] != "Marking"] + [marking(size)]
        t["$comment"] = t["$comment"].split(" The white lines")[0].split(" Its markings")[0] + (
            " Its markings (Marking: painted lines, a P and the lit fill of the target bay) are flat meshes of "
            "Models/Park/Bays, written by src/tools/modelgen/bays.py.")
        dump(path, t, indent)
