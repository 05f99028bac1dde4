"""Rounded vehicle bodies (used by modelgen.py): the cars, the city bus and the trailer.

Every shape is a loft: rings of points swept along an axis, the faces between neighbouring rings sharing their
vertices so that the normals are smooth (averaged over the faces around a vertex), closed at the ends by flat
caps. Sections are rounded rectangles, so a body has bevelled edges. The greenhouse of a car (its glass) is a
loft of its own in a see-through material with a painted roof above it, so the driver shows through the windows.
All positions are in the game's frame (left-handed, y up, z forward) and follow the vehicle's numbers.
"""
import math

# Materials the bodies add to the shared ones (name: (rgba, unlit)).
COLOURS = {
    "clearglass": ([0.5, 0.66, 0.78, 0.38], False),
    "trim": ([0.11, 0.11, 0.12, 1.0], False),
    "chrome": ([0.78, 0.8, 0.84, 1.0], False),
    "seat": ([0.2, 0.2, 0.23, 1.0], False),
    "plate": ([0.95, 0.95, 0.9, 1.0], False),
}


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(v):
    length = math.sqrt(_dot(v, v)) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def _mean(points):
    n = len(points)
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def loft(m, rings, outward=None, cap_start=False, cap_end=False):
    """Adds to MeshData m the surface through `rings` (lists of equally many points, each closed around).
    Faces point away from their rings' centre, or along outward(centroid, ring_index) when given; normals are
    smooth over the surface; caps are flat fans."""
    base = len(m.pos)
    n = len(rings[0])
    centres = [_mean(r) for r in rings]
    acc = [[0.0, 0.0, 0.0] for _ in range(len(rings) * n)]
    tris = []
    for i in range(len(rings) - 1):
        for j in range(n):
            k = (j + 1) % n
            a, b, c, d = i * n + j, i * n + k, (i + 1) * n + k, (i + 1) * n + j
            for t in ((a, b, c), (a, c, d)):
                pa, pb, pc = (rings[x // n][x % n] for x in t)
                fn = _cross(_sub(pb, pa), _sub(pc, pa))
                if _dot(fn, fn) < 1e-14:
                    continue
                mid = _mean((pa, pb, pc))
                out = outward(mid, i) if outward else _sub(mid, _mean((centres[i], centres[i + 1])))
                if _dot(fn, out) < 0:
                    t = (t[0], t[2], t[1])
                    fn = (-fn[0], -fn[1], -fn[2])
                tris.append(t)
                for x in t:
                    for q in range(3):
                        acc[x][q] += fn[q]
    for ring in rings:
        for p in ring:
            m.pos.append(p)
            m.uv.append((0.5, 0.5))
    for v in acc:
        m.nrm.append(_norm(v) if _dot(v, v) > 0 else (0.0, 1.0, 0.0))
    for t in tris:
        m.idx += [base + t[0], base + t[1], base + t[2]]
    whole = _mean(centres)
    for ring, on in ((rings[0], cap_start), (rings[-1], cap_end)):
        if on:
            _cap(m, ring, whole)
    return m


def _cap(m, ring, inside):
    centre = _mean(ring)
    n = len(ring)
    fn = (0.0, 0.0, 0.0)
    for j in range(n):
        c = _cross(_sub(ring[j], centre), _sub(ring[(j + 1) % n], centre))
        fn = (fn[0] + c[0], fn[1] + c[1], fn[2] + c[2])
    if _dot(fn, _sub(centre, inside)) < 0:
        fn = (-fn[0], -fn[1], -fn[2])
        ring = list(reversed(ring))
    nn = _norm(fn)
    base = len(m.pos)
    m.pos.append(centre)
    m.nrm.append(nn)
    m.uv.append((0.5, 0.5))
    for p in ring:
        m.pos.append(p)
        m.nrm.append(nn)
        m.uv.append((0.5, 0.5))
    for j in range(n):
        m.idx += [base, base + 1 + j, base + 1 + (j + 1) % n]


def rounded_rect(half_a, lo_b, hi_b, r_hi, r_lo, k=4):
    """A rounded rectangle in 2D (a across, b up): a in [-half_a, half_a], b in [lo_b, hi_b], the upper corners
    rounded by r_hi, the lower by r_lo; 4 (k + 1) points, going round the same way for any size."""
    h = hi_b - lo_b
    r_hi = max(0.0, min(r_hi, half_a * 0.999, h * 0.499))
    r_lo = max(0.0, min(r_lo, half_a * 0.999, h * 0.499))
    pts = []
    corners = [((half_a - r_lo, lo_b + r_lo), r_lo, -90), ((half_a - r_hi, hi_b - r_hi), r_hi, 0),
               ((-half_a + r_hi, hi_b - r_hi), r_hi, 90), ((-half_a + r_lo, lo_b + r_lo), r_lo, 180)]
    for (ca, cb), rad, start in corners:
        for s in range(k + 1):
            ang = math.radians(start + 90 * s / k)
            pts.append((ca + rad * math.cos(ang), cb + rad * math.sin(ang)))
    return pts


def z_loft(m, stations, k=4, cap=True):
    """A body swept along z: stations (z, x_centre, half_width, y_bottom, y_top, r_top, r_bottom)."""
    rings = []
    for z, xc, hw, yb, yt, rt, rb in stations:
        rings.append([(xc + a, b, z) for a, b in rounded_rect(hw, yb, yt, rt, rb, k)])
    return loft(m, rings, cap_start=cap, cap_end=cap)


def rbox(m, centre, size, radius, k=3):
    """A bevelled box: every edge rounded by `radius` (smooth)."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    radius = min(radius, hx * 0.99, hy * 0.99, hz * 0.99)
    stations = []
    for s in range(k + 1):
        ang = math.radians(90 * s / k)
        inset = radius * (1 - math.sin(ang))
        z = -hz + radius * (1 - math.cos(ang))
        stations.append((z, inset))
    stations += [(-z, inset) for z, inset in reversed(stations)]
    rows = [(cz + z, cx, hx - inset, cy - hy + inset, cy + hy - inset, radius - inset, radius - inset)
            for z, inset in stations]
    return z_loft(m, rows, k)


def tyre(m, radius, width, segments=24):
    """A tyre round the x axis with rounded shoulders and a lip leading in to the rim, set a little into it."""
    hw = width / 2
    profile = [(-0.94, 0.7), (-1.0, 0.7), (-1.0, 0.86), (-0.9, 0.96), (-0.65, 1.0), (0.65, 1.0), (0.9, 0.96),
               (1.0, 0.86), (1.0, 0.7), (0.94, 0.7)]
    rings = []
    for px, pr in profile:
        ring = []
        for s in range(segments):
            ang = 2 * math.pi * s / segments
            ring.append((px * hw, math.sin(ang) * pr * radius, math.cos(ang) * pr * radius))
        rings.append(ring)

    def outward(mid, i):
        (x0, r0), (x1, r1) = profile[i], profile[i + 1]
        tx, tr = x1 - x0, r1 - r0
        nx, nr = -tr, tx  # the profile's left normal points out of the tyre
        rad = math.hypot(mid[1], mid[2]) or 1.0
        return (nx, nr * mid[1] / rad, nr * mid[2] / rad)

    # the tyre is open where the rim sits; its faces are oriented by the profile, not by the centres
    return loft(m, rings, outward=outward)


def rim(m, radius, hw, segments=24):
    """The wheel's look: a textured disc set a little into each side (uv = the rim picture), its hub standing out;
    it stays outside the body's side, which covers the top of the wheels."""
    for side in (-1, 1):
        x = side * hw * 0.94
        n = (float(side), 0.0, 0.0)
        base = len(m.pos)
        m.pos.append((x + side * 0.01, 0.0, 0.0))
        m.nrm.append(n)
        m.uv.append((0.5, 0.5))
        for s in range(segments):
            ang = 2 * math.pi * s / segments
            m.pos.append((x, math.sin(ang) * radius, math.cos(ang) * radius))
            m.nrm.append(n)
            m.uv.append((0.5 + 0.5 * math.cos(ang), 0.5 + 0.5 * math.sin(ang)))
        for s in range(segments):
            a, b = base + 1 + s, base + 1 + (s + 1) % segments
            pa, pb = m.pos[a], m.pos[b]
            fn = _cross(_sub(pa, m.pos[base]), _sub(pb, m.pos[base]))
            if fn[0] * side > 0:
                m.idx += [base, a, b]
            else:
                m.idx += [base, b, a]
    return m


def _arch(m, x, side, z, y, radius, clip_y, segments=12):
    """A dark half disc on the body's side over a wheel: the wheel well as it shows from outside."""
    n = (float(side), 0.0, 0.0)
    base = len(m.pos)
    m.pos.append((x, max(y, clip_y), z))
    m.nrm.append(n)
    m.uv.append((0.5, 0.5))
    for s in range(segments + 1):
        ang = math.pi * s / segments
        m.pos.append((x, max(clip_y, y + math.sin(ang) * radius), z + math.cos(ang) * radius))
        m.nrm.append(n)
        m.uv.append((0.5, 0.5))
    for s in range(segments):
        a, b = base + 1 + s, base + 2 + s
        fn = _cross(_sub(m.pos[a], m.pos[base]), _sub(m.pos[b], m.pos[base]))
        m.idx += [base, a, b] if fn[0] * side > 0 else [base, b, a]


def _greenhouse(rows, k=4):
    """A y loft of rounded plan rectangles: rows (y, half_width, z_back, z_front, corner_radius)."""
    rings = []
    for y, hw, zb, zf, rad in rows:
        pts = rounded_rect(hw, zb, zf, rad, rad, k)
        rings.append([(a, y, b) for a, b in pts])
    return rings


def car_parts(v, MeshData):
    """The painted body, glass, roof, trim and lamps of a car: name -> (MeshData, material key)."""
    w, L = v["width"], v["length"]
    hw, hl = w / 2, L / 2
    y0, y1 = v["body_bottom"], v["body_bottom"] + v["body_h"]
    drop = v["body_h"] * 0.2
    nose = v["nose"]
    rp = 0.1  # plan rounding of the corners
    style = v.get("style", "saloon")
    parts = {}

    # The lower body: stations along z; the bonnet falls toward the nose, the tail toward the back (by style).
    body = MeshData()
    zs = [-hl, -hl + 0.015, -hl + 0.04, -hl + 0.07, -hl + 0.1]
    zs += [-hl + 0.1 + (L - 0.2) * i / 14 for i in range(1, 14)]
    zs += [hl - 0.1, hl - 0.07, hl - 0.04, hl - 0.015, hl]
    tail_drop = {"hatch": 0.0, "saloon": 0.04, "sport": drop * 0.8}[style]
    rows = []
    for z in zs:
        d = max(0.0, abs(z) - (hl - rp))
        half = hw - rp + math.sqrt(max(0.0, rp * rp - d * d))
        front = max(0.0, min(1.0, (z - (hl - nose - 0.6)) / (nose + 0.6)))
        front = front * front * (3 - 2 * front)
        back = max(0.0, min(1.0, (-z - (hl - 0.7)) / 0.7))
        top = y1 - drop * front - tail_drop * back * back - 0.04 * (d / rp) ** 2
        rows.append((z, 0.0, half, y0 + 0.03 * (d / rp) ** 2, top, 0.16 if style != "sport" else 0.12, 0.07))
    z_loft(body, rows, k=4)
    parts["Body"] = (body, "paint")

    # The greenhouse: glass from the belt line to under the roof, a painted roof with a rounded edge on top.
    ch, cl, cz, taper = v["cabin_h"], v["cabin_len"], v["cabin_z"], v["cabin_taper"]
    rear_taper = v.get("rear_taper", taper * 0.4)
    cw = w * 0.92 / 2
    cb, ct = y1, y1 + ch
    z0, z1 = cz - cl / 2, cz + cl / 2

    def at(f, inset=0.0):
        """The greenhouse's plan at the share f of its height."""
        return (cb + ch * f, cw - cw * 0.1 * f - inset, z0 + rear_taper * f + inset, z1 - taper * f - inset,
                0.16 - 0.06 * f)

    glass_rows = [at(f) for f in (0.0, 0.35, 0.7, 0.86)]
    glass_rows[0] = (cb - 0.03,) + glass_rows[0][1:]
    win = MeshData()
    loft(win, _greenhouse(glass_rows))
    parts["Windows"] = (win, "clearglass")
    roof = MeshData()
    roof_rows = [at(0.86), at(0.93, 0.005), at(0.98, 0.03), at(1.0, 0.08)]
    loft(roof, _greenhouse(roof_rows), cap_end=True)
    # the pillars between the windscreen and the side glass, and behind the doors
    for s in (-1, 1):
        for f0, f1, zk in ((0.0, 0.86, "front"), (0.0, 0.86, "back")):
            ya, yb = cb - 0.02, cb + ch * 0.87
            a, b = at(f0), at(0.86)
            if zk == "front":
                za, zb2 = a[3] - 0.06, b[3] - 0.06
            else:
                za, zb2 = a[2] + 0.05, b[2] + 0.05
            xa, xb = s * (a[1] - 0.03), s * (b[1] - 0.03)
            stations = []
            for q in range(4):
                t = q / 3
                stations.append((ya + (yb - ya) * t, xa + (xb - xa) * t, za + (zb2 - za) * t))
            rings = [[(x + 0.045 * math.cos(2 * math.pi * i / 6), y, z + 0.05 * math.sin(2 * math.pi * i / 6))
                      for i in range(6)] for y, x, z in stations]
            loft(roof, rings)
        # the B pillar
        bz = (z0 + z1) / 2 + 0.1
        rings = []
        for f in (0.0, 0.43, 0.87):
            y, half = cb + ch * f - (0.02 if f == 0 else 0), at(f)[1]
            rings.append([(s * (half - 0.02) + 0.03 * math.cos(2 * math.pi * i / 6), y,
                           bz + 0.05 * math.sin(2 * math.pi * i / 6)) for i in range(6)])
        loft(roof, rings)
    parts["Cabin"] = (roof, "paint")

    # Trim: bumpers, wheel wells, mirrors, grille, seats and the cabin floor.
    trim = MeshData()
    bump_h = 0.16
    for s in (-1, 1):
        rbox(trim, (0, y0 + 0.07, s * (hl - 0.03)), (w - 0.08, bump_h, 0.16), 0.06)
        # wing mirrors on the doors' front corners
        rbox(trim, (s * (hw + 0.06), y1 + 0.08, z1 - 0.15), (0.12, 0.09, 0.14), 0.03)
    for z in (v["front_z"], v["rear_z"]):
        for s in (-1, 1):
            _arch(trim, s * (hw + 0.004), s, z, -0.2, v["wheel_r"] + 0.06, y0 + 0.02)
    grille_y = min(y1 - drop - 0.16, y0 + 0.3)
    rbox(trim, (0, grille_y, hl + 0.004), (w * 0.42, 0.1, 0.03), 0.02)
    rbox(trim, (0, cb + 0.004, cz), (cw * 1.9, 0.02, cl - 0.1), 0.01)
    seats = MeshData()
    for sx in (-w * 0.21, w * 0.21):
        rbox(seats, (sx, cb + 0.12, cz - 0.15), (0.44, 0.2, 0.46), 0.05)
        back_top = cb + ch * 0.78
        rbox(seats, (sx, (cb + 0.1 + back_top) / 2, cz - 0.42), (0.44, back_top - cb - 0.1, 0.12), 0.05)
    if style != "sport" and cl > 1.9:
        rbox(seats, (0, cb + 0.12, z0 + 0.35), (cw * 1.6, 0.2, 0.4), 0.05)
    parts["Trim"] = (trim, "trim")
    parts["Seats"] = (seats, "seat")
    plate = MeshData()
    for s in (-1, 1):
        rbox(plate, (0, y0 + 0.2 if s > 0 else y1 - 0.3, s * (hl + 0.01)), (0.42, 0.1, 0.02), 0.01)
    parts["Plates"] = (plate, "plate")

    lamp_y = y1 - drop - 0.12 if nose > 0.2 else y0 + 0.25
    front, rear, ind_l, ind_r = MeshData(), MeshData(), MeshData(), MeshData()
    for s in (-1, 1):
        rbox(front, (s * (hw - 0.25), lamp_y, hl + 0.01), (0.3, 0.12, 0.04), 0.02)
        rbox(rear, (s * (hw - 0.26), y1 - 0.14, -hl - 0.01), (0.3, 0.12, 0.04), 0.02)
        ind = ind_l if s < 0 else ind_r
        rbox(ind, (s * (hw - 0.47), lamp_y, hl + 0.012), (0.1, 0.08, 0.04), 0.015)
        rbox(ind, (s * (hw - 0.26), y1 - 0.26, -hl - 0.012), (0.22, 0.06, 0.04), 0.015)
    parts["FrontLamps"] = (front, "lamp")
    parts["BrakeLamps"] = (rear, "brake")
    parts["IndicatorL"] = (ind_l, "indicator")
    parts["IndicatorR"] = (ind_r, "indicator")
    return parts


def wheel_parts(v, MeshData):
    t, rm = MeshData(), MeshData()
    tyre(t, v["wheel_r"], v["wheel_w"])
    rim(rm, v["wheel_r"] * 0.7, v["wheel_w"] / 2)
    return {"Tyre": (t, "rubber"), "Rim": (rm, "rim")}


# ---------------------------------------------------------------------------------------------------------
# The city bus (its template is written by hand: Vehicles/CityBus; its body is 2.5 x 2.4 x 10 m about Body's
# origin) and the trailer (Vehicles/Trailer: a 1.9 x 1.1 x 3.6 m box about Box's origin).
BUS = dict(width=2.5, height=2.4, length=10.0, wheel_r=0.5, wheel_w=0.35, windows=(0.0, 0.95))


def bus_parts(MeshData):
    hw, hh, hl = BUS["width"] / 2, BUS["height"] / 2, BUS["length"] / 2
    gb, gt = BUS["windows"]
    p = {}
    lower, roof, glass, trim = MeshData(), MeshData(), MeshData(), MeshData()

    def stations(yb, yt, rt, rb, inset=0.0):
        zs = [-hl, -hl + 0.03, -hl + 0.1, -hl + 0.2] + [-hl + 0.2 + (2 * hl - 0.4) * i / 8 for i in range(1, 8)]
        zs += [hl - 0.2, hl - 0.1, hl - 0.03, hl]
        rows = []
        for z in zs:
            d = max(0.0, abs(z) - (hl - 0.2))
            half = hw - 0.2 + math.sqrt(max(0.0, 0.04 - d * d)) - inset
            rows.append((z, 0.0, half, yb, yt, rt, rb))
        return rows

    z_loft(lower, stations(-hh + 0.25, gb + 0.02, 0.04, 0.12))
    z_loft(roof, stations(gt - 0.02, hh, 0.3, 0.02))
    # glass all round a little inside the body line, pillars between the panes
    z_loft(glass, stations(gb, gt, 0.02, 0.02, 0.03), cap=True)
    for i in range(9):
        z = -hl + 0.6 + i * (2 * hl - 1.6) / 8
        for s in (-1, 1):
            rbox(roof, (s * (hw - 0.03), (gb + gt) / 2, z), (0.05, gt - gb + 0.04, 0.14), 0.02)
    for s in (-1, 1):
        rbox(roof, (s * (hw - 0.12), (gb + gt) / 2, hl - 0.06), (0.16, gt - gb + 0.04, 0.08), 0.03)
        rbox(roof, (s * (hw - 0.12), (gb + gt) / 2, -hl + 0.06), (0.16, gt - gb + 0.04, 0.08), 0.03)
    # the skirt, bumpers, wheel wells, a destination sign, the roof's air box
    z_loft(trim, stations(-hh, -hh + 0.3, 0.03, 0.06, -0.01))
    for s in (-1, 1):
        rbox(trim, (0, -hh + 0.22, s * (hl + 0.03)), (2 * hw - 0.1, 0.28, 0.14), 0.06)
    rbox(trim, (0, gt + 0.12, hl + 0.005), (1.4, 0.18, 0.03), 0.02)
    rbox(trim, (0, hh + 0.1, -1.0), (1.4, 0.2, 2.4), 0.08)
    p["BusLower"], p["BusRoof"], p["BusGlass"], p["BusTrim"] = (lower, "paint"), (roof, "paint"), \
        (glass, "clearglass"), (trim, "trim")
    seats = MeshData()
    for i in range(5):
        z = -3.8 + i * 1.6
        for s in (-1, 1):
            rbox(seats, (s * 0.7, -0.15, z), (0.85, 0.18, 0.45), 0.05)
            rbox(seats, (s * 0.7, 0.2, z - 0.2), (0.85, 0.6, 0.1), 0.05)
    p["BusSeats"] = (seats, "seat")
    wheel = {"width": 0, "wheel_r": BUS["wheel_r"], "wheel_w": BUS["wheel_w"]}
    t = wheel_parts(wheel, MeshData)
    p["BusTyre"], p["BusRim"] = t["Tyre"], t["Rim"]
    return p


TRAILER = dict(width=1.9, height=1.1, length=3.6, wheel_r=0.35, wheel_w=0.26)


def trailer_parts(MeshData):
    hw, hh, hl = TRAILER["width"] / 2, TRAILER["height"] / 2, TRAILER["length"] / 2
    p = {}
    tub, rail, trim = MeshData(), MeshData(), MeshData()
    rbox(tub, (0, 0, 0), (2 * hw, 2 * hh, 2 * hl), 0.08)
    # the lid's rim and its top, a little over the tub's edge
    rbox(rail, (0, hh + 0.03, 0), (2 * hw + 0.04, 0.06, 2 * hl + 0.04), 0.03)
    # mudguards over the wheels, the drawbar, the rear lamps' bar
    for s in (-1, 1):
        rbox(trim, (s * (hw + 0.1), -0.36, -0.3), (0.3, 0.04, 0.9), 0.015)
        _arch(trim, s * (hw + 0.005), s, -0.3, -0.77, TRAILER["wheel_r"] + 0.05, -hh + 0.02)
    rbox(trim, (0, -0.42, 2.82), (0.14, 0.12, 0.16), 0.05)
    rbox(trim, (0, -hh + 0.08, -hl - 0.04), (2 * hw - 0.1, 0.12, 0.08), 0.03)
    lamps = MeshData()
    for s in (-1, 1):
        rbox(lamps, (s * (hw - 0.2), -hh + 0.08, -hl - 0.085), (0.26, 0.08, 0.02), 0.01)
    p["TrailerTub"], p["TrailerLid"], p["TrailerTrim"], p["TrailerLamps"] = (tub, "paint"), (rail, "chrome"), \
        (trim, "trim"), (lamps, "brake")
    t = wheel_parts({"wheel_r": TRAILER["wheel_r"], "wheel_w": TRAILER["wheel_w"]}, MeshData)
    p["TrailerTyre"], p["TrailerRim"] = t["Tyre"], t["Rim"]
    return p
