#!/usr/bin/env python3
"""Generates the flip-book frames of the UI animations and the page dots.

Every image is an RGBA PNG with straight alpha, drawn by 4 x 4 supersampling of simple shapes, written under
assets/resources/Sprites/. The output is reproducible byte for byte (no time stamps, fixed compression level).

    python3 src/tools/spritegen/spritegen.py [--out assets/resources/Sprites]

Flip-books (one file per frame, played in name order):
  Anim/Coin/coin_00..07        a gold coin spinning about its vertical axis (64 x 64)
  Anim/Star/star_00..07        a star that swells and twinkles (64 x 64)
  Anim/Spinner/spinner_00..11  the loading spinner: twelve dots with a bright head going round (64 x 64)
  Anim/Burst/burst_00..09      the upgrade burst: a ring and rays flying out and fading (128 x 128)
Page dots: PageDotOn (20 x 20), PageDotOff (14 x 14).

Garage icons, under assets/resources/Icon/ (--icons):
  Car/car1..car3                a side view of each vehicle in its own colour (96 x 64)
  Paint/red, Paint/blue, Paint/yellow  a glossy paint drop of each paint colour (72 x 72)
  LockShackle, LockBody         the two parts of the lock mark (48 x 28 and 48 x 36)
  Cash/cash                     cash: a stack of coins and a coin in front (72 x 72)
  CashPack/cash3                the gift's cash: three stacks of coins (96 x 96)
  Gift                          a wrapped gift box (96 x 96)
Prize icons, under assets/resources/Icon/ (72 x 72): Lottery/chance (a green turn-again arrow), Lottery/empty (an empty grey ring with a slash), Image/sticker1 (a star sticker),
  removead (a screen struck through in red).
Prize wheel parts, under Sprites/Lottery/: WheelDisc (a white disc the wheel's sectors fill radially, 384 x 384),
  Hub (the gold centre cap, 96 x 96), Pointer (the red pointer, tip down, 48 x 64), BulbOn and BulbOff (a lit
  and an unlit bulb of the ring, 32 x 32).
The icon set (64 x 64 round badges): Set/coin, star_on, star_off, lock, cash, video, gift, fuel, spin, photo,
  settings, back, arrow_left/right/up/down; the data tables' icons upgrade, skip, Mode/truck, Mode/crane,
  Offer/offer1..6; and the card Sprites/Panel (rounded corners, soft shadow).
More-games window tabs (240 x 64): Promot/TabOn (orange, the tab shown) and Promot/TabOff (slate grey).
Rating stars (64 x 64): RateStarOn (lit), RateStarOff (an empty outline).
Splash logos (320 x 320): Splash/StudioLogo (a steering wheel on an orange disc), Splash/GameLogo (a parking sign).
Photo mode: Photo/Logo (the parking sign at 96 x 96, 85 % opaque: the stamp on every photo), Photo/Camera (a white
camera, 56 x 44: the photo button).
"""
import argparse
import math
import os
import struct
import zlib

SS = 4  # samples per pixel along each axis


