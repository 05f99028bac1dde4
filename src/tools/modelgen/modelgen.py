#!/usr/bin/env python3
"""Generates the vehicle models and their templates from a few numbers per vehicle.

For every vehicle it writes, under assets/resources/:
  Models/Vehicles/NAME.gltf + NAME.bin   glTF 2.0 (meshes Body, Cabin, Windows, FrontLamps, BrakeLamps,
                                         IndicatorL, IndicatorR, Tyre, Rim and, for trucks, Cargo)
  Materials/Vehicles/NAME_body.material.json, NAME_wheel.material.json   the paint and the wheel look
  Bus/NAME.template.json                 the driveable vehicle (body, wheel colliders, wheel models, lamps)
  ShowBus/NAME.template.json             the garage's show model (looks only)
the NPC traffic cars on the car models in their own paints (Npc/NAME.template.json with
Materials/Vehicles/NAME_body.material.json) and two AI cars (Npc/AICar*.template.json), and the wheel looks Icon/Wheel/standard.png and Icon/Wheel/sport.png; and the joint rigs the work machines are
built on:
  Models/Rigs/Rigs.gltf + Rigs.bin       the operator figure (jointed arms), levers and the test rig's parts
  Rigs/Operator.template.json            the operator figure: hands held on two levers by IK, head looking at
                                         a target
  Rigs/JointTestRig.template.json        a test rig: outriggers, full-circle turntable, luffing arm with a
                                         two-segment telescope and a strut, unfold and fold sequences, with the
                                         operator in its cab
The cars' rounded bodies, the city bus's and the trailer's models (pointed at from their hand-written templates
Vehicles/CityBus and Vehicles/Trailer) come from bodies.py, the bays' painted markings (Models/Park/Bays and the
Marking of Park/ParkArea and Park/BusParkArea) from bays.py. Every driveable vehicle also gets its signal lamps, wipers, dashboard, gauges and engine sound
(vehicle_signals.py), and machines.py writes the ship, the quad and the helicopter (Vehicles/Ship, Vehicles/Quad,
Vehicles/Helicopter with their models).

Models are built in the game's frame (left-handed, y up, z forward, clockwise front faces) and written as
standard glTF (right-handed, counter-clockwise): z is mirrored and the winding reversed; the engine's loader
undoes both. The output is reproducible byte for byte.

    python3 src/tools/modelgen/modelgen.py [--out assets/resources]
"""
import argparse
import json
import math
import os
import struct
import zlib

import bays
import bodies
import machines
import vehicle_signals

# ---------------------------------------------------------------------------------------------------------
# The vehicles. Lengths in metres, mass in kg, torque in N m, speed in km/h, steering in degrees.
# Cars take their top speed and steering from their "Car" row (PartyBus); the numbers here are the defaults
# the template starts with.
VEHICLES = [
    dict(name="car1", kind="car", width=1.7, length=3.9, body_h=0.6, body_bottom=-0.15, nose=0.35,
         cabin_h=0.5, cabin_len=2.0, cabin_z=-0.35, cabin_taper=0.35, half_track=0.75, front_z=1.25,
         rear_z=-1.25, wheel_r=0.33, wheel_w=0.24, mass=1100, motor=1600, top=60, steer=30,
         paint="#D62A2A", wheel_look="standard", style="hatch", rear_taper=0.12),
    dict(name="car2", kind="car", width=1.8, length=4.4, body_h=0.55, body_bottom=-0.15, nose=0.45,
         cabin_h=0.45, cabin_len=2.2, cabin_z=-0.3, cabin_taper=0.45, half_track=0.8, front_z=1.45,
         rear_z=-1.4, wheel_r=0.34, wheel_w=0.25, mass=1300, motor=2000, top=75, steer=34,
         paint="#2A5BD6", wheel_look="standard", style="saloon", rear_taper=0.5),
    dict(name="car3", kind="car", width=1.9, length=4.3, body_h=0.48, body_bottom=-0.18, nose=0.6,
         cabin_h=0.38, cabin_len=1.8, cabin_z=-0.45, cabin_taper=0.55, half_track=0.84, front_z=1.45,
         rear_z=-1.35, wheel_r=0.35, wheel_w=0.3, mass=1250, motor=2600, top=90, steer=38,
         paint="#E8C61E", wheel_look="sport", style="sport", rear_taper=0.75),
    dict(name="truck1", kind="truck", width=2.3, length=7.2, body_h=0.5, body_bottom=0.05, nose=0.1,
         cabin_h=1.5, cabin_len=1.9, cabin_z=2.45, cabin_taper=0.15, half_track=0.95, front_z=2.5,
         rear_z=-1.9, rear2_z=-3.0, wheel_r=0.5, wheel_w=0.32, mass=5200, motor=9000, top=70, steer=30,
         cargo_len=4.9, cargo_h=1.6, paint="#2A7BD6", wheel_look="standard"),
    # The crane truck: a truck chassis with a flat deck carrying the crane (crane_parts below).
    dict(name="crane1", kind="crane", width=2.4, length=8.0, body_h=0.55, body_bottom=0.05, nose=0.1,
         cabin_h=1.45, cabin_len=1.8, cabin_z=2.9, cabin_taper=0.15, half_track=1.0, front_z=2.9,
         rear_z=-1.6, rear2_z=-2.9, wheel_r=0.52, wheel_w=0.34, mass=9000, motor=15000, top=60, steer=28,
         paint="#E8A317", wheel_look="standard"),
]

# Side of the square traffic zone ("CarMainTrigger") every player vehicle carries, metres.
TRAFFIC_ZONE = 120

# NPC traffic: (template name, model of the vehicle list, paint). Each is written to Npc/NAME.
NPC_CARS = [
    ("NpcCar1White", "car1", "#E8E8E4"), ("NpcCar1Green", "car1", "#2E8B57"),
    ("NpcCar2Silver", "car2", "#9AA3AD"), ("NpcCar2Orange", "car2", "#E07B28"),
    ("NpcCar3Black", "car3", "#26282C"), ("NpcCar3Teal", "car3", "#1E9C9C"),
]
# How far ahead of its nose an NPC car looks for obstacles, metres: far enough to stop (in 0.42 m from 5 m/s)
# behind a car crossing or standing in its lane, a player's car in a bay included.
NPC_RAY = 6
# AI cars: (template name, model, the NPC car whose paint it wears). Written to Npc/NAME.
AI_CARS = [("AICarOrange", "car2", "NpcCar2Orange"), ("AICarSilver", "car2", "NpcCar2Silver")]
# Layer masks of the NPC cars: what they stand on (Ground, Road) and what they brake for (Vehicle, NpcCar,
# Human, Animals, Building).
NPC_GROUND = (1 << 8) | (1 << 13)
NPC_BARRIER = (1 << 9) | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 14)

# Deceleration (m/s^2) of the engine braking a released car, shared by the driven (rear) wheels.
ENGINE_BRAKE = 1.6

WHEEL_LOOKS = {
    # name: (rim colour, spoke/hole colour, spokes, hub colour)
    "standard": ((200, 204, 210), (60, 62, 66), 5, (150, 152, 158)),
    "sport": ((236, 190, 40), (20, 20, 22), 10, (236, 190, 40)),
}

COLOURS = {
    "glass": ([0.16, 0.22, 0.3, 1.0], False),
    "lamp": ([1.0, 0.97, 0.85, 1.0], True),
    "brake": ([0.95, 0.05, 0.05, 1.0], True),
    "indicator": ([1.0, 0.55, 0.05, 1.0], True),
    "rubber": ([0.09, 0.09, 0.1, 1.0], False),
    "rim": ([0.8, 0.8, 0.82, 1.0], False),
    "paint": ([1.0, 1.0, 1.0, 1.0], False),
    "cargo": ([0.55, 0.56, 0.58, 1.0], False),
    "shirt": ([0.2, 0.45, 0.75, 1.0], False),
    "skin": ([0.93, 0.75, 0.6, 1.0], False),
    "darklamp": ([0.42, 0.4, 0.36, 1.0], False),
    "wiper": ([0.05, 0.05, 0.06, 1.0], False),
    "dash": ([0.12, 0.12, 0.14, 1.0], False),
    "needle": ([1.0, 0.25, 0.1, 1.0], True),
}


