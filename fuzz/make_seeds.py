#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses under fuzz/corpus/<name>/ (run from anywhere; output is
deterministic). Every seed is made here or copied from our own assets; JPEG seeds come from our own encoder
(fuzz/corpus/image/*.jpg are kept in git, see fuzz/corpus/README.md)."""
import json, os, shutil, sqlite3, struct, wave, zlib, math, io

ROOT = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(ROOT)
CORPUS = os.path.join(ROOT, "corpus")


def out(name, file, data):
    d = os.path.join(CORPUS, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, file), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def copy(name, file, src):
    with open(os.path.join(SRC, src), "rb") as f:
        out(name, file, f.read())


# --- settings ---
copy("settings", "shipped.json", "assets/settings.json")
out("settings", "nested.json", '{"ads": {"fillRate": 0.5, "latency": [1, 2]}, "product": {"name": "ParkSim"}, "x": null}')
out("settings", "numbers.json", '{"a": -0, "b": 1e308, "c": 18446744073709551615, "d": -9223372036854775808, "e": 1.5e-320}')
out("settings", "strings.json", '{"s": "caf\\u00e9 \\ud83d\\ude97 \\" \\\\ \\n", "t": true, "f": false}')

# --- video: our generated test clips (tests/fixtures/video, written by parksim-videogen) ---
for clip in ("quad_h264.mp4", "quad_vp8.webm", "quad_vp9.webm", "tone_vp8.webm"):
    copy("video", clip, "tests/fixtures/video/" + clip)

# --- data tables ---
copy("data_tables", "gde_data.json", "assets/resources/gde_data.json")
out("data_tables", "small.json", json.dumps({"tables": {
    "Car": {"schema": {"name": "string", "price": "int", "speed": "float", "color": "color", "ok": "bool",
                        "ref": "ref:City", "list": "list<ref>", "names": "list<string>", "value": "list<int>"},
            "rows": [{"key": "car1", "name": "Bus", "price": 100, "speed": 1.5, "color": "#FF8800", "ok": True,
                      "ref": "city1", "list": ["city1", "car1"], "names": ["a"], "value": [1, 2]},
                     {"key": "car2", "price": 2147483648, "color": [1, 0.5, 0]}]},
    "City": {"schema": {"name": "string"}, "rows": [{"key": "city1", "name": "One"}]}}}))

# --- templates and scenes ---
copy("content", "fade_canvas.json", "assets/resources/FadeCanvas.template.json")
copy("content", "changer.json", "assets/resources/changer.template.json")
copy("content", "help_scene.json", "assets/scenes/Help.scene.json")
copy("content", "park_area.json", "assets/resources/Park/ParkArea.template.json")
out("content", "self_instance.json", json.dumps({"name": "Loop", "children": [
    {"template": "Fuzz/self", "name": "A"}, {"template": "Fuzz/self", "name": "B",
     "overrides": {".": {"active": False}}}]}))
out("content", "refs.json", json.dumps({"name": "Root", "objects": [{"name": "Root", "children": [{"name": "Kid"}]}],
    "components": [{"type": "Transform"}, {"$type": "RectTransform", "type": 1}],
    "children": [{"name": "Kid", "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [1, 1, 1]},
                  "rect": {"sizeDelta": [10, 20]}, "layer": "UI", "tag": "Player", "active": True}]}))

# --- prefs: an empty store of ours and one with values of each type ---
def prefs_db(rows):
    path = os.path.join(CORPUS, "tmp.sqlite3")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID")
    db.execute("PRAGMA application_id=%d" % 0x50534B56)
    db.execute("PRAGMA user_version=1")
    db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", rows)
    db.commit()
    db.close()
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data

out("prefs", "empty.sqlite3", prefs_db([]))
out("prefs", "values.sqlite3", prefs_db([("Money", 0, 100), ("Sound", 1, 0.5), ("Name", 2, "Driver"),
                                         ("Level", 0, 2**40), ("Bad", 7, None), ("Blob", 2, b"\x00\x01")]))
out("prefs", "foreign.sqlite3", b"SQLite format 3\x00" + bytes(84))

# --- images: PNGs of each colour type and bit depth ---
def png(w, h, colour, depth, rows, palette=None, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 0)
    body = chunk(b"IHDR", ihdr)
    if palette:
        body += chunk(b"PLTE", palette)
    body += extra
    raw = b"".join(b"\x00" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")

out("image", "rgba_4x3.png", png(4, 3, 6, 8, [bytes([255, 0, 0, 255] * 4), bytes([0, 255, 0, 128] * 4),
                                             bytes([0, 0, 255, 10] * 4)]))
out("image", "gray16_3x2.png", png(3, 2, 0, 16, [b"\x00\x00\x80\x00\xff\xff", b"\x12\x34\x56\x78\x9a\xbc"]))
out("image", "palette_2x2.png", png(2, 2, 3, 4, [b"\x01", b"\x20"], palette=b"\x00\x00\x00\xff\x00\x00\x00\xff\x00"))
out("image", "rgb_trns_2x1.png", png(2, 1, 2, 8, [b"\x01\x02\x03\x04\x05\x06"],
                                     extra=b"\x00\x00\x00\x06tRNS\x00\x01\x00\x02\x00\x03" +
                                     struct.pack(">I", zlib.crc32(b"tRNS\x00\x01\x00\x02\x00\x03") & 0xFFFFFFFF)))
out("image", "gray_alpha_1x1.png", png(1, 1, 4, 8, [b"\x80\x40"]))

# --- audio: WAVs of each sample format (OGG seeds: our test fixture) ---
def wav(fmt, bits, channels, rate, samples):
    data = b"".join(samples)
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body

tone = [math.sin(i * 0.3) for i in range(64)]
out("audio", "pcm16_mono.wav", wav(1, 16, 1, 22050, [struct.pack("<h", int(v * 30000)) for v in tone]))
out("audio", "pcm8_stereo.wav", wav(1, 8, 2, 8000, [bytes([int(128 + v * 100)] * 2) for v in tone]))
out("audio", "pcm24_mono.wav", wav(1, 24, 1, 44100, [struct.pack("<i", int(v * 8000000))[:3] for v in tone]))
out("audio", "float32_nan.wav", wav(3, 32, 1, 48000, [struct.pack("<f", v) for v in tone] +
                                    [struct.pack("<f", float("nan")), struct.pack("<f", 3.0)]))
out("audio", "float64_stereo.wav", wav(3, 64, 2, 48000, [struct.pack("<dd", v, -v) for v in tone[:16]]))
copy("audio", "tone440.ogg", "tests/fixtures/audio/tone440.ogg")

# --- fonts: a small TrueType font of our own (notdef, a simple 'A', a composite 'B', a space) ---
def ttf(variant=""):
    def glyph_simple(contours):  # contours: lists of (x, y, on)
        pts = [p for c in contours for p in c]
        ends, n = [], 0
        for c in contours:
            n += len(c)
            ends.append(n - 1)
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        head = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
        body = b"".join(struct.pack(">H", e) for e in ends) + struct.pack(">H", 0)
        body += bytes([1 if p[2] else 0 for p in pts])  # flags: on-curve, 16-bit deltas
        px = py = 0
        dx, dy = b"", b""
        for x, y, _ in pts:
            dx += struct.pack(">h", x - px)
            dy += struct.pack(">h", y - py)
            px, py = x, y
        return head + body + dx + dy
    em = 16 if variant == "huge_glyph" else 1000
    notdef = glyph_simple([[(50, 0, 1), (50, 700, 1), (450, 700, 1), (450, 0, 1)]])
    a_contours = [[(0, 0, 1), (250, 700, 1), (500, 0, 1)], [(150, 100, 1), (250, 400, 0), (350, 100, 1)]]
    if variant == "one_off_curve":
        a_contours.append([(250, 200, 0)])  # a contour of one off-curve point
    if variant == "huge_glyph":
        a_contours = [[(-16000, -16000, 1), (0, 16000, 1), (16000, -16000, 1)]]
    a = glyph_simple(a_contours)
    if variant == "point_match":
        # 'B' places 'A' by matching point 0 of the composite so far to point 1 of 'A' (no x/y offsets).
        b = struct.pack(">hhhhh", -1, 0, 0, 500, 700) + struct.pack(">HHBB", 0x0000, 1, 0, 1)
    else:
        b = struct.pack(">hhhhh", -1, 0, 0, 500, 700) + struct.pack(">HHhh", 0x0002 | 0x0001, 1, 10, 0)
    glyphs = [notdef, a, b, b""]
    for i, g in enumerate(glyphs):
        if len(g) % 2:
            glyphs[i] = g + b"\x00"
    glyf = b"".join(glyphs)
    offs = [0]
    for g in glyphs:
        offs.append(offs[-1] + len(g))
    loca = b"".join(struct.pack(">I", o) for o in offs)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, em, 0, 0,
                       0, -200, 600, 800, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 4)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 4, 64, 4, 64, 2, 0, 0, 0, 0, 0, 0, 0, 1, 1)
    hmtx = b"".join(struct.pack(">Hh", 600, 0) for _ in range(4))
    # cmap format 4: ' ' -> 3, 'A' -> 1, 'B' -> 2, end segment
    segs = [(0x20, 0x20, 3 - 0x20), (0x41, 0x42, 1 - 0x41), (0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    sr = 2 ** int(math.log2(n)) * 2
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, sr, int(math.log2(sr // 2)), 2 * n - sr)
    sub += b"".join(struct.pack(">H", s[1]) for s in segs) + b"\x00\x00"
    sub += b"".join(struct.pack(">H", s[0]) for s in segs)
    sub += b"".join(struct.pack(">h", ((s[2] + 0x8000) % 0x10000) - 0x8000) for s in segs)
    sub += b"".join(struct.pack(">H", 0) for s in segs)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    if variant == "cmap10":
        # Only a format 10 map (32-bit trimmed array) of 'A' and 'B', under Windows UCS-4.
        sub10 = struct.pack(">HHIIIIHH", 10, 0, 24, 0, 0x41, 2, 1, 2)
        cmap = struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub10
    kern = struct.pack(">HHHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, 2, -80)  # 'A' 'B' kerned
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"kern": kern,
              b"loca": loca, b"maxp": maxp, b"post": post}
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory, data = b"", b""
    for t in tags:
        body = tables[t]
        directory += t + struct.pack(">III", 0, offset + len(data), len(body))
        data += body + b"\x00" * ((4 - len(body) % 4) % 4)
    return struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128) + directory + data

out("font", "tiny.ttf", ttf())
out("font", "cmap10.ttf", ttf("cmap10"))


# --- regression fixtures of the tests (tests/fixtures/bad_input): small files that once crashed a reader ---
def fixture(file, data):
    d = os.path.join(SRC, "tests", "fixtures", "bad_input")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, file), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())

fixture("settings_1e999.json", '{\n  "volume": 1e999\n}\n')
fixture("gde_data_1e999.json", '{"tables": {"T": {"schema": {"v": "float"}, "rows": [{"key": "a", "v": -1e999}]}}}')
fixture("pgm16.pgm", b"P5\n1 1\n65535\n\xff\xff")
fixture("font_one_off_curve.ttf", ttf("one_off_curve"))
fixture("font_point_match.ttf", ttf("point_match"))
fixture("font_huge_glyph.ttf", ttf("huge_glyph"))
fixture("font_cmap10.ttf", ttf("cmap10"))
fixture("float_nan.wav", wav(3, 32, 1, 48000, [struct.pack("<f", v) for v in
                                               (0.5, float("nan"), 3.0, float("-inf"), -0.25)]))
os.makedirs(os.path.join(SRC, "tests", "fixtures", "bad_input", "resources", "Loop"), exist_ok=True)
fixture("resources/Loop/twice.template.json", json.dumps(
    {"name": "Twice", "children": [{"template": "Loop/twice"}, {"template": "Loop/twice"}]}, indent=1) + "\n")

# --- analytics: caller texts split at NUL bytes (name, parameter, value) ---
out("analytics", "plain.txt", b"level_start\x00level\x00scene1")
out("analytics", "escapes.txt", b"na\"me\n\x00p\\aram\x01\x00val\xff\xfeue \xe5\x8d\xa1")
out("analytics", "empty.txt", b"")

# A JPEG whose frame header claims 16000 x 16000 (the 8 x 8 seed with its SOF0 sides patched).
with open(os.path.join(CORPUS, "image", "color_8x8.jpg"), "rb") as f:
    jpeg = bytearray(f.read())
sof = jpeg.find(b"\xff\xc0")
jpeg[sof + 5:sof + 9] = struct.pack(">HH", 16000, 16000)
fixture("jpeg_16000.jpg", bytes(jpeg))

# --- promotion answers: the test fixtures for the codec and the manager's handlers; for the codec also
# answers that expand (HEAD \0 UNIT \0 TAIL) to the 4 MiB answer cap ---
for name in sorted(os.listdir(os.path.join(SRC, "tests", "fixtures", "promotion"))):
    copy("promotion_manager", name, os.path.join("tests", "fixtures", "promotion", name))
out("promotion_codec", "cap_empty_records.txt", b'{"code":"0000","inner_games":[\x00{},\x00{}]}')
out("promotion_codec", "cap_nested_lists.txt", b'{"code":"0000","games":[\x00{"resources":[{},{}]},\x00{}]}')
out("promotion_codec", "cap_long_text.txt", b'{"code":"0000","msg":"\x00ab\x00"}')
out("promotion_codec", "cap_many_members.txt", b'{"code":"0000","special_games":[{\x00"k":1,\x00"game_id":"g"}]}')


# --- models (the harness writes model_bin as m.bin and a 2 x 2 picture as pic.png beside each input): a
# triangle with an outside buffer and picture, one with its buffer as a data address, and a
# GLB with its picture inside the binary chunk ---
tri = struct.pack("<9f", 0, 0, 0, 0, 1, 0, 1, 0, 0)
def gltf(extra, buffer):
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
           "nodes": [{"name": "Tri", "mesh": 0, "children": [1]}, {"name": "Kid", "translation": [0, 1, 0]}],
           "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
           "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0, 1],
                                                    "baseColorTexture": {"index": 0}}}],
           "textures": [{"source": 0}],
           "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                         {"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"}],
           "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 3}],
           "buffers": [buffer],
           "animations": [{"name": "Up", "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}],
                           "samplers": [{"input": 2, "output": 3}]}]}
    doc["accessors"] += [{"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR"},
                         {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC3"}]
    doc["bufferViews"] += [{"buffer": 0, "byteOffset": 40, "byteLength": 8},
                           {"buffer": 0, "byteOffset": 48, "byteLength": 24}]
    doc.update(extra)
    return doc
model_bin = tri + bytes([0, 1, 2, 0]) + struct.pack("<2f", 0, 1) + struct.pack("<6f", 0, 0, 0, 0, 1, 0)
import base64
out("model", "outside_files.gltf", json.dumps(gltf({"images": [{"uri": "pic.png"}]},
                                                   {"uri": "m.bin", "byteLength": len(model_bin)})))
out("model", "data_buffer.gltf", json.dumps(gltf({"images": [{"uri": "pic.png"}]}, {
    "uri": "data:application/octet-stream;base64," + base64.b64encode(model_bin).decode(),
    "byteLength": len(model_bin)})))
pic = png(2, 2, 6, 8, [bytes([200, 30, 30, 255]) * 2] * 2)
glb_bin = model_bin + pic
while len(glb_bin) % 4:
    glb_bin += b"\x00"
glb_doc = gltf({"images": [{"bufferView": 4, "mimeType": "image/png"}]}, {"byteLength": len(glb_bin)})
glb_doc["bufferViews"].append({"buffer": 0, "byteOffset": len(model_bin), "byteLength": len(pic)})
glb_json = json.dumps(glb_doc).encode()
while len(glb_json) % 4:
    glb_json += b" "
out("model", "picture_inside.glb", b"glTF" + struct.pack("<II", 2, 12 + 8 + len(glb_json) + 8 + len(glb_bin)) +
    struct.pack("<I", len(glb_json)) + b"JSON" + glb_json + struct.pack("<I", len(glb_bin)) + b"BIN\x00" + glb_bin)