def write_png(path, width, height, pixels):
    """pixels: rows top-down of (r, g, b, a) floats in [0, 1]."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) or None at a point in pixel units (origin top-left); averaged per pixel."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    c = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c:
                        r, g, b, a = c
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], alpha))
            else:
                row.append((0.0, 0.0, 0.0, 0.0))
        rows.append(row)
    return rows


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


GOLD = (1.0, 0.78, 0.18)
GOLD_DARK = (0.78, 0.5, 0.08)
GOLD_LIGHT = (1.0, 0.93, 0.55)


def coin_frame(i, count, size=64):
    c = size / 2
    radius = size * 0.42
    squash = abs(math.cos(math.pi * i / count))  # width of the face as it turns
    squash = max(squash, 0.12)

    def shade(x, y):
        dx = (x - c) / (radius * squash)
        dy = (y - c) / radius
        d = dx * dx + dy * dy
        if d > 1:
            return None
        edge = d > 0.72
        base = GOLD_DARK if edge else GOLD
        # A highlight band across the face, moving with the turn.
        if not edge and abs(dx + dy * 0.5 - 0.3) < 0.18:
            base = GOLD_LIGHT
        # The embossed mark in the middle when the face is wide enough.
        if not edge and squash > 0.45 and abs(dx) < 0.16 and abs(dy) < 0.42:
            base = GOLD_DARK
        return (*base, 1.0)

    return render(size, size, shade)


def star_points(cx, cy, outer, inner, turn):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = turn + math.pi * k / 5 - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def inside_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star_frame(i, count, size=64):
    c = size / 2
    phase = math.sin(2 * math.pi * i / count)
    outer = size * (0.40 + 0.06 * phase)
    pts = star_points(c, c, outer, outer * 0.45, 0.08 * phase)
    glow = 0.5 + 0.5 * phase

    def shade(x, y):
        if inside_polygon(x, y, pts):
            d = math.hypot(x - c, y - c) / outer
            return (*mix((1.0, 0.97, 0.7), (1.0, 0.75, 0.1), d), 1.0)
        # A soft sparkle cross that comes and goes.
        if (abs(x - c) < 1.2 or abs(y - c) < 1.2) and math.hypot(x - c, y - c) < size * 0.49:
            return (1.0, 1.0, 0.85, 0.55 * glow)
        return None

    return render(size, size, shade)


def spinner_frame(i, count, size=64):
    c = size / 2
    ring = size * 0.36
    dot = size * 0.075

    def shade(x, y):
        for k in range(count):
            a = 2 * math.pi * k / count - math.pi / 2
            px, py = c + ring * math.cos(a), c + ring * math.sin(a)
            if math.hypot(x - px, y - py) <= dot:
                behind = (i - k) % count  # 0 is the head, the tail fades out behind it
                return (1.0, 1.0, 1.0, max(0.18, 1.0 - behind / (count * 0.75)))
        return None

    return render(size, size, shade)


def burst_frame(i, count, size=128):
    c = size / 2
    t = (i + 1) / count
    ring = size * (0.12 + 0.34 * t)
    width = size * (0.06 * (1 - t) + 0.015)
    fade = 1.0 - t * t
    rays = 12

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        if abs(d - ring) < width:
            return (1.0, 0.86, 0.3, fade)
        a = math.atan2(dy, dx)
        k = round(a / (2 * math.pi / rays))
        off = abs(a - k * 2 * math.pi / rays) * d
        if off < 1.6 and ring * 0.55 < d < ring * 0.92:
            return (1.0, 1.0, 0.8, fade)
        if d < size * 0.12 * (1 - t):
            return (1.0, 1.0, 0.9, fade)
        return None

    return render(size, size, shade)


def dot(size, color, ring=None):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > size / 2 - 0.5:
            return None
        if ring and d > size / 2 - 2.5:
            return (*ring, 1.0)
        return (*color, 1.0)

    return render(size, size, shade)


def car_icon(color, w=96, h=64):
    dark = mix(color, (0, 0, 0), 0.45)
    glass = (0.62, 0.8, 0.95)

    def rounded(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r

    def shade(x, y):
        for wx in (26, 70):
            d = math.hypot(x - wx, y - 46)
            if d <= 10:
                return (0.12, 0.12, 0.13, 1.0) if d > 5 else (0.75, 0.76, 0.78, 1.0)
        if 24 <= y <= 34 and 30 - (34 - y) * 0.9 <= x <= 68 + (34 - y) * 0.2 and y >= 16:
            return (*glass, 1.0) if 20 <= y <= 32 and 33 - (34 - y) * 0.9 <= x <= 64 else (*dark, 1.0)
        if 14 <= y < 24 and 30 + (24 - y) * 0.9 <= x <= 66 - (24 - y) * 0.2:
            inner = 33 + (24 - y) * 0.9 <= x <= 63 - (24 - y) * 0.2 and y >= 17
            return (*glass, 1.0) if inner else (*dark, 1.0)
        if rounded(x, y, 6, 30, 90, 48, 6):
            return (*mix(color, (1, 1, 1), 0.25), 1.0) if y < 35 else (*color, 1.0)
        return None

    return render(w, h, shade)


def paint_icon(color, size=72):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > size / 2 - 1:
            return None
        if d > size / 2 - 5:
            return (1.0, 1.0, 1.0, 1.0)
        hl = math.hypot(x - c * 0.7, y - c * 0.65)
        t = max(0.0, 1.0 - hl / (size * 0.28))
        return (*mix(mix(color, (0, 0, 0), d / size * 0.5), (1, 1, 1), t * 0.6), 1.0)

    return render(size, size, shade)


def rating_star(lit, size=64):
    c = size / 2
    outer = size * 0.44
    pts = star_points(c, c, outer, outer * 0.45, 0)
    inner_pts = star_points(c, c, outer - 4, (outer - 4) * 0.45, 0)

    def shade(x, y):
        if not inside_polygon(x, y, pts):
            return None
        if lit:
            return (*mix((1.0, 0.97, 0.7), (1.0, 0.75, 0.1), math.hypot(x - c, y - c) / outer), 1.0)
        return (0.62, 0.66, 0.74, 1.0) if not inside_polygon(x, y, inner_pts) else (0.27, 0.3, 0.38, 1.0)

    return render(size, size, shade)


def lock_shackle(w=48, h=28):
    def shade(x, y):
        d = math.hypot(x - w / 2, y - 26)
        if 12 <= d <= 19 and y <= 26:
            return (0.85, 0.87, 0.9, 1.0)
        if y > 26 and (12 <= abs(x - w / 2) <= 19):
            return (0.85, 0.87, 0.9, 1.0)
        return None

    return render(w, h, shade)


def lock_body(w=48, h=36):
    def shade(x, y):
        cx = min(max(x, 6), w - 6)
        cy = min(max(y, 6), h - 6)
        if math.hypot(x - cx, y - cy) > 6:
            return None
        if math.hypot(x - w / 2, y - 15) <= 4.5 or (abs(x - w / 2) <= 2 and 15 <= y <= 26):
            return (0.35, 0.24, 0.04, 1.0)
        return (*GOLD, 1.0) if y > 8 else (*GOLD_LIGHT, 1.0)

    return render(w, h, shade)


def coin_disc(x, y, cx, cy, r):
    """A gold coin seen from the front (None outside)."""
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    if d > r * 0.8:
        return (*GOLD_DARK, 1.0)
    if abs(x - cx) < r * 0.14 and abs(y - cy) < r * 0.45:
        return (*GOLD_DARK, 1.0)
    return (*mix(GOLD_LIGHT, GOLD, min(1.0, d / (r * 0.8))), 1.0)


def coin_edge(x, y, cx, cy, w, h):
    """A coin lying flat, seen from the side: a squashed gold ellipse with a darker rim."""
    dx = (x - cx) / w
    dy = (y - cy) / h
    if dx * dx + dy * dy > 1:
        return None
    return (*GOLD, 1.0) if dy < 0.2 else (*GOLD_DARK, 1.0)


def cash_icon(size=72):
    """Cash: a short stack of coins with one coin standing in front."""
    def shade(x, y):
        c = coin_disc(x, y, size * 0.62, size * 0.6, size * 0.28)
        if c:
            return c
        for i in range(4):
            c = coin_edge(x, y, size * 0.36, size * 0.78 - i * size * 0.1, size * 0.26, size * 0.08)
            if c:
                return c
        return None

    return render(size, size, shade)


def cash_pile_icon(size=96):
    """A big cash gift: three stacks of coins."""
    stacks = [(0.28, 5), (0.72, 4), (0.5, 7)]

    def shade(x, y):
        for sx, n in stacks:
            for i in range(n - 1, -1, -1):
                c = coin_edge(x, y, size * sx, size * 0.86 - i * size * 0.085, size * 0.2, size * 0.07)
                if c:
                    return c
        return None

    return render(size, size, shade)


def gift_icon(size=96):
    """A wrapped gift box: red box, gold ribbon and bow."""
    red, red_dark = (0.86, 0.18, 0.2), (0.62, 0.1, 0.13)

    def shade(x, y):
        u, v = x / size, y / size
        # The bow: two loops above the lid.
        for lx in (0.38, 0.62):
            d = math.hypot((u - lx) / 1.3, v - 0.22)
            if 0.05 <= d <= 0.12:
                return (*GOLD, 1.0)
        if 0.14 <= v <= 0.3 and abs(u - 0.5) < 0.045:
            return (*GOLD_DARK, 1.0)
        if 0.3 <= v <= 0.44 and 0.1 <= u <= 0.9:  # the lid
            if abs(u - 0.5) < 0.07:
                return (*GOLD_LIGHT, 1.0)
            return (*mix(red, (1, 1, 1), 0.15), 1.0)
        if 0.44 < v <= 0.92 and 0.16 <= u <= 0.84:  # the box
            if abs(u - 0.5) < 0.07:
                return (*GOLD, 1.0)
            return (*(red if u < 0.5 else red_dark), 1.0)
        return None

    return render(size, size, shade)


def write_icons(out):
    cars = {"car1": (0.84, 0.17, 0.17), "car2": (0.17, 0.36, 0.84), "car3": (0.91, 0.76, 0.12)}
    for name, color in cars.items():
        write_png(os.path.join(out, "Car", name + ".png"), 96, 64, car_icon(color))
    paints = {"red": (0.839, 0.165, 0.165), "blue": (0.165, 0.357, 0.839), "yellow": (0.91, 0.776, 0.118)}
    for name, color in paints.items():
        write_png(os.path.join(out, "Paint", name + ".png"), 72, 72, paint_icon(color))
    write_png(os.path.join(out, "LockShackle.png"), 48, 28, lock_shackle())
    write_png(os.path.join(out, "LockBody.png"), 48, 36, lock_body())
    write_png(os.path.join(out, "Cash", "cash.png"), 72, 72, cash_icon())
    write_png(os.path.join(out, "CashPack", "cash3.png"), 96, 96, cash_pile_icon())
    write_png(os.path.join(out, "Gift.png"), 96, 96, gift_icon())
    write_icon_set(out)


def chance_icon(size=72):
    c = size / 2
    green, light = (0.18, 0.68, 0.32), (0.55, 0.92, 0.6)

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        a = math.degrees(math.atan2(dy, dx)) % 360
        # A ring open at the upper right, and the arrow head at its end.
        if 17 <= d <= 27 and not (300 <= a <= 350):
            return (*mix(green, light, 0.5 + 0.5 * math.sin(math.radians(a))), 1.0)
        head = [(c + 10, c - 35), (c + 30, c - 22), (c + 10, c - 8)]
        if inside_polygon(x, y, head):
            return (*green, 1.0)
        return None

    return render(size, size, shade)


def empty_icon(size=72):
    c = size / 2
    grey = (0.62, 0.65, 0.7)

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        if 24 <= d <= 31:
            return (*grey, 1.0)
        if d < 26 and abs(dx + dy) / math.sqrt(2) < 4:
            return (*grey, 1.0)
        return None

    return render(size, size, shade)


def sticker_icon(size=72):
    c = size / 2
    pts = star_points(c, c + 2, size * 0.44, size * 0.2, 0)
    inner = star_points(c, c + 2, size * 0.36, size * 0.15, 0)

    def shade(x, y):
        if not inside_polygon(x, y, pts):
            return None
        if not inside_polygon(x, y, inner):
            return (1.0, 1.0, 1.0, 1.0)
        return (0.96, 0.42, 0.72, 1.0)

    return render(size, size, shade)


def removead_icon(size=72):
    c = size / 2
    red = (0.86, 0.16, 0.16)

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        if 27 <= d <= 33 or (d < 30 and abs(dx - dy) / math.sqrt(2) < 3.5):
            return (*red, 1.0)
        if abs(dx) <= 17 and -12 <= dy <= 10:  # the screen
            inner = abs(dx) <= 14 and -9 <= dy <= 7
            return (0.45, 0.7, 0.95, 1.0) if inner else (0.9, 0.92, 0.95, 1.0)
        if abs(dx) <= 3 and 10 < dy <= 16 or abs(dx) <= 9 and 16 < dy <= 19:  # its stand
            return (0.9, 0.92, 0.95, 1.0)
        return None

    return render(size, size, shade)


def wheel_disc(size=384):
    c = size / 2

    def shade(x, y):
        return (1.0, 1.0, 1.0, 1.0) if math.hypot(x - c, y - c) <= c - 1 else None

    return render(size, size, shade)


def wheel_hub(size=96):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > c - 1:
            return None
        if d > c - 7:
            return (*GOLD_DARK, 1.0)
        hl = max(0.0, 1.0 - math.hypot(x - c * 0.75, y - c * 0.7) / (size * 0.35))
        return (*mix(GOLD, GOLD_LIGHT, hl), 1.0)

    return render(size, size, shade)


def wheel_pointer(w=48, h=64):
    outer = [(2, 4), (w - 2, 4), (w / 2, h - 2)]
    inner = [(8, 9), (w - 8, 9), (w / 2, h - 12)]

    def shade(x, y):
        if not inside_polygon(x, y, outer):
            return None
        if not inside_polygon(x, y, inner):
            return (1.0, 1.0, 1.0, 1.0)
        return (*mix((0.95, 0.2, 0.2), (0.7, 0.05, 0.08), y / h), 1.0)

    return render(w, h, shade)


def bulb(lit, size=32):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if lit:
            if d <= 7:
                return (1.0, 1.0, 0.9, 1.0)
            if d <= 10:
                return (1.0, 0.88, 0.35, 1.0)
            if d <= c - 1:
                return (1.0, 0.8, 0.2, max(0.0, 1.0 - (d - 10) / (c - 11)) * 0.7)
            return None
        if d <= 8:
            return (0.55, 0.45, 0.25, 1.0)
        if d <= 10:
            return (0.35, 0.28, 0.15, 1.0)
        return None

    return render(size, size, shade)


def write_lottery(out, icons):
    write_png(os.path.join(icons, "Lottery", "chance.png"), 72, 72, chance_icon())
    write_png(os.path.join(icons, "Lottery", "empty.png"), 72, 72, empty_icon())
    write_png(os.path.join(icons, "Image", "sticker1.png"), 72, 72, sticker_icon())
    write_png(os.path.join(icons, "removead.png"), 72, 72, removead_icon())
    write_png(os.path.join(out, "Lottery", "WheelDisc.png"), 384, 384, wheel_disc())
    write_png(os.path.join(out, "Lottery", "Hub.png"), 96, 96, wheel_hub())
    write_png(os.path.join(out, "Lottery", "Pointer.png"), 48, 64, wheel_pointer())
    write_png(os.path.join(out, "Lottery", "BulbOn.png"), 32, 32, bulb(True))
    write_png(os.path.join(out, "Lottery", "BulbOff.png"), 32, 32, bulb(False))


# ---------------------------------------------------------------------------------------------------------
# The icon set: smooth shapes on round badges (64 x 64 unless named), under assets/resources/Icon/.
def _seg_dist(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy or 1.0)))
    return math.hypot(x - ax - vx * t, y - ay - vy * t)


def _in_rrect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return math.hypot(x - cx, y - cy) <= r


def badge(size, colour, glyph, ring=(1.0, 1.0, 1.0)):
    """A round badge of `colour` with a light top, a white ring and `glyph(u, v)` -> colour or None drawn on it in
    unit coordinates (-1..1, y down)."""
    c = size / 2
    rad = size / 2 - 1.5

    def shade(x, y):
        u, v = (x - c) / rad, (y - c) / rad
        d = math.hypot(u, v)
        if d > 1:
            return None
        g = glyph(u, v)
        if g:
            return (*g, 1.0)
        if d > 0.88:
            return (*ring, 1.0)
        return (*mix(mix(colour, (1, 1, 1), 0.22), colour, (v + 1) / 2), 1.0)

    return render(size, size, shade)


WHITE = (1.0, 1.0, 1.0)
INK = (0.16, 0.18, 0.24)


def g_star(filled):
    pts = star_points(0, 0.04, 0.7, 0.3, -math.pi / 2)

    def glyph(u, v):
        inside = inside_polygon(u, v, pts)
        edge = min(_seg_dist(u, v, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
        if filled:
            return GOLD_LIGHT if inside and edge < 0.07 else (GOLD if inside else None)
        return WHITE if edge < 0.07 else None

    return glyph


def g_coin(u, v):
    d = math.hypot(u, v)
    if d < 0.7:
        if abs(u) < 0.12 and abs(v) < 0.38:
            return GOLD_DARK
        return GOLD_LIGHT if d > 0.58 else GOLD
    return None


def g_lock(u, v):
    if _in_rrect(u, v, -0.45, -0.05, 0.45, 0.6, 0.1):
        return INK if math.hypot(u, v - 0.22) < 0.1 else WHITE
    if abs(math.hypot(u, v + 0.08) - 0.3) < 0.08 and v < -0.05:
        return WHITE
    return None


def g_cash(u, v):
    if _in_rrect(u, v, -0.68, -0.38, 0.68, 0.38, 0.08):
        d = math.hypot(u, v)
        if abs(d - 0.2) < 0.05 or _in_rrect(u, v, -0.56, -0.26, 0.56, 0.26, 0.06) is False:
            return (0.2, 0.5, 0.25)
        return (0.55, 0.88, 0.55)
    return None


def g_video(u, v):
    if _in_rrect(u, v, -0.6, -0.35, 0.22, 0.35, 0.1):
        return WHITE
    if inside_polygon(u, v, [(0.25, -0.05), (0.62, -0.33), (0.62, 0.33), (0.25, 0.05)]):
        return WHITE
    return None


def g_gift(u, v):
    if abs(u) < 0.09 and -0.35 < v < 0.6:
        return (0.95, 0.3, 0.3)
    if _in_rrect(u, v, -0.55, -0.2, 0.55, 0.05, 0.05) or _in_rrect(u, v, -0.45, 0.05, 0.45, 0.6, 0.05):
        return WHITE
    for sx in (-1, 1):
        if abs(math.hypot(u - sx * 0.2, v + 0.35) - 0.14) < 0.06:
            return WHITE
    return None


def g_fuel(u, v):
    if _in_rrect(u, v, -0.45, -0.5, 0.2, 0.6, 0.08):
        return INK if _in_rrect(u, v, -0.33, -0.38, 0.08, -0.1, 0.04) else WHITE
    if _seg_dist(u, v, 0.2, -0.2, 0.45, 0.0) < 0.06 or _seg_dist(u, v, 0.45, 0.0, 0.45, 0.4) < 0.06:
        return WHITE
    return None


def g_spin(u, v):
    d = math.hypot(u, v)
    if d < 0.62:
        a = (math.atan2(v, u) + math.pi) / (2 * math.pi)
        colours = [(0.95, 0.3, 0.3), (1.0, 0.8, 0.2), (0.3, 0.7, 0.35), (0.25, 0.55, 0.95)]
        return WHITE if d < 0.12 else colours[int(a * 8) % 4]
    if inside_polygon(u, v, [(-0.12, -0.85), (0.12, -0.85), (0, -0.6)]):
        return WHITE
    return None


def g_photo(u, v):
    if _in_rrect(u, v, -0.62, -0.3, 0.62, 0.45, 0.1) or _in_rrect(u, v, -0.25, -0.45, 0.25, -0.2, 0.05):
        d = math.hypot(u, v - 0.07)
        return INK if abs(d - 0.22) < 0.06 else WHITE
    return None


def g_settings(u, v):
    d = math.hypot(u, v)
    a = math.atan2(v, u)
    tooth = 0.5 + (0.14 if math.cos(a * 8) > 0.3 else 0.0)
    if d < tooth and d > 0.2:
        return WHITE
    return None


def g_arrow(direction):
    def glyph(u, v):
        # pointing right, then turned
        x, y = {"right": (u, v), "left": (-u, v), "up": (-v, u), "down": (v, u)}[direction]
        if _seg_dist(x, y, -0.45, 0, 0.3, 0) < 0.12:
            return WHITE
        if _seg_dist(x, y, 0.05, -0.32, 0.38, 0) < 0.12 or _seg_dist(x, y, 0.05, 0.32, 0.38, 0) < 0.12:
            return WHITE
        return None

    return glyph


def g_skip(u, v):
    for dx in (-0.3, 0.15):
        if inside_polygon(u, v, [(dx - 0.15, -0.38), (dx + 0.3, 0), (dx - 0.15, 0.38)]):
            return WHITE
    return None




def g_truck(u, v):
    for wx in (-0.4, 0.35):
        d = math.hypot(u - wx, v - 0.32)
        if d < 0.16:
            return INK if d > 0.07 else WHITE
    if _in_rrect(u, v, -0.65, -0.35, 0.15, 0.22, 0.05) or _in_rrect(u, v, 0.2, -0.15, 0.62, 0.22, 0.08):
        return WHITE
    return None


def g_crane(u, v):
    if _seg_dist(u, v, -0.3, 0.25, 0.45, -0.55) < 0.07 or _seg_dist(u, v, 0.45, -0.55, 0.45, -0.1) < 0.03:
        return WHITE
    return g_truck(u, v)






def write_icon_set(out):
    blue, green, orange, purple, red = (0.2, 0.5, 0.9), (0.25, 0.65, 0.3), (0.95, 0.55, 0.12), (0.55, 0.35, 0.85), \
        (0.9, 0.28, 0.28)
    sets = {
        "Set/coin": ((0.95, 0.62, 0.1), g_coin), "Set/star_on": ((0.3, 0.36, 0.5), g_star(True)),
        "Set/star_off": ((0.3, 0.36, 0.5), g_star(False)), "Set/lock": ((0.35, 0.38, 0.45), g_lock),
        "Set/cash": (green, g_cash), "Set/video": (purple, g_video), "Set/gift": (red, g_gift),
        "Set/fuel": (orange, g_fuel), "Set/spin": (blue, g_spin), "Set/photo": ((0.3, 0.36, 0.5), g_photo),
        "Set/settings": ((0.4, 0.45, 0.55), g_settings), "Set/back": (blue, g_arrow("left")),
        "Set/arrow_left": (blue, g_arrow("left")), "Set/arrow_right": (blue, g_arrow("right")),
        "Set/arrow_up": (blue, g_arrow("up")), "Set/arrow_down": (blue, g_arrow("down")),
        # the icons the data tables name
        "upgrade": (green, g_arrow("up")), "skip": (orange, g_skip),
        "Mode/truck": (blue, g_truck), "Mode/crane": (orange, g_crane),
    }
    offer_colours = [red, blue, green, orange, purple, (0.15, 0.65, 0.7)]
    for i, colour in enumerate(offer_colours):
        sets["Offer/offer%d" % (i + 1)] = (colour, g_gift)
    for name, (colour, glyph) in sorted(sets.items()):
        write_png(os.path.join(out, name + ".png"), 64, 64, badge(64, colour, glyph))
    # The city pictures Icon/MapView/scene1 and scene2 are rendered from the cities themselves
    # (src/tools/city_gen/gen_scene1_dressing.py and gen_scene2_dressing.py with --picture).


def panel(w=96, h=96, radius=22, shadow=8):
    """A white card with rounded corners and a soft shadow below it (tinted by the Image colour; 9-slice
    friendly: the corners sit inside radius + shadow)."""
    def shade(x, y):
        cx = min(max(x, shadow + radius), w - shadow - radius)
        cy = min(max(y, shadow + radius - 3), h - shadow - radius - 3)
        d = math.hypot(x - cx, y - cy) - radius
        if d <= 0:
            return (1.0, 1.0, 1.0, 1.0) if d < -1.5 or y < h / 2 else (0.86, 0.88, 0.92, 1.0)
        sy = min(max(y, shadow + radius + 2), h - shadow - radius + 3)
        ds = math.hypot(x - cx, y - sy) - radius
        if ds < shadow:
            a = 0.35 * (1 - ds / shadow) ** 2
            return (0.0, 0.0, 0.02, a)
        return None

    return render(w, h, shade)


def tab(lit, w=240, h=64, radius=16):
    """A tab of the more-games window: rounded top corners, square bottom; lit is orange with a light top edge,
    unlit a slate grey."""
    base = (0.96, 0.55, 0.12) if lit else (0.24, 0.27, 0.34)
    top = (1.0, 0.8, 0.45) if lit else (0.34, 0.38, 0.46)

    def shade(x, y):
        cx = min(max(x, radius), w - radius)
        if y < radius and math.hypot(x - cx, y - radius) > radius:
            return None
        t = y / h
        return mix(top, base, min(1.0, t * 3)) + (1.0,)

    return render(w, h, shade)


def studio_logo(size=320):
    c = size / 2
    orange, dark, white = (0.96, 0.52, 0.12), (0.13, 0.15, 0.2), (0.97, 0.97, 0.95)

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        if d > c - 1:
            return None
        if d > c - 14:
            return (*orange, 1.0)
        if d > c - 22:
            return (*dark, 1.0)
        wheel = c * 0.62
        if wheel - 16 < d < wheel + 4:
            return (*white, 1.0)
        if d < 26:
            return (*white, 1.0)
        # three spokes: left, right and down
        if d < wheel and ((abs(dy) < 10 and abs(dx) > 0) and dy > -10 and (abs(dx) > 20)):
            return (*white, 1.0)
        if d < wheel and abs(dx) < 10 and dy > 0:
            return (*white, 1.0)
        return (*orange, 1.0)

    return render(size, size, shade)


def game_logo(size=320):
    blue, white = (0.12, 0.36, 0.78), (0.98, 0.98, 0.98)
    r = 44

    def rounded(x, y, x0, y0, x1, y1, rad):
        cx = min(max(x, x0 + rad), x1 - rad)
        cy = min(max(y, y0 + rad), y1 - rad)
        return math.hypot(x - cx, y - cy) <= rad

    k = 320.0 / size  # drawn in the coordinates of the 320-pixel logo

    def shade(x, y):
        x, y = x * k, y * k
        if not rounded(x, y, 2, 2, 318, 318, r):
            return None
        if not rounded(x, y, 14, 14, 306, 306, r - 10):
            return (*white, 1.0)
        # the letter P: a stem and a bowl
        stem = 104 <= x <= 150 and 66 <= y <= 256
        bx, by, outer, inner = 164, 124, 58, 22
        d = math.hypot(x - bx, y - by)
        bowl = (x >= bx and inner <= d <= outer) or (140 <= x <= bx and (66 <= y <= 102 or 146 <= y <= 182))
        if stem or bowl:
            return (*white, 1.0)
        return (*blue, 1.0)

    return render(size, size, shade)


def photo_logo(size=96, alpha=0.85):
    """The stamp on every photo: the game logo, a little see-through."""
    return [[(r, g, b, a * alpha) for r, g, b, a in row] for row in game_logo(size)]


def camera_icon(w=56, h=44):
    """A white camera: a rounded body with a lens ring and a bump on top, on transparent."""
    white = (1.0, 1.0, 1.0)

    def rounded(x, y, x0, y0, x1, y1, rad):
        cx = min(max(x, x0 + rad), x1 - rad)
        cy = min(max(y, y0 + rad), y1 - rad)
        return math.hypot(x - cx, y - cy) <= rad

    def shade(x, y):
        cx, cy = w / 2, h * 0.58
        d = math.hypot(x - cx, y - cy)
        if d <= h * 0.16:
            return (*white, 1.0)
        if d <= h * 0.26:
            return None
        if rounded(x, y, 2, h * 0.2, w - 2, h - 2, 6) or rounded(x, y, w * 0.3, 2, w * 0.62, h * 0.3, 3):
            return (*white, 1.0)
        return None

    return render(w, h, shade)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--out", default=os.path.join(root, "assets", "resources", "Sprites"))
    parser.add_argument("--icons", default=os.path.join(root, "assets", "resources", "Icon"))
    args = parser.parse_args()
    out = args.out
    books = [("Coin", "coin", 8, coin_frame, 64), ("Star", "star", 8, star_frame, 64),
             ("Spinner", "spinner", 12, spinner_frame, 64), ("Burst", "burst", 10, burst_frame, 128)]
    for folder, stem, count, frame, size in books:
        for i in range(count):
            write_png(os.path.join(out, "Anim", folder, "%s_%02d.png" % (stem, i)), size, size, frame(i, count))
    write_png(os.path.join(out, "PageDotOn.png"), 20, 20, dot(20, (1.0, 0.78, 0.18), (1.0, 1.0, 1.0)))
    write_png(os.path.join(out, "PageDotOff.png"), 14, 14, dot(14, (0.45, 0.5, 0.6)))
    write_icons(args.icons)
    write_lottery(out, args.icons)
    write_png(os.path.join(out, "Panel.png"), 96, 96, panel())
    write_png(os.path.join(out, "Promot", "TabOn.png"), 240, 64, tab(True))
    write_png(os.path.join(out, "Promot", "TabOff.png"), 240, 64, tab(False))
    write_png(os.path.join(out, "RateStarOn.png"), 64, 64, rating_star(True))
    write_png(os.path.join(out, "RateStarOff.png"), 64, 64, rating_star(False))
    write_png(os.path.join(out, "Splash", "StudioLogo.png"), 320, 320, studio_logo())
    write_png(os.path.join(out, "Splash", "GameLogo.png"), 320, 320, game_logo())
    write_png(os.path.join(out, "Photo", "Logo.png"), 96, 96, photo_logo())
    write_png(os.path.join(out, "Photo", "Camera.png"), 56, 44, camera_icon())


if __name__ == "__main__":
    main()