# ---------------------------------------------------------------------------------------------------------
# Mesh building in the game's frame.
class MeshData:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.idx = [], [], [], []

    def quad(self, a, b, c, d, uvs=((0, 0), (0, 1), (1, 1), (1, 0))):
        """A flat quad a-b-c-d, listed clockwise seen from its front (cross(b-a, c-a) points out of it)."""
        n = norm(cross(sub(b, a), sub(c, a)))
        base = len(self.pos)
        for p, t in zip((a, b, c, d), uvs):
            self.pos.append(p)
            self.nrm.append(n)
            self.uv.append(t)
        self.idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def hexa(self, c):
        """A six-faced solid from 8 corners: c[0..3] bottom (-x-z, -x+z, +x+z, +x-z), c[4..7] the top ones."""
        b0, b1, b2, b3, t0, t1, t2, t3 = c
        # Each face listed clockwise seen from outside (cross(b-a, c-a) points outward).
        self.quad(t0, t1, t2, t3)  # top
        self.quad(b0, b3, b2, b1)  # bottom
        self.quad(b0, t0, t3, b3)  # back (-z)
        self.quad(b2, t2, t1, b1)  # front (+z)
        self.quad(b1, t1, t0, b0)  # left (-x)
        self.quad(b3, t3, t2, b2)  # right (+x)

    def box(self, center, size):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = []
        for y in (cy - hy, cy + hy):
            corners += [(cx - hx, y, cz - hz), (cx - hx, y, cz + hz), (cx + hx, y, cz + hz), (cx + hx, y, cz - hz)]
        self.hexa(corners)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def cylinder_x(radius, width, segments=16):
    """A tyre: the tread and both side walls of a cylinder along x, centred on the origin."""
    m = MeshData()
    hw = width / 2
    ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments)) for i in range(segments)]
    for i in range(segments):
        (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
        p = lambda x, c, s: (x, s * radius, c * radius)
        # tread: seen from outside, going round with increasing angle
        m.quad(p(-hw, c0, s0), p(-hw, c1, s1), p(hw, c1, s1), p(hw, c0, s0))
    fix_outward(m, (0, 0, 0))
    for side in (-1, 1):
        x = side * hw
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            tri(m, (x, 0, 0), (x, s0 * radius, c0 * radius), (x, s1 * radius, c1 * radius), (side, 0, 0))
    return m


def rim_discs(radius, hw, segments=16):
    """The wheel's look: a textured disc just outside each side wall (uv = the rim picture)."""
    m = MeshData()
    for side in (-1, 1):
        x = side * (hw + 0.005)
        for i in range(segments):
            a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            pts = [(x, 0, 0), (x, math.sin(a0) * radius, math.cos(a0) * radius),
                   (x, math.sin(a1) * radius, math.cos(a1) * radius)]
            uvs = [(0.5, 0.5), (0.5 + 0.5 * math.cos(a0), 0.5 + 0.5 * math.sin(a0)),
                   (0.5 + 0.5 * math.cos(a1), 0.5 + 0.5 * math.sin(a1))]
            tri(m, *pts, (side, 0, 0), uvs)
    return m


def tri(m, a, b, c, n, uvs=None):
    """A triangle facing n (wound so that cross(b-a, c-a) points along n)."""
    if sum(x * y for x, y in zip(cross(sub(b, a), sub(c, a)), n)) < 0:
        b, c = c, b
        if uvs:
            uvs = [uvs[0], uvs[2], uvs[1]]
    uvs = uvs or [(0.5, 0.5)] * 3
    base = len(m.pos)
    for p, t in zip((a, b, c), uvs):
        m.pos.append(p)
        m.nrm.append(n)
        m.uv.append(t)
    m.idx += [base, base + 1, base + 2]


def fix_outward(m, center):
    """Flips every triangle (and its normals) whose face points toward `center`."""
    for t in range(0, len(m.idx), 3):
        i0, i1, i2 = m.idx[t:t + 3]
        a, b, c = m.pos[i0], m.pos[i1], m.pos[i2]
        n = cross(sub(b, a), sub(c, a))
        mid = ((a[0] + b[0] + c[0]) / 3 - center[0], (a[1] + b[1] + c[1]) / 3 - center[1],
               (a[2] + b[2] + c[2]) / 3 - center[2])
        if sum(x * y for x, y in zip(n, mid)) < 0:
            m.idx[t + 1], m.idx[t + 2] = i2, i1
        nn = norm(cross(sub(m.pos[m.idx[t + 1]], a), sub(m.pos[m.idx[t + 2]], a)))
        for i in m.idx[t:t + 3]:
            m.nrm[i] = nn


def r(v):
    """Rounded to 4 decimals, so the output does not depend on float printing noise."""
    return round(v + 0.0, 4)


# ---------------------------------------------------------------------------------------------------------
def build_parts(v):
    """The named meshes of one vehicle: name -> (MeshData, material key)."""
    if v["kind"] == "car":
        return car_parts(v)
    w, L = v["width"], v["length"]
    hw, hl = w / 2, L / 2
    y0, y1 = v["body_bottom"], v["body_bottom"] + v["body_h"]
    parts = {}

    body = MeshData()
    nose = v["nose"]
    # the lower body: the top front edge drops by a fifth of the body height over `nose` metres (bonnet)
    drop = v["body_h"] * 0.2
    body.hexa([(-hw, y0, -hl), (-hw, y0, hl), (hw, y0, hl), (hw, y0, -hl),
               (-hw, y1, -hl), (-hw, y1 - drop, hl), (hw, y1 - drop, hl), (hw, y1, -hl)])
    if nose > 0.2:
        body.box((0, y1 - drop / 2, hl - nose / 2), (w * 0.96, drop, nose * 0.9))  # bumper bar
    parts["Body"] = (body, "paint")

    ch, cl, cz, taper = v["cabin_h"], v["cabin_len"], v["cabin_z"], v["cabin_taper"]
    cw = w * 0.92 / 2
    cb, ct = y1, y1 + ch
    z0, z1 = cz - cl / 2, cz + cl / 2
    cabin = MeshData()
    cabin.hexa([(-cw, cb, z0), (-cw, cb, z1), (cw, cb, z1), (cw, cb, z0),
                (-cw * 0.92, ct, z0 + taper * 0.4), (-cw * 0.92, ct, z1 - taper),
                (cw * 0.92, ct, z1 - taper), (cw * 0.92, ct, z0 + taper * 0.4)])
    parts["Cabin"] = (cabin, "paint")

    # Windows: a glass band around the cabin, a little outside it, below the roof line.
    g = 0.012
    gb, gt = max(cb + 0.06, ct - 0.55), ct - 0.07  # at most 0.48 m of glass (a tall cab keeps painted doors)
    fb, f = (gb - cb) / ch, (gt - cb) / ch  # shares of the cabin height at the band's bottom and top
    wx0, wx1 = cw - (cw - cw * 0.92) * fb + g, cw - (cw - cw * 0.92) * f + g
    wz0b, wz1b = z0 + taper * 0.4 * fb - g, z1 - taper * fb + g
    wz0t, wz1t = z0 + taper * 0.4 * f - g, z1 - taper * f + g
    win = MeshData()
    win.hexa([(-wx0, gb, wz0b), (-wx0, gb, wz1b), (wx0, gb, wz1b), (wx0, gb, wz0b),
              (-wx1, gt, wz0t), (-wx1, gt, wz1t), (wx1, gt, wz1t), (wx1, gt, wz0t)])
    parts["Windows"] = (win, "glass")

    if v["kind"] == "truck":
        cargo = MeshData()
        clen = v["cargo_len"]
        cz1 = z0 - 0.15
        cargo.box((0, y1 + v["cargo_h"] / 2, cz1 - clen / 2), (w, v["cargo_h"], clen))
        parts["Cargo"] = (cargo, "cargo")

    lamp_y = y1 - drop - 0.12 if nose > 0.2 else y0 + 0.25
    front = MeshData()
    rear = MeshData()
    ind_l, ind_r = MeshData(), MeshData()
    for s in (-1, 1):
        front.box((s * (hw - 0.25), lamp_y, hl + 0.01), (0.3, 0.12, 0.04))
        rear.box((s * (hw - 0.22), y1 - 0.14, -hl - 0.01), (0.3, 0.12, 0.04))
        ind = ind_l if s < 0 else ind_r
        ind.box((s * (hw - 0.04), lamp_y, hl + 0.012), (0.1, 0.1, 0.04))
        ind.box((s * (hw - 0.04), y1 - 0.14, -hl - 0.012), (0.1, 0.1, 0.04))
    parts["FrontLamps"] = (front, "lamp")
    parts["BrakeLamps"] = (rear, "brake")
    parts["IndicatorL"] = (ind_l, "indicator")
    parts["IndicatorR"] = (ind_r, "indicator")

    # The driver figure: torso and head from the seat, an arm reaching forward from the shoulder.
    torso, head, arm = MeshData(), MeshData(), MeshData()
    torso.box((0, 0.25, 0), (0.36, 0.5, 0.24))
    head.box((0, 0.12, 0), (0.2, 0.24, 0.22))
    arm.box((0, 0, 0.2), (0.09, 0.09, 0.42))
    parts["DriverTorso"] = (torso, "shirt")
    parts["DriverHead"] = (head, "skin")
    parts["DriverArm"] = (arm, "shirt")

    parts["Tyre"] = (cylinder_x(v["wheel_r"], v["wheel_w"]), "rubber")
    parts["Rim"] = (rim_discs(v["wheel_r"] * 0.68, v["wheel_w"] / 2), "rim")
    parts.update(signal_parts(v))
    return parts


def driver_parts():
    """The driver figure: torso and head from the seat, an arm reaching forward from the shoulder."""
    torso, head, arm = MeshData(), MeshData(), MeshData()
    torso.box((0, 0.25, 0), (0.36, 0.5, 0.24))
    head.box((0, 0.12, 0), (0.2, 0.24, 0.22))
    arm.box((0, 0, 0.2), (0.09, 0.09, 0.42))
    return {"DriverTorso": (torso, "shirt"), "DriverHead": (head, "skin"), "DriverArm": (arm, "shirt")}


def car_parts(v):
    """A car: the rounded body of its style (bodies.py), the driver, tyres with rims and the signals."""
    parts = bodies.car_parts(v, MeshData)
    parts.update(driver_parts())
    parts.update(bodies.wheel_parts(v, MeshData))
    parts.update(signal_parts(v))
    return parts


CAR_COLOURS = dict(COLOURS, **bodies.COLOURS)


def write_gltf(path_gltf, path_bin, parts, colours=None):
    """Writes the parts as one glTF: one node and one mesh per part, all at the origin."""
    colours = colours or COLOURS
    blob = bytearray()
    views, accessors, meshes, nodes, materials = [], [], [], [], []
    mat_index = {}

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for key, (rgba, unlit) in colours.items():
        m = {"name": key, "pbrMetallicRoughness": {"baseColorFactor": rgba, "metallicFactor": 0.0,
                                                   "roughnessFactor": 0.8}}
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
        if rgba[3] < 1:
            m["alphaMode"] = "BLEND"
        mat_index[key] = len(materials)
        materials.append(m)

    for name, (mesh, mat) in parts.items():
        # mirror z (right-handed file) and reverse the winding
        pos = [(r(p[0]), r(p[1]), r(-p[2])) for p in mesh.pos]
        nrm = [(r(n[0]), r(n[1]), r(-n[2])) for n in mesh.nrm]
        uv = [(r(t[0]), r(1.0 - t[1])) for t in mesh.uv]  # glTF's v runs down the picture
        idx = []
        for t in range(0, len(mesh.idx), 3):
            idx += [mesh.idx[t], mesh.idx[t + 2], mesh.idx[t + 1]]
        n = len(pos)
        pv = add_view(b"".join(struct.pack("<3f", *p) for p in pos), 34962)
        nv = add_view(b"".join(struct.pack("<3f", *p) for p in nrm), 34962)
        tv = add_view(b"".join(struct.pack("<2f", *p) for p in uv), 34962)
        iv = add_view(b"".join(struct.pack("<H", i) for i in idx), 34963)
        lo = [min(p[k] for p in pos) for k in range(3)]
        hi = [max(p[k] for p in pos) for k in range(3)]
        base = len(accessors)
        accessors += [
            {"bufferView": pv, "componentType": 5126, "count": n, "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": nv, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": tv, "componentType": 5126, "count": n, "type": "VEC2"},
            {"bufferView": iv, "componentType": 5123, "count": len(idx), "type": "SCALAR"},
        ]
        meshes.append({"name": name, "primitives": [{
            "attributes": {"POSITION": base, "NORMAL": base + 1, "TEXCOORD_0": base + 2},
            "indices": base + 3, "material": mat_index[mat]}]})
        nodes.append({"name": name, "mesh": len(meshes) - 1})

    doc = {
        "asset": {"version": "2.0", "generator": "parksim modelgen"},
        "extensionsUsed": ["KHR_materials_unlit"],
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"uri": os.path.basename(path_bin), "byteLength": len(blob)}],
    }
    with open(path_bin, "wb") as fh:
        fh.write(bytes(blob))
    with open(path_gltf, "w") as fh:
        json.dump(doc, fh, separators=(",", ":"))
        fh.write("\n")


# ---------------------------------------------------------------------------------------------------------
# PNG writer (RGBA8) for the wheel looks.
def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(data)


def wheel_look(path, look):
    rim, gap, spokes, hub = WHEEL_LOOKS[look]
    size = 64

    def pixel(x, y):
        dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx) % (2 * math.pi)
        if d > 0.98:
            return (30, 30, 32, 255)
        if d < 0.22:
            return hub + (255,)
        if d > 0.86:
            return rim + (255,)
        phase = (a * spokes / (2 * math.pi)) % 1.0
        return (rim if phase < 0.45 else gap) + (255,)

    png(path, size, size, pixel)


# ---------------------------------------------------------------------------------------------------------
# Templates.
def mesh_object(name, model, part, material=None, active=True):
    renderer = {"type": "MeshRenderer", "castShadows": True}
    if material:
        renderer["material"] = {"$asset": material}
    o = {"name": name, "components": [{"type": "MeshFilter", "model": {"$asset": model}, "modelMesh": part},
                                      renderer]}
    if not active:
        o["active"] = False
    return o


def looks(v, model, body_mat, wheel_mat):
    """The visible parts under the body: shell, cabin, windows, lamps (brake lamps and indicators start off)."""
    kids = [mesh_object("Shell", model, "Body", body_mat), mesh_object("Cabin", model, "Cabin", body_mat),
            mesh_object("Windows", model, "Windows"), mesh_object("FrontLamps", model, "FrontLamps"),
            mesh_object("BrakeLamps", model, "BrakeLamps", active=False),
            mesh_object("IndicatorL", model, "IndicatorL", active=False),
            mesh_object("IndicatorR", model, "IndicatorR", active=False)]
    if v["kind"] == "truck":
        kids.insert(3, mesh_object("Cargo", model, "Cargo"))
    if v["kind"] == "car":
        kids += [mesh_object("Trim", model, "Trim"), mesh_object("Seats", model, "Seats"),
                 mesh_object("Plates", model, "Plates")]
    kids.append(driver(v, model))
    return kids


def driver(v, model):
    """The driver on the left seat, animated by its controller (DriverMan picks the state from the steering)."""
    # the head's top (0.74 above the seat) stays 0.1 under the roof
    seat_y = v["body_bottom"] + v["body_h"] + v["cabin_h"] - 0.1 - 0.74
    arm = lambda name, x: {"name": name, "transform": {"position": [x, 0.42, 0.02]},
                           "components": mesh_object(name, model, "DriverArm")["components"]}
    head = {"name": "Head", "transform": {"position": [0, 0.5, 0]},
            "components": mesh_object("Head", model, "DriverHead")["components"]}
    return {"name": "Driver", "transform": {"position": [r(-v["width"] * 0.21), r(seat_y), r(v["cabin_z"] + 0.05)]},
            "components": [{"type": "Animator", "controller": {"$asset": "Anim/Driver/Driver"}},
                           {"type": "DriverMan"}],
            "children": [mesh_object("Torso", model, "DriverTorso"), head, arm("ArmL", -0.23), arm("ArmR", 0.23)]}


def beacon(v):
    """A work vehicle's warning beacon on the cab roof: a red and a blue flare (ToggleFlare switches them)."""
    y = v["body_bottom"] + v["body_h"] + v["cabin_h"] + 0.08
    z = v["cabin_z"]
    flare = lambda name, x, colour: {"name": name, "transform": {"position": [x, 0, 0]},
                                     "components": [{"type": "LensFlare", "color": colour, "size": 90}]}
    return {"name": "Beacon", "transform": {"position": [0, r(y), r(z)]},
            "children": [flare("Red", -0.35, [1, 0.1, 0.05, 0.9]), flare("Blue", 0.35, [0.1, 0.3, 1, 0.9])]}


def wheel_positions(v):
    ht = v["half_track"]
    axles = [("F", v["front_z"]), ("R", v["rear_z"])]
    if "rear2_z" in v:
        axles.append(("R2", v["rear2_z"]))
    out = []
    for axle, z in axles:
        for side, x in (("L", -ht), ("R", ht)):
            out.append((f"Wheel{axle}{side}", axle, x, z))
    return out


def wheel_model(name, model, wheel_mat, follow=None, position=None):
    o = {"name": name, "children": [mesh_object("Tyre", model, "Tyre"), mesh_object("Rim", model, "Rim", wheel_mat)]}
    if follow:
        o["components"] = [{"type": "WheelFollow", "wheel": {"$ref": follow, "$component": "WheelCollider"}}]
    if position:
        o["transform"] = {"position": position}
    return o


def bus_template(v, model, body_mat, wheel_mat):
    name = v["name"]
    wr = v["wheel_r"]
    wheels = wheel_positions(v)
    front = [{"$ref": w[0], "$component": "WheelCollider"} for w in wheels if w[1] == "F"]
    rear = [{"$ref": w[0], "$component": "WheelCollider"} for w in wheels if w[1] != "F"]
    y0 = v["body_bottom"]
    top = v["body_bottom"] + v["body_h"] + max(v["cabin_h"], v.get("cargo_h", 0))
    box_h = top - y0
    lamp = lambda n: {"$ref": f"Body/{n}"}
    is_car = v["kind"] == "car"
    components = [
        {"type": "Rigidbody", "mass": v["mass"], "centerOfMass": [0, r(y0 + 0.1), 0], "angularDrag": 0.05},
        {"type": "CarController", "frontWheels": front, "rearWheels": rear, "motorTorque": v["motor"],
         "brakeTorque": r(v["mass"] * 2.6), "handbrakeTorque": r(v["mass"] * 5),
         "engineBrakeTorque": r(ENGINE_BRAKE * v["mass"] * wr / len(rear)), "topSpeed": v["top"],
         "maxSteerAngle": v["steer"]},
        {"type": "VehicleType", "targetVehicle": {"$ref": ".", "$component": "CarController"},
         "vehicleTypeId": name,
         "mapPoint": {"$ref": "MapPoint", "$component": "MiniMapPoint"}},
        {"type": "CarLightsCtrl", "breakSoundClip": {"$asset": "Sounds/brake"}, "breakLight": [lamp("BrakeLamps")], "rightLight": [lamp("IndicatorR")],
         "leftLight": [lamp("IndicatorL")], "outsideView": {"$ref": "Body"}},
    ]
    if not is_car:
        components.append({"type": "ToggleFlare", "redLight": {"$ref": "Body/Beacon/Red", "$component": "LensFlare"},
                           "blueLight": {"$ref": "Body/Beacon/Blue", "$component": "LensFlare"}})
    if is_car:
        components.insert(3, {"type": "PartyBus", "CarName": name, "body": {"$asset": body_mat},
                              "wheel": {"$asset": wheel_mat}})
    children = [
        {"name": "Body", "tag": "Player", "layer": "Vehicle",
         "components": [{"type": "BoxCollider", "center": [0, r(y0 + box_h / 2), 0],
                         "size": [r(v["width"]), r(box_h), r(v["length"])]}],
         "children": looks(v, model, body_mat, wheel_mat) + ([] if is_car else [beacon(v)])},
        {"name": "ParkCube", "layer": "Ignore Raycast", "transform": {"position": [0, r(y0 + 0.35), 0]},
         "components": [{"type": "BoxCollider", "isTrigger": True,
                         "size": [r(v["width"] - 0.1), 0.4, r(v["length"] - 0.2)]}]},
        # The traffic zone travelling with the vehicle: NPC cars appear at its edge and leave with it.
        {"name": "CarMainTrigger", "layer": "Ignore Raycast", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRAFFIC_ZONE, 6, TRAFFIC_ZONE]}]},
        # The vehicle's marker on the minimap while it is driven (VehicleType switches it).
        {"name": "MapPoint", "components": [{"type": "MiniMapPoint", "pointType": "Player", "width": 22, "height": 22, "uiColor": [1, 0.82, 0.1, 1]}]},
    ]
    if not is_car:
        # Where a trailer or body couples (ConnectBodyToTruck): just behind the rear end, at drawbar height.
        children.append({"name": "Connect", "transform": {"position": [0, 0.8, r(-v["length"] / 2 - 0.15)]}})
    spring = r(v["mass"] * 30)
    for wname, _, x, z in wheels:
        children.append({"name": wname, "transform": {"position": [r(x), 0, r(z)]},
                         "components": [{"type": "WheelCollider", "radius": wr, "suspensionDistance": 0.3,
                                         "spring": spring, "damper": r(spring / 8), "targetPosition": 0.5,
                                         "mass": r(20 * wr / 0.35)}]})
    children.append({"name": "WheelModels", "children": [
        wheel_model(f"{w[0]}Model", model, wheel_mat, follow=w[0], position=[r(w[2]), r(-0.2), r(w[3])])
        for w in wheels]})
    return add_signals({
        "$comment": f"Generated by src/tools/modelgen/modelgen.py: the {v['kind']} {name} ({v['mass']} kg, "
                    f"{len(wheels)} ray-cast wheels, front steering, rear drive), its glTF model "
                    f"Models/Vehicles/{name}, lamps switched by CarLightsCtrl"
                    + (" and paint, wheels and upgraded stats from its Car row (PartyBus)." if is_car else "."),
        "name": name, "tag": "Player", "layer": "Vehicle", "components": components, "children": children,
    }, v, model)


def npc_car_template(name, v, model, body_mat, wheel_mat):
    """An NPC car: moved by its transform along the lanes (NpcCar), a kinematic body on the layer NpcCar, its
    obstacle ray at the front bumper, spinning wheel models and a grey marker on the minimap. The origin is on the
    ground."""
    wr = v["wheel_r"]
    lift = r(0.2 + wr)  # the wheels' bottom on the ground
    y0 = v["body_bottom"]
    top = v["body_bottom"] + v["body_h"] + v["cabin_h"]
    box_h = top - y0
    wheels = wheel_positions(v)
    shell = [mesh_object("Shell", model, "Body", body_mat), mesh_object("Cabin", model, "Cabin", body_mat),
             mesh_object("Windows", model, "Windows"), mesh_object("FrontLamps", model, "FrontLamps")]
    wheel_objs = [wheel_model(f"{w[0]}Model", model, wheel_mat, position=[r(w[2]), r(-0.2), r(w[3])]) for w in wheels]
    return {
        "$comment": f"Generated by src/tools/modelgen/modelgen.py: an NPC car on the model {v['name']}, painted {name[7:]}.",
        "name": name, "layer": "NpcCar",
        "components": [
            {"type": "Rigidbody", "mass": v["mass"], "isKinematic": True, "useGravity": False},
            {"type": "NpcCar", "ray": {"$ref": "Visual/Ray"}, "rayDistance": NPC_RAY, "speed": 5, "groundLayer": NPC_GROUND,
             "barrierLayer": NPC_BARRIER, "wheelRadiu": wr,
             "wheels": [{"$ref": f"Visual/Wheels/{w[0]}Model"} for w in wheels]},
        ],
        "children": [
            {"name": "Visual", "layer": "NpcCar", "transform": {"position": [0, lift, 0]},
             "components": [{"type": "BoxCollider", "center": [0, r(y0 + box_h / 2), 0],
                             "size": [r(v["width"]), r(box_h), r(v["length"])]}],
             "children": shell + [
                 {"name": "Ray", "transform": {"position": [0, r(y0 + box_h * 0.4), r(v["length"] / 2 + 0.05)]}},
                 {"name": "Wheels", "children": wheel_objs}]},
            {"name": "MapPoint", "components": [{"type": "MiniMapPoint", "pointType": "Npc", "width": 12,
                                                 "height": 12, "uiColor": [0.85, 0.85, 0.85, 1]}]},
        ],
    }


def ai_car_template(name, v, model, body_mat, wheel_mat):
    """An AI car (AICar) for scenes that give it a path: a kinematic body on the layer NpcCar (a solid box with
    its bottom at the origin), its model (hidden in ghost mode) and a trigger ahead that stops it for what enters."""
    wr = v["wheel_r"]
    lift = r(0.2 + wr)
    y0 = v["body_bottom"]
    top = v["body_bottom"] + v["body_h"] + v["cabin_h"]
    box_h = top - y0
    wheels = wheel_positions(v)
    shell = [mesh_object("Shell", model, "Body", body_mat), mesh_object("Cabin", model, "Cabin", body_mat),
             mesh_object("Windows", model, "Windows"), mesh_object("FrontLamps", model, "FrontLamps")]
    wheel_objs = [wheel_model(f"{w[0]}Model", model, wheel_mat, position=[r(w[2]), r(-0.2), r(w[3])]) for w in wheels]
    return {
        "$comment": f"Generated by src/tools/modelgen/modelgen.py: an AI car on the model {v['name']}; the scene "
                    "sets its path (AICar.path) and start (AICar.nowTF).",
        "name": name, "layer": "NpcCar",
        "components": [
            {"type": "Rigidbody", "mass": v["mass"], "isKinematic": True},
            # from the ground (the origin) to the roof, so that it rests on the ground once pushed
            {"type": "BoxCollider", "center": [0, r((lift + top) / 2), 0],
             "size": [r(v["width"]), r(lift + top), r(v["length"])]},
            {"type": "AICar", "carModel": {"$ref": "Model"}, "groundLayer": NPC_GROUND, "speed": 5,
             "wheels": [{"$ref": f"Model/Wheels/{w[0]}Model"} for w in wheels]},
        ],
        "children": [
            {"name": "Model", "transform": {"position": [0, lift, 0]},
             "children": shell + [{"name": "Wheels", "children": wheel_objs}]},
            {"name": "Trigger", "layer": "Ignore Raycast",
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [r(v["width"]), 1.2, 4],
                             "center": [0, r(lift + 0.6), r(v["length"] / 2 + 2.1)]}]},
        ],
    }


def truck_template(v, model, body_mat, wheel_mat):
    """The truck of the truck mode: the chassis of bus_template with a PartyBus that keeps the coupled trailer
    (nowConnetBody); its paint is its own (no garage row repaints it)."""
    t = bus_template(v, model, body_mat, wheel_mat)
    t["components"].insert(3, {"type": "PartyBus", "CarName": v["name"], "body": {"$asset": body_mat},
                               "wheel": {"$asset": wheel_mat}, "canFresh": False, "isUseFreshSurface": False})
    # The steered front axle between the front wheels turns with the steering (TLJHear, up to 10 degrees).
    axle = rig_mesh("FrontAxle", "TruckAxle", {"position": [0, -0.2, r(v["front_z"])], "euler": [-90, 0, 0]},
                    components=[{"type": "TLJHear"}])
    t["children"].append(axle)
    t["$comment"] = (t["$comment"][:-1] + "; it tows the trailer a bay couples to its Connect point (PartyBus); its "
                     "front axle FrontAxle turns with the steering (TLJHear).")
    return t


def show_template(v, model, body_mat, wheel_mat):
    wheels = wheel_positions(v)
    kids = looks(v, model, body_mat, wheel_mat)
    kids.append({"name": "WheelModels", "children": [
        wheel_model(f"{w[0]}Model", model, wheel_mat, position=[r(w[2]), -0.2, r(w[3])])
        for w in wheels]})
    comps = []
    if v["kind"] == "car":
        comps.append({"type": "PartyBus", "CarName": v["name"], "body": {"$asset": body_mat},
                      "wheel": {"$asset": wheel_mat}})
    return {"$comment": f"Generated by src/tools/modelgen/modelgen.py: the garage's show model of {v['name']}.",
            "name": v["name"], "components": comps, "children": kids}


# ---------------------------------------------------------------------------------------------------------
# Joint rigs: the operator figure and the test rig.
RIG_COLOURS = {
    "shirt": ([0.2, 0.45, 0.75, 1.0], False),
    "trousers": ([0.18, 0.2, 0.26, 1.0], False),
    "skin": ([0.93, 0.75, 0.6, 1.0], False),
    "helmet": ([1.0, 0.78, 0.1, 1.0], False),
    "dark": ([0.08, 0.08, 0.09, 1.0], False),
    "machine": ([0.95, 0.68, 0.1, 1.0], False),
    "steel": ([0.62, 0.64, 0.68, 1.0], False),
    "knob": ([0.85, 0.1, 0.08, 1.0], False),
    "marker": ([1.0, 0.0, 1.0, 1.0], True),
    "wood": ([0.62, 0.45, 0.25, 1.0], False),
    "cardboard": ([0.78, 0.64, 0.42, 1.0], False),
    "pipe": ([0.3, 0.55, 0.7, 1.0], False),
}

# The operator's bones (metres): shoulder to elbow, elbow to wrist.
UPPER_ARM, FOREARM = 0.28, 0.26


def box_part(center, size):
    m = MeshData()
    m.box(center, size)
    return m


def rig_parts():
    """The named meshes of the operator, the levers and the test rig: name -> (MeshData, material key)."""
    p = {}
    # Operator: built from the joints out, each bone's mesh hanging along its own -y (arms) or +z (thighs).
    p["OpTorso"] = (box_part((0, 0.28, 0), (0.38, 0.56, 0.22)), "shirt")
    p["OpHead"] = (box_part((0, 0.13, 0), (0.2, 0.24, 0.22)), "skin")
    p["OpHelmet"] = (box_part((0, 0.26, -0.01), (0.23, 0.06, 0.25)), "helmet")
    p["OpVisor"] = (box_part((0, 0.15, 0.115), (0.16, 0.05, 0.02)), "dark")
    p["OpUpperArm"] = (box_part((0, -UPPER_ARM / 2, 0), (0.1, UPPER_ARM + 0.04, 0.1)), "shirt")
    p["OpForearm"] = (box_part((0, -FOREARM / 2, 0), (0.085, FOREARM, 0.085)), "shirt")
    p["OpHand"] = (box_part((0, -0.01, 0), (0.09, 0.1, 0.1)), "skin")
    p["OpThigh"] = (box_part((0, 0, 0.2), (0.15, 0.15, 0.46)), "trousers")
    p["OpShin"] = (box_part((0, -0.2, 0), (0.13, 0.44, 0.13)), "trousers")
    p["OpSeat"] = (box_part((0, -0.08, -0.02), (0.5, 0.16, 0.5)), "dark")
    p["OpBackrest"] = (box_part((0, 0.3, -0.2), (0.5, 0.6, 0.08)), "dark")
    p["Console"] = (box_part((0, 0.05, 0), (0.72, 0.1, 0.22)), "steel")
    p["LeverStick"] = (box_part((0, 0.15, 0), (0.03, 0.3, 0.03)), "dark")
    p["LeverKnob"] = (box_part((0, 0, 0), (0.06, 0.06, 0.06)), "knob")
    p["Marker"] = (box_part((0, 0, 0), (0.04, 0.04, 0.04)), "marker")
    p["OpPedal"] = (box_part((0, 0, 0.02), (0.12, 0.03, 0.2)), "dark")
    p["TruckAxle"] = (box_part((0, 0, 0), (1.56, 0.13, 0.13)), "steel")
    # Test rig.
    p["RigBase"] = (box_part((0, 0.2, 0), (1.6, 0.4, 2.6)), "machine")
    p["RigOutrigger"] = (box_part((0, 0, 0), (0.9, 0.16, 0.16)), "steel")
    p["RigLeg"] = (box_part((0, -0.15, 0), (0.12, 0.5, 0.12)), "steel")
    p["RigPad"] = (box_part((0, -0.42, 0), (0.3, 0.04, 0.3)), "dark")
    p["RigTurntable"] = (box_part((0, 0.15, 0), (1.3, 0.3, 1.4)), "machine")
    p["RigCab"] = (box_part((0, 0.45, -0.3), (0.7, 0.9, 0.06)), "machine")
    p["RigArm"] = (box_part((0, 0, 1.0), (0.3, 0.3, 2.3)), "machine")
    p["RigSeg1"] = (box_part((0, 0, 1.1), (0.23, 0.23, 2.1)), "steel")
    p["RigSeg2"] = (box_part((0, 0, 1.2), (0.17, 0.17, 2.2)), "machine")
    p["RigHook"] = (box_part((0, -0.15, 0), (0.12, 0.3, 0.12)), "dark")
    p["RigCylinder"] = (box_part((0, 0, 0.3), (0.15, 0.15, 0.6)), "steel")
    p["RigPiston"] = (box_part((0, 0, -0.3), (0.07, 0.07, 0.62)), "dark")
    # Crane truck: turntable, boom in three sections (reaching along +z of the arm frame), outriggers, cord
    # (unit tall, stretched by CraneCordLine), hook block; and the cargo the crane lifts.
    p["CraneTurntable"] = (box_part((0, 0.3, 0), (1.9, 0.6, 2.0)), "machine")
    p["CraneCab"] = (box_part((0.65, 0.95, 0.35), (0.6, 0.7, 0.9)), "machine")
    p["CraneBoom"] = (box_part((0, 0, 2.2), (0.55, 0.55, 4.6)), "machine")
    p["CraneSeg1"] = (box_part((0, 0, 2.1), (0.42, 0.42, 4.4)), "steel")
    p["CraneRamBarrel"] = (box_part((0, 0, 0.3), (0.24, 0.24, 0.6)), "machine")
    p["CraneRam"] = (box_part((0, 0, 0.5), (0.14, 0.14, 1.0)), "steel")
    p["CraneSeg2"] = (box_part((0, 0, 2.1), (0.3, 0.3, 4.4)), "machine")
    p["CraneHead"] = (box_part((0, -0.15, 0), (0.36, 0.5, 0.36)), "dark")
    p["CraneOutrigger"] = (box_part((0, 0, 0), (1.2, 0.22, 0.22)), "steel")
    p["CraneLeg"] = (box_part((0, -0.3, 0), (0.16, 0.8, 0.16)), "steel")
    p["CranePad"] = (box_part((0, -0.72, 0), (0.45, 0.05, 0.45)), "dark")
    p["CraneCord"] = (box_part((0, 0, 0), (0.07, 1.0, 0.07)), "dark")
    p["CraneHook"] = (box_part((0, 0, 0), (0.5, 0.35, 0.5)), "knob")
    p["CraneHookPin"] = (box_part((0, -0.3, 0), (0.12, 0.3, 0.12)), "dark")
    for name, (w, h, l), mat in CARGO_LOOKS:
        p[name] = (box_part((0, h / 2, 0), (w, h, l)), mat)
    p["PalletBase"] = (box_part((0, 0.07, 0), (1.2, 0.14, 1.0)), "wood")
    p["PalletLoad"] = (box_part((0, 0.5, 0), (1.0, 0.72, 0.85)), "cardboard")
    return p


# The cargo the crane lifts: (mesh, (width, height, length), material); the pallet is built from two meshes.
CARGO_LOOKS = [("Crate", (1.2, 1.1, 1.6), "wood"), ("Pipe", (0.7, 0.7, 4.0), "pipe")]
CARGO_SIZES = {"Crate": (1.2, 1.1, 1.6), "Pallet": (1.2, 0.86, 1.0), "Pipe": (0.7, 0.7, 4.0)}


RIG_MODEL = "Models/Rigs/Rigs"


def rig_mesh(name, part, transform=None, components=None, children=None, active=True):
    o = mesh_object(name, RIG_MODEL, part, active=active)
    if transform:
        o["transform"] = transform
    if components:
        o["components"] += components
    if children:
        o["children"] = children
    return o


def tref(path):
    return {"$ref": path, "$component": "Transform"}


def joint(kind, axis, limits, speed, value=0.0, **extra):
    """A joint item component: the value stands on `axis` of actionCurrentValue (the authored pose)."""
    current = [0.0, 0.0, 0.0]
    current["xyz".index(axis)] = value
    j = {"type": kind, f"{axis}Axis": True, "actionLimit": list(limits), "actionSpeed": speed,
         "actionCurrentValue": current, "targetValue": value}
    j.update(extra)
    return j


def operator_template():
    """The seated operator: bones Hips > ShoulderX > ElbowX > HandX, hands put on the lever grips by the animator's
    IK pass (positions only, elbows toward the hints), the head turned toward LookTarget by AxisForward."""
    def arm(side, x):
        hand = rig_mesh(f"Hand{side}", "OpHand", {"position": [0, -FOREARM, 0]})
        elbow = rig_mesh(f"Elbow{side}", "OpForearm", {"position": [0, -UPPER_ARM, 0]}, children=[hand])
        return rig_mesh(f"Shoulder{side}", "OpUpperArm", {"position": [x, 0.52, 0]}, children=[elbow])

    def leg(side, x):
        foot = {"name": f"Foot{side}", "transform": {"position": [0, -0.44, 0]}}
        shin = rig_mesh(f"Shin{side}", "OpShin", {"position": [0, 0, 0.42]}, children=[foot])
        return rig_mesh(f"Thigh{side}", "OpThigh", {"position": [x, 0.02, 0.02]}, children=[shin])

    head = rig_mesh("Head", "OpHead", {"position": [0, 0.58, 0]},
                    components=[{"type": "AxisForward", "targetTransform": tref("LookTarget")}],
                    children=[rig_mesh("Helmet", "OpHelmet"), rig_mesh("Visor", "OpVisor")])
    hips = {"name": "Hips", "transform": {"position": [0, 0.06, 0]},
            "children": [rig_mesh("Torso", "OpTorso"), head, arm("L", -0.25), arm("R", 0.25), leg("L", -0.1),
                         leg("R", 0.1)]}

    def lever(side, x):
        grip = rig_mesh(f"Grip{side}", "Marker", {"position": [0, 0.3, 0]})
        return {"name": f"Lever{side}", "transform": {"position": [x, 0.1, 0]},
                "components": [joint("RotateLocalItem", "x", (-15, 15), 30)],
                "children": [rig_mesh("Stick", "LeverStick"),
                             rig_mesh("Knob", "LeverKnob", {"position": [0, 0.3, 0]}), grip]}

    console = rig_mesh("Console", "Console", {"position": [0, 0.02, 0.36]},
                       children=[lever("L", -0.2), lever("R", 0.2)])
    limb = lambda s: {"upper": tref(f"Hips/Shoulder{s}"), "middle": tref(f"Hips/Shoulder{s}/Elbow{s}"),
                      "end": tref(f"Hips/Shoulder{s}/Elbow{s}/Hand{s}")}
    goal = lambda s, g: {"ikActive": True, "targetIk": g, "positionIk": True, "rotationIk": False,
                         "targetTransform": tref(f"Console/Lever{s}/Grip{s}"), "weight": 1}
    hint = lambda s, h: {"ikActive": True, "targetIkHint": h, "targetTransform": tref(f"ElbowHint{s}"), "weight": 1}
    # The right foot rests on a pedal that tilts with the right lever.
    pedal = {"name": "PedalR", "transform": {"position": [0.1, -0.36, 0.52]},
             "components": [{"type": "RotateFollow", "target": tref("Console/LeverR")}],
             "children": [rig_mesh("Plate", "OpPedal")]}
    return {
        "$comment": "Generated by src/tools/modelgen/modelgen.py: the machine operator, seated, facing +z. Its "
                    "animator's IK pass holds HandL and HandR on the grips of the levers LeverL and LeverR "
                    "(RotateLocalItem, -15..15 degrees about x), elbows toward ElbowHintL/R; the head looks at "
                    "LookTarget (point it elsewhere with an override of Hips/Head AxisForward.targetTransform). "
                    "The right foot stays on the pedal PedalR (SetIKPosition), which takes LeverR's pitch. "
                    "The grip markers are hidden when the figure starts.",
        "name": "Operator",
        "components": [
            {"type": "Animator", "leftHand": limb("L"), "rightHand": limb("R"),
             "rightFoot": {"upper": tref("Hips/ThighR"), "middle": tref("Hips/ThighR/ShinR"),
                           "end": tref("Hips/ThighR/ShinR/FootR")}},
            {"type": "AnimatorIKControl", "animator": {"$ref": ".", "$component": "Animator"},
             "iKConfigures": [goal("L", "LeftHand"), goal("R", "RightHand")],
             "iKHintConfigures": [hint("L", "LeftElbow"), hint("R", "RightElbow")]},
            {"$type": "SetIKPosition", "target": tref("PedalR"), "animator": {"$ref": ".", "$component": "Animator"},
             "type": "RightFoot", "offset": [0, 0.03, 0.02]},
        ],
        "children": [rig_mesh("Seat", "OpSeat"), rig_mesh("Backrest", "OpBackrest"), hips, console, pedal,
                     {"name": "ElbowHintL", "transform": {"position": [-0.55, 0.3, -0.15]}},
                     {"name": "ElbowHintR", "transform": {"position": [0.55, 0.3, -0.15]}},
                     {"name": "LookTarget", "transform": {"position": [0, 0.65, 3]}}],
    }


def test_rig_template():
    """A machine on the joint items: outriggers and legs (unfold and fold sequences, each outrigger pair a step with
    its partner in a parallel group), a full-circle turntable, a luffing arm whose strut follows it, a telescope
    of two segments, the operator in the cab looking at the hook."""
    def outrigger(side, sign):
        limits = (-1.45, -0.75) if sign < 0 else (0.75, 1.45)
        leg = rig_mesh(f"Leg{side}", "RigLeg", {"position": [r(sign * 0.35), 0, 0]},
                       components=[joint("MoveLocalItem", "y", (-0.3, 0), 0.3, 0.0)],
                       children=[rig_mesh("Pad", "RigPad")])
        return rig_mesh(f"Outrigger{side}", "RigOutrigger", {"position": [r(sign * 0.75), 0.28, 0.85]},
                        components=[joint("MoveLocalItem", "x", limits, 0.5, r(sign * 0.75))], children=[leg])

    tip = rig_mesh("Tip", "RigHook", {"position": [0, -0.1, 2.3]})
    seg2 = rig_mesh("Seg2", "RigSeg2", components=[joint("MoveLocalItem", "z", (0, 1.2), 0.4)], children=[tip])
    seg1 = rig_mesh("Seg1", "RigSeg1", components=[joint("MoveLocalItem", "z", (0, 1.2), 0.4)], children=[seg2])
    arm_pivot = rig_mesh("ArmPivot", "RigArm", {"position": [0.3, 0.55, -0.4]},
                         components=[joint("RotateLocalItem", "x", (-50, 0), 20,
                                           connectedItems=[{"$ref": "Turntable/StrutRoot", "$component": "TowardSupportItem"}])],
                         children=[seg1,
                                   {"name": "Telescope",
                                    "components": [joint("LineItem", "z", (2.3, 2.3), 0.8, 2.3, initLength=2.3,
                                                         connectedItems=[
                                                             {"$ref": "Turntable/ArmPivot/Seg1", "$component": "MoveLocalItem"},
                                                             {"$ref": "Turntable/ArmPivot/Seg1/Seg2", "$component": "MoveLocalItem"}])]},
                                   rig_mesh("StrutTarget", "RigPiston", {"position": [0, -0.17, 1.0]})])
    strut = rig_mesh("StrutRoot", "RigCylinder", {"position": [0.3, 0.3, 0.1]},
                     components=[{"type": "TowardSupportItem", "targetConnect": tref("Turntable/ArmPivot/StrutTarget")}])
    operator = {"template": "Rigs/Operator", "name": "Operator", "transform": {"position": [-0.3, 0.42, -0.15]},
                "overrides": {"Hips/Head": {"AxisForward.targetTransform": tref("Turntable/ArmPivot/Seg1/Seg2/Tip")}}}
    turntable = rig_mesh("Turntable", "RigTurntable", {"position": [0, 0.4, -0.4]},
                         components=[joint("RotateLocalItem", "y", (0, 360), 45)],
                         children=[rig_mesh("Cab", "RigCab", {"position": [-0.3, 0, 0]}), operator, arm_pivot, strut])

    def item(path, kind="MoveLocalItem"):
        return {"$ref": path, "$component": kind}

    def step(path, percent, seconds, kind="MoveLocalItem"):
        return {"item": item(path, kind), "targetPercent": percent, "targetTime": seconds}

    def sequence(name, steps, groups):
        return {"name": name, "components": [{"type": "JointItemSequenceAction", "sequenceAction": steps,
                                              "sequenceActionSynchronization": groups}]}

    arm = "Turntable/ArmPivot"
    unfold = sequence("Unfold",
                      [step("OutriggerL", 0, 1.2), step("OutriggerL/LegL", 0, 0.8), step(arm, 40, 1.5, "RotateLocalItem")],
                      [{"parallelAction": [step("OutriggerR", 100, 1.2)]},
                       {"parallelAction": [step("OutriggerR/LegR", 0, 0.8)]}])
    fold = sequence("Fold",
                    [step(arm, 100, 1.5, "RotateLocalItem"), step("OutriggerL/LegL", 100, 0.8), step("OutriggerL", 100, 1.2)],
                    [{}, {"parallelAction": [step("OutriggerR/LegR", 100, 0.8)]},
                     {"parallelAction": [step("OutriggerR", 0, 1.2)]}])
    lift = {"name": "ArmLift", "components": [{"type": "JointItemTargetPercentControl", "targetPercentValue": 100,
                                               "currentPercentValue": 100, "itemList": [item(arm, "RotateLocalItem")]}]}
    return {
        "$comment": "Generated by src/tools/modelgen/modelgen.py: the joint test rig, facing +z. Held controls "
                    "(SetActionDirection with d x the largest float) move Turntable (full circle), "
                    "Turntable/ArmPivot (-50..0 degrees; the strut StrutRoot follows), Turntable/ArmPivot/"
                    "Telescope (2.3..4.7 m over Seg1 and Seg2); Unfold and Fold play the outriggers and the arm; "
                    "ArmLift maps a percentage (a slider) onto the arm.",
        "name": "JointTestRig",
        "children": [rig_mesh("Base", "RigBase"), outrigger("L", -1), outrigger("R", 1), turntable, unfold, fold, lift],
    }


# ---------------------------------------------------------------------------------------------------------
# The crane truck and the cargo it lifts.
def limit_box(name, size, center=(0, 0, 0), gap=0.1, thickness=0.1):
    """Six trigger slabs boxed around `size` (CraneLimitTriggerCombos with Forward ... Down)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    sides = [("Forward", (0, 0, hz + gap), (size[0], size[1], thickness)),
             ("Backward", (0, 0, -(hz + gap)), (size[0], size[1], thickness)),
             ("Left", (-(hx + gap), 0, 0), (thickness, size[1], size[2])),
             ("Right", (hx + gap, 0, 0), (thickness, size[1], size[2])),
             ("Up", (0, hy + gap, 0), (size[0], thickness, size[2])),
             ("Down", (0, -(hy + gap), 0), (size[0], thickness, size[2]))]
    kids = [{"name": n, "layer": "Ignore Raycast", "transform": {"position": [r(c) for c in pos], "scale": [r(c) for c in sc]},
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]}, {"type": "CraneLimitTrigger"}]}
            for n, pos, sc in sides]
    return {"name": name, "transform": {"position": [r(c) for c in center]},
            "components": [{"type": "CraneLimitTriggerCombos", "limitSize": [r(c) for c in size],
                            "limitInterval": [gap, thickness]}],
            "children": kids}


def cargo_template(kind):
    """A liftable cargo named "good": a body resting on its bottom face, its limit box, its look."""
    w, h, l = CARGO_SIZES[kind]
    if kind == "Pallet":
        looks = [rig_mesh("Base", "PalletBase"), rig_mesh("Load", "PalletLoad")]
    else:
        looks = [rig_mesh("Look", kind)]
    mass = {"Crate": 300, "Pallet": 200, "Pipe": 400}[kind]
    return {
        "$comment": f"Generated by src/tools/modelgen/modelgen.py: a {kind.lower()} the crane lifts ({w} x {h} x {l} m, "
                    f"{mass} kg); its origin is the middle of its bottom face, where the hook's connect point holds it.",
        "name": "good",
        "components": [
            {"type": "Rigidbody", "mass": mass, "angularDrag": 0.5},
            {"type": "BoxCollider", "center": [0, r(h / 2), 0], "size": [w, h, l]},
            {"type": "Cargocontrol", "cargoSize": [w, h, l], "cargoType": 0},
        ],
        "children": looks + [limit_box("Limits", (w, h, l), (0, h / 2, 0))],
    }


DISC_SHADOW_MATERIAL = "Materials/DiscShadow"


def disc_shadow(name, radius):
    """A dark see-through disc that ShadowProjector lays on the ground straight below the hook."""
    return {"name": name, "transform": {"scale": [r(radius * 2), 0.005, r(radius * 2)]},
            "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                           {"type": "MeshRenderer", "material": {"$asset": DISC_SHADOW_MATERIAL},
                            "castShadows": False},
                           {"type": "ShadowProjector", "orthographicSize": radius}]}


def crane_parts_children():
    """The crane on the truck's deck: CraneRoot > Turntable > ArmFrame > ArmPivot (boom, telescope Seg1/Seg2, Tip);
    the cord hangs from CordRoot (moved onto the tip every frame) through CordAxis (turned over, so the cord end's
    value is the cord length) to CordEnd; the Disc follows CordEnd."""
    def item(path, kind="MoveLocalItem"):
        return {"$ref": path, "$component": kind}
    tip = rig_mesh("Tip", "CraneHead", {"position": [0, 0, 4.4]})
    seg2 = rig_mesh("Seg2", "CraneSeg2", components=[joint("MoveLocalItem", "z", (0, 4), 1.0)], children=[tip])
    seg1 = rig_mesh("Seg1", "CraneSeg1", components=[joint("MoveLocalItem", "z", (0, 4), 1.0)], children=[seg2])
    arm = "CraneRoot/Turntable/ArmFrame/ArmPivot"
    # The lifting ram: a barrel on the turntable aimed at the boom's underside (TowardSupportItem), its rod
    # stretched to reach it (ScaleLocalItem, one unit of scale per metre); both follow the boom.
    lift = "CraneRoot/Turntable/LiftRam"
    pivot = rig_mesh("ArmPivot", "CraneBoom",
                     components=[joint("RotateLocalItem", "x", (0, 75), 12, 0.0,
                                       connectedItems=[item(lift, "TowardSupportItem"), item(lift + "/Rod", "ScaleLocalItem")])],
                     children=[seg1, {"name": "Telescope", "components": [
                         joint("LineItem", "z", (4.4, 4.4), 1.5, 4.4, initLength=4.4,
                               connectedItems=[item(arm + "/Seg1"), item(arm + "/Seg1/Seg2")])]},
                               {"name": "RamTarget", "transform": {"position": [0, 0.27, 1.8]}}])
    rod = rig_mesh("Rod", "CraneRam", components=[
        joint("ScaleLocalItem", "z", (0.3, 3.0), 10, 0.711, actionCurrentValue=[1.0, 1.0, 0.711],
              targetConnect=tref(arm + "/RamTarget"), unitLength=1.0, autoFreshItem=True)])
    # Authored in the pose of the lowered boom (aimed 10.1 degrees up toward the back, the rod 0.71 m).
    rod["transform"] = {"scale": [1, 1, 0.711]}
    lift_ram = rig_mesh("LiftRam", "CraneRamBarrel", {"position": [0, 0.6, -0.4], "euler": [-10.1, 180, 0]},
                        components=[{"type": "TowardSupportItem", "targetConnect": tref(arm + "/RamTarget")}],
                        children=[rod])
    arm_frame = {"name": "ArmFrame", "transform": {"position": [0, 1.0, 0.7], "euler": [180, 0, 0]}, "children": [pivot]}
    # The operator on an open seat beside the boom, facing along it; its levers follow the crane's inputs.
    levers = "CraneRoot/Turntable/Operator/Console"
    operator = {"template": "Rigs/Operator", "name": "Operator",
                "transform": {"position": [-0.65, 0.6, -0.2], "euler": [0, 180, 0], "scale": [0.8, 0.8, 0.8]},
                "components": [{"type": "CraneOperator", "targetCrane": {"$ref": "", "$component": "CraneControl"},
                                "rotationHandler": tref(levers + "/LeverL"), "stretchHandler": tref(levers + "/LeverR")}]}
    turntable = rig_mesh("Turntable", "CraneTurntable", components=[joint("RotateLocalItem", "y", (0, 360), 25)],
                         children=[rig_mesh("Cab", "CraneCab"), operator, arm_frame, lift_ram])
    cord_end = {"name": "CordEnd", "transform": {"position": [0, 1.2, 0]},
                "components": [joint("MoveLocalItem", "y", (1, 20), 2.5, 1.2)]}
    cord_root = {"name": "CordRoot", "transform": {"position": [0, 1.15, -3.7]},
                 "children": [{"name": "CordAxis", "transform": {"euler": [180, 0, 0]}, "children": [cord_end]}]}
    cord = rig_mesh("Cord", "CraneCord", components=[{"type": "CraneCordLine", "from": tref(arm + "/Seg1/Seg2/Tip"),
                                                      "to": tref("CraneRoot/Disc")}])
    disc = rig_mesh("Disc", "CraneHook", {"position": [0, -0.05, -3.7]},
                    components=[{"type": "DiscControl",
                                 "cargoRotationAdjustRoot": tref("CraneRoot/Disc/Adjust"),
                                 "cargoConnectRoot": tref("CraneRoot/Disc/Adjust/Connect"),
                                 "cargoAreaTrigger": tref("CraneRoot/Disc/CargoArea"),
                                 "triggerCombos": [{"$ref": "CraneRoot/Disc/Limits", "$component": "CraneLimitTriggerCombos"}],
                                 "parkCenterTrigger": {"$ref": "CraneRoot/Disc/Sensor", "$component": "ParkAreaCenterTrigger"},
                                 "discShadowRoot": tref("CraneRoot/Disc/Shadows"),
                                 "discShadow": {"$ref": "CraneRoot/Disc/Shadows/Bare", "$component": "ShadowProjector"},
                                 "discShadowCargo": {"$ref": "CraneRoot/Disc/Shadows/Cargo",
                                                     "$component": "ShadowProjector"}}],
                    children=[rig_mesh("Pin", "CraneHookPin"),
                              {"name": "Adjust", "children": [{"name": "Connect", "transform": {"position": [0, -0.5, 0]}}]},
                              {"name": "CargoArea", "layer": "Ignore Raycast", "transform": {"position": [0, -0.6, 0]},
                               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.6, 0.3, 0.6]}],
                               # The hook's parking marker: bays (a pipe piece's pick-up, a drop zone) count it.
                               "children": [{"name": "ParkCube", "layer": "Ignore Raycast",
                                             "components": [{"type": "BoxCollider", "isTrigger": True,
                                                             "size": [0.4, 0.3, 0.4]}]}]},
                              {"name": "Sensor", "layer": "Ignore Raycast", "transform": {"position": [0, -8, 0]},
                               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.3, 16, 0.3]},
                                              {"type": "ParkAreaCenterTrigger"}]},
                              limit_box("Limits", (0.5, 0.35, 0.5)),
                              # The round shadows on the ground below the hook (or below its load); hidden folded.
                              {"name": "Shadows", "active": False,
                               "children": [disc_shadow("Bare", 0.45), disc_shadow("Cargo", 1.0)]}])
    root = {"name": "CraneRoot", "transform": {"position": [0, 0.6, -1.4]},
            "children": [turntable, cord_root, cord, disc, {"name": "CameraTarget", "transform": {"position": [0, 2.5, -3]}}]}

    def outrigger(tag, side, z):
        sign = -1 if side == "L" else 1
        limits = (-2.0, -1.0) if sign < 0 else (1.0, 2.0)
        leg = rig_mesh(f"Leg{tag}", "CraneLeg", {"position": [r(sign * 0.55), 0, 0]},
                       components=[joint("MoveLocalItem", "y", (-0.2, 0), 0.3, 0.0)],
                       children=[rig_mesh("Pad", "CranePad")])
        return rig_mesh(f"Outrigger{tag}", "CraneOutrigger", {"position": [r(sign * 1.0), 0.35, z]},
                        components=[joint("MoveLocalItem", "x", limits, 0.8, r(sign * 1.0))], children=[leg])
    rigs = [outrigger("FL", "L", 1.6), outrigger("FR", "R", 1.6), outrigger("RL", "L", -3.6), outrigger("RR", "R", -3.6)]

    def step(path, percent, seconds, kind="MoveLocalItem"):
        return {"item": item(path, kind), "targetPercent": percent, "targetTime": seconds}

    def group(*steps):
        return {"parallelAction": list(steps)}

    def sequence(name, steps, groups):
        return {"name": name, "components": [{"type": "JointItemSequenceAction", "sequenceAction": steps,
                                              "sequenceActionSynchronization": groups}]}
    out = lambda tag, sign: 0 if sign < 0 else 100
    unfold = sequence("Unfold",
                      [step("OutriggerFL", 0, 1.2), step("OutriggerFL/LegFL", 0, 0.8), step(arm, 30, 2.5, "RotateLocalItem")],
                      [group(step("OutriggerFR", 100, 1.2), step("OutriggerRL", 0, 1.2), step("OutriggerRR", 100, 1.2)),
                       group(step("OutriggerFR/LegFR", 0, 0.8), step("OutriggerRL/LegRL", 0, 0.8),
                             step("OutriggerRR/LegRR", 0, 0.8)),
                       {}])
    fold = sequence("Fold",
                    [step("CraneRoot/Turntable", 0, 6, "RotateLocalItem"), step(arm + "/Telescope", 0, 3, "LineItem"),
                     step(arm, 0, 2.5, "RotateLocalItem"), step("OutriggerFL/LegFL", 100, 0.8), step("OutriggerFL", 100, 1.2)],
                    [{}, group(step("CraneRoot/CordRoot/CordAxis/CordEnd", 1, 3)), {},
                     group(step("OutriggerFR/LegFR", 100, 0.8), step("OutriggerRL/LegRL", 100, 0.8),
                           step("OutriggerRR/LegRR", 100, 0.8)),
                     group(step("OutriggerFR", 0, 1.2), step("OutriggerRL", 100, 1.2), step("OutriggerRR", 0, 1.2))])
    return [root] + rigs + [unfold, fold]


def crane_truck_template(v, model, body_mat, wheel_mat):
    t = bus_template(v, model, body_mat, wheel_mat)
    arm = "CraneRoot/Turntable/ArmFrame/ArmPivot"
    t["components"].append({
        "type": "CraneControl", "canControl": False,
        "body": {"$ref": "CraneRoot/Turntable", "$component": "RotateLocalItem"},
        "hander": {"$ref": arm, "$component": "RotateLocalItem"},
        "stretchHander": {"$ref": arm + "/Telescope", "$component": "LineItem"},
        "openCraneSequenceAction": {"$ref": "Unfold", "$component": "JointItemSequenceAction"},
        "closeCraneSequenceAction": {"$ref": "Fold", "$component": "JointItemSequenceAction"},
        "disc": {"$ref": "CraneRoot/Disc", "$component": "DiscControl"},
        "discArmConnectTarget": tref(arm + "/Seg1/Seg2/Tip"),
        "discArmConnectRoot": tref("CraneRoot/CordRoot"),
        "discCrodItem": {"$ref": "CraneRoot/CordRoot/CordAxis/CordEnd", "$component": "MoveLocalItem"},
        "craneRotationItemSpeed": [25, 12], "handerStretchItemSpeed": [1.5, 2.5],
        "craneCameraTarget": tref("CraneRoot/CameraTarget"),
        "craneRootItem": tref("CraneRoot")})
    for c in t["components"]:
        if c["type"] == "VehicleType":
            c["targetCrane"] = {"$ref": ".", "$component": "CraneControl"}
    t["children"] += crane_parts_children()
    t["$comment"] = (f"Generated by src/tools/modelgen/modelgen.py: the crane truck {v['name']} ({v['mass']} kg), "
                     "driven like a truck and worked as a crane (CraneControl): Unfold puts the four outriggers out "
                     "and raises the boom, Fold slews home, retracts, lowers and stows them; the hook block "
                     "CraneRoot/Disc carries one cargo.")
    return t


def signal_parts(v):
    """The lamp, wiper, dashboard and needle meshes of the vehicle's signals (vehicle_signals.py)."""
    return vehicle_signals.parts(v, MeshData)


def add_signals(t, v, model):
    """The vehicle template t with its signals, driving-screen gauges and engine sound (vehicle_signals.py)."""
    return vehicle_signals.add(t, v, model, mesh_object, r)


def _find(node, path):
    for name in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def _look(node, model, part, material=None, position=(0, 0, 0)):
    """Points the object's mesh at a model part (its own scale and turn dropped; material kept or replaced)."""
    node["transform"] = {"position": list(position)}
    for i, c in enumerate(node["components"]):
        if c["type"] == "MeshFilter":
            node["components"][i] = {"type": "MeshFilter", "model": {"$asset": model}, "modelMesh": part}
        if c["type"] == "MeshRenderer":
            if material == "":
                c.pop("material", None)
            elif material:
                c["material"] = {"$asset": material}


def _set_child(node, child):
    node["children"] = [c for c in node["children"] if c["name"] != child["name"]] + [child]


def dress_hand_templates(out):
    """The city bus and the car trailer are written by hand (Vehicles/CityBus, Vehicles/Trailer); this points
    their looks at the rounded models (Models/Vehicles/citybus, trailer) and leaves everything else as it is."""
    bus_model, trailer_model = "Models/Vehicles/citybus", "Models/Vehicles/trailer"
    write_gltf(os.path.join(out, bus_model + ".gltf"), os.path.join(out, bus_model + ".bin"),
               bodies.bus_parts(MeshData), CAR_COLOURS)
    write_gltf(os.path.join(out, trailer_model + ".gltf"), os.path.join(out, trailer_model + ".bin"),
               bodies.trailer_parts(MeshData), CAR_COLOURS)
    wheel_mat = "Materials/Vehicles/rim_standard"
    dump(os.path.join(out, wheel_mat + ".material.json"),
         {"shader": "Lit", "texture": "Icon/Wheel/standard", "cull": "Off"})

    def wheels(t, model, tyre, rim_part, y):
        for w in t["children"]:
            if w["name"].startswith("Wheel") and any(c["name"] == "Tyre" for c in w.get("children", [])):
                _look(_find(w, "Tyre"), model, tyre, None, (0, y, 0))
                _set_child(w, mesh_object("Rim", model, rim_part, wheel_mat) | {"transform": {"position": [0, y, 0]}})

    path = os.path.join(out, "Vehicles", "CityBus.template.json")
    with open(path) as fh:
        bus = json.load(fh)
    body = _find(bus, "Body")
    _look(_find(body, "Shell"), bus_model, "BusLower")
    _look(_find(body, "Windows"), bus_model, "BusGlass", "")
    body["children"] = [c for c in body["children"] if c["name"] not in ("Windscreen", "RearWindow")]
    paint = _find(body, "Shell")["components"][1]["material"]["$asset"]
    for name, part, mat in (("Roof", "BusRoof", paint), ("Trim", "BusTrim", None), ("Seats", "BusSeats", None)):
        _set_child(body, mesh_object(name, bus_model, part, mat))
    _find(body, "Driver")["transform"] = {"position": [-0.75, 0.0, 4.1]}
    wheels(bus, bus_model, "BusTyre", "BusRim", -0.3)
    dump(path, bus, 1)

    path = os.path.join(out, "Vehicles", "Trailer.template.json")
    with open(path) as fh:
        trailer = json.load(fh)
    box = _find(trailer, "Box")
    _look(_find(box, "Shell"), trailer_model, "TrailerTub")
    _look(_find(box, "Lid"), trailer_model, "TrailerLid", "")
    for name, part in (("Trim", "TrailerTrim"), ("Lamps", "TrailerLamps")):
        _set_child(box, mesh_object(name, trailer_model, part))
    wheels(trailer, trailer_model, "TrailerTyre", "TrailerRim", -0.22)
    dump(path, trailer, 1)


def load_json(path):
    """A hand-formatted template and the indent it is written back with (2 for ParkArea, else 1)."""
    with open(path) as fh:
        return json.load(fh), 2 if path.endswith("/ParkArea.template.json") else 1


def dump(path, doc, indent=2):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(doc, fh, indent=indent)
        fh.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "..", "assets", "resources")))
    out = ap.parse_args().out
    for sub_dir in ("Models/Vehicles", "Materials/Vehicles", "Bus", "ShowBus", "Icon/Wheel"):
        os.makedirs(os.path.join(out, sub_dir), exist_ok=True)
    for path, material in vehicle_signals.MATERIALS.items():
        dump(os.path.join(out, path + ".material.json"), material)
    dump(os.path.join(out, DISC_SHADOW_MATERIAL + ".material.json"),
         {"shader": "Unlit", "color": [0.05, 0.05, 0.06, 0.45], "transparent": True})
    for look in WHEEL_LOOKS:
        wheel_look(os.path.join(out, "Icon/Wheel", look + ".png"), look)
    for v in VEHICLES:
        name = v["name"]
        model = f"Models/Vehicles/{name}"
        write_gltf(os.path.join(out, model + ".gltf"), os.path.join(out, model + ".bin"), build_parts(v),
                   CAR_COLOURS if v["kind"] == "car" else None)
        body_mat, wheel_mat = f"Materials/Vehicles/{name}_body", f"Materials/Vehicles/{name}_wheel"
        paint = v["paint"]
        rgb = [r(int(paint[i:i + 2], 16) / 255) for i in (1, 3, 5)]
        dump(os.path.join(out, body_mat + ".material.json"), {"shader": "Lit", "color": rgb + [1]})
        dump(os.path.join(out, wheel_mat + ".material.json"),
             {"shader": "Lit", "texture": "Icon/Wheel/" + v["wheel_look"], "cull": "Off"})
        maker = {"crane": crane_truck_template, "truck": truck_template}.get(v["kind"], bus_template)
        dump(os.path.join(out, "Bus", name + ".template.json"), maker(v, model, body_mat, wheel_mat))
        dump(os.path.join(out, "ShowBus", name + ".template.json"), show_template(v, model, body_mat, wheel_mat))
        print("wrote", name)
    os.makedirs(os.path.join(out, "Npc"), exist_ok=True)
    by_name = {v["name"]: v for v in VEHICLES}
    for name, base, paint in NPC_CARS:
        v = by_name[base]
        body_mat = f"Materials/Vehicles/{name}_body"
        rgb = [r(int(paint[i:i + 2], 16) / 255) for i in (1, 3, 5)]
        dump(os.path.join(out, body_mat + ".material.json"), {"shader": "Lit", "color": rgb + [1]})
        dump(os.path.join(out, "Npc", name + ".template.json"),
             npc_car_template(name, v, f"Models/Vehicles/{base}", body_mat, f"Materials/Vehicles/{base}_wheel"))
    for name, base, paint_of in AI_CARS:
        v = by_name[base]
        dump(os.path.join(out, "Npc", name + ".template.json"),
             ai_car_template(name, v, f"Models/Vehicles/{base}", f"Materials/Vehicles/{paint_of}_body",
                             f"Materials/Vehicles/{base}_wheel"))
    print("wrote NPC cars")
    os.makedirs(os.path.join(out, "Models/Rigs"), exist_ok=True)
    write_gltf(os.path.join(out, RIG_MODEL + ".gltf"), os.path.join(out, RIG_MODEL + ".bin"), rig_parts(), RIG_COLOURS)
    dump(os.path.join(out, "Rigs", "Operator.template.json"), operator_template())
    dump(os.path.join(out, "Rigs", "JointTestRig.template.json"), test_rig_template())
    for kind in CARGO_SIZES:
        dump(os.path.join(out, "Cargo", kind + ".template.json"), cargo_template(kind))
    print("wrote rigs")
    dress_hand_templates(out)
    print("wrote the bus and the trailer looks")
    bays.write(out, MeshData, tri, write_gltf, load_json, dump)
    print("wrote the bays")
    machines.write(out, MeshData, write_gltf, cylinder_x, mesh_object, dump)
    print("wrote the ship and the machines")


if __name__ == "__main__":
    main()
