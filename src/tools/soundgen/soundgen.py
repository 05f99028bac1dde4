#!/usr/bin/env python3
"""Generates the game's sound clips: short synthesised effects and music loops.

Every clip is mono 22050 Hz 16-bit PCM WAV, written under assets/resources/Sounds/. The output is
reproducible: noise comes from a fixed-seed LCG and the WAV writer sets no time stamps.

    python3 src/tools/soundgen/soundgen.py [--out assets/resources/Sounds]
"""
import argparse
import math
import os
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi


class Noise:
    """White noise in [-1, 1] from a 32-bit LCG (the same on every machine)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def tone(freq, seconds, shape="sine", vibrato=0.0, vibrato_rate=6.0, sweep_to=None):
    """An oscillator; freq may sweep linearly to sweep_to."""
    n = frames(seconds)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq + (sweep_to - freq) * (i / max(1, n - 1))
        f *= 1.0 + vibrato * math.sin(TAU * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v)
    return out


def noise(seconds, seed, lowpass=1.0):
    """Noise through a one-pole low-pass (lowpass = 1: none, smaller: darker)."""
    gen = Noise(seed)
    out, y = [], 0.0
    for _ in range(frames(seconds)):
        y += lowpass * (gen.next() - y)
        out.append(y)
    peak = max(1e-9, max(abs(v) for v in out))
    return [v / peak for v in out]


def envelope(samples, attack=0.005, release=0.05, decay=None):
    """Linear attack and release; decay (seconds) adds an exponential fall over the whole sound."""
    n = len(samples)
    a, r = max(1, frames(attack)), max(1, frames(release))
    out = []
    for i, v in enumerate(samples):
        g = min(1.0, i / a, (n - 1 - i) / r if n - 1 - i < r else 1.0)
        if decay:
            g *= math.exp(-(i / RATE) / decay)
        out.append(v * max(0.0, g))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def gain(samples, g):
    return [v * g for v in samples]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def at(samples, seconds, total):
    """Places samples at an offset inside a silent track of the total length."""
    out = silence(total)
    start = frames(seconds)
    for i, v in enumerate(samples):
        if start + i < len(out):
            out[start + i] += v
    return out


def seamless(samples, fade_seconds=0.05):
    """Makes a loop without a click: the tail is cross-faded into the head and dropped."""
    f = frames(fade_seconds)
    body = samples[:-f]
    tail = samples[-f:]
    for i in range(f):
        w = i / f
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def am(samples, rate, depth):
    return [v * (1.0 - depth + depth * 0.5 * (1 + math.sin(TAU * rate * i / RATE))) for i, v in enumerate(samples)]


def normalise(samples, peak=0.8):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def note(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---- effects ------------------------------------------------------------------------------------

def ui_click():
    return envelope(mix(tone(1400, 0.04), gain(noise(0.04, 1), 0.3)), 0.001, 0.02, decay=0.012)


def ui_show():
    return envelope(tone(500, 0.12, "triangle", sweep_to=1100), 0.005, 0.04)


def ui_hide():
    return envelope(tone(1100, 0.12, "triangle", sweep_to=500), 0.005, 0.04)


def buy():
    a = envelope(mix(tone(988, 0.1), gain(tone(1976, 0.1), 0.3)), 0.002, 0.02)
    b = envelope(mix(tone(1319, 0.22), gain(tone(2638, 0.22), 0.3)), 0.002, 0.1, decay=0.12)
    return concat(a, b)


def coin():
    return envelope(mix(tone(1568, 0.22), gain(tone(2093, 0.22), 0.5)), 0.001, 0.08, decay=0.07)


def upgrade():
    parts = [envelope(tone(note(m), 0.1, "triangle"), 0.003, 0.03) for m in (60, 64, 67, 72)]
    return concat(*parts)


def paint():
    return envelope(am(noise(0.4, 7, 0.6), 18, 0.4), 0.03, 0.1)


def wheel():
    click = envelope(noise(0.02, 11, 0.5), 0.001, 0.015)
    return mix(*[at(click, 0.05 * k, 0.3) for k in range(6)])


def get_reward():
    parts = [envelope(tone(note(m), 0.12, "sine"), 0.003, 0.04) for m in (72, 76, 79)]
    last = envelope(mix(tone(note(84), 0.26), gain(tone(note(88), 0.26), 0.4)), 0.003, 0.15, decay=0.15)
    return concat(*parts, last)


def level_complete():
    seq = [(67, 0.15), (72, 0.15), (76, 0.15), (79, 0.75)]
    parts = [envelope(mix(tone(note(m), d, "square"), gain(tone(note(m - 12), d, "triangle"), 0.6)),
                      0.005, min(0.3, d / 2)) for m, d in seq]
    return gain(concat(*parts), 0.5)


def fail():
    seq = [(67, 0.22), (63, 0.22), (60, 0.46)]
    return concat(*[envelope(tone(note(m), d, "saw", vibrato=0.01), 0.005, 0.1) for m, d in seq])


def time_out():
    beep = envelope(tone(880, 0.12, "square"), 0.003, 0.02)
    return gain(mix(at(beep, 0.0, 0.6), at(beep, 0.2, 0.6), at(beep, 0.4, 0.6)), 0.5)


def slime_flow_loop():
    base = am(noise(1.05, 21, 0.08), 3.0, 0.5)
    bubbles = mix(*[at(envelope(tone(300 + 90 * k, 0.05, sweep_to=700 + 60 * k), 0.002, 0.03), 0.13 * k, 1.05)
                    for k in range(7)])
    return seamless(mix(base, gain(bubbles, 0.4)))


def fluid_finish():
    return envelope(mix(noise(0.5, 23, 0.3), gain(tone(600, 0.5, sweep_to=200), 0.4)), 0.005, 0.2, decay=0.2)


def water_ocean_loop():
    return seamless(am(noise(1.55, 29, 0.04), 1.0 / 1.5, 0.7))


def body_connect():
    thud = envelope(tone(90, 0.25, sweep_to=50), 0.001, 0.1, decay=0.06)
    ring = envelope(mix(tone(1230, 0.25), tone(1710, 0.25)), 0.001, 0.1, decay=0.05)
    return mix(thud, gain(ring, 0.3), gain(envelope(noise(0.05, 31), 0.001, 0.03), 0.4))


def checkpoint():
    return envelope(mix(tone(1760, 0.3), gain(tone(2637, 0.3), 0.4)), 0.001, 0.1, decay=0.1)


def door_open():
    creak = envelope(tone(180, 0.45, "saw", vibrato=0.05, vibrato_rate=23, sweep_to=260), 0.05, 0.1)
    thunk = envelope(tone(70, 0.15, sweep_to=45), 0.001, 0.08, decay=0.05)
    return concat(gain(creak, 0.5), thunk)


def car_back():
    return gain(envelope(tone(1000, 0.25, "square"), 0.003, 0.02), 0.5)


def ride():
    return envelope(noise(0.4, 37, 0.2), 0.15, 0.2)


def engine_loop():
    # 60 Hz for exactly 1 s: whole cycles, so the loop joins without a seam.
    return normalise(mix(tone(60, 1.0, "saw"), gain(tone(120, 1.0), 0.5), gain(tone(30, 1.0, "square"), 0.2)), 0.6)


def horn():
    return gain(envelope(mix(tone(440, 0.6, "square"), tone(554, 0.6, "square")), 0.01, 0.05), 0.3)


def ship_horn():
    return envelope(mix(tone(110, 1.5, "saw"), gain(tone(220, 1.5, "saw"), 0.4)), 0.1, 0.3)


def crash():
    hit = envelope(noise(0.7, 41, 0.5), 0.001, 0.3, decay=0.18)
    low = envelope(tone(60, 0.7, sweep_to=35), 0.001, 0.3, decay=0.12)
    return mix(hit, gain(low, 0.7))


def brake():
    return gain(envelope(tone(2500, 0.6, vibrato=0.02, vibrato_rate=11), 0.05, 0.15), 0.4)


def indicator_tick():
    tick = envelope(noise(0.01, 43, 0.7), 0.0005, 0.008)
    return mix(at(tick, 0.0, 0.12), at(gain(tick, 0.7), 0.06, 0.12))


def indicator_loop():
    """The indicator relay running: tick at 0, tock at 0.4 s, looping every 0.8 s (the lamps flash every 0.4 s)."""
    tick = envelope(noise(0.01, 43, 0.7), 0.0005, 0.008)
    tock = envelope(noise(0.012, 44, 0.5), 0.0005, 0.01)
    return mix(at(tick, 0.0, 0.8), at(gain(tock, 0.8), 0.4, 0.8))


def crane_move_loop():
    return normalise(mix(tone(100, 1.0, "triangle"), gain(tone(150, 1.0), 0.4), gain(noise(1.0, 47, 0.1), 0.2)), 0.6)


def warning():
    return gain(envelope(tone(700, 0.6, "square", sweep_to=1100), 0.01, 0.05), 0.4)


def rotor_loop():
    thump = envelope(tone(55, 0.1, sweep_to=40), 0.002, 0.06, decay=0.04)
    return mix(*[at(thump, 0.125 * k, 0.5) for k in range(4)], gain(noise(0.5, 53, 0.05), 0.1))


# ---- music loops (160 beats a minute: a bar of 4 beats is 1.5 s) -----------------------------------

BEAT = 60.0 / 160.0


def music_loop(chords, bass_shape, lead, seed):
    total = BEAT * len(chords)  # one chord a beat
    track = silence(total)
    for k, chord in enumerate(chords):
        start = k * BEAT
        pad = mix(*[gain(tone(note(m), BEAT, "triangle"), 0.18) for m in chord])
        track = mix(track, at(envelope(pad, 0.01, 0.08), start, total))
        bass = envelope(tone(note(chord[0] - 12), BEAT * 0.9, bass_shape), 0.005, 0.05)
        track = mix(track, at(gain(bass, 0.35), start, total))
        for j, step in enumerate(lead[k % len(lead)]):
            if step is not None:
                blip = envelope(tone(note(step), BEAT / 2 * 0.8, "sine"), 0.003, 0.03)
                track = mix(track, at(gain(blip, 0.25), start + j * BEAT / 2, total))
    tick = envelope(noise(0.03, seed, 0.9), 0.001, 0.02)
    for k in range(len(chords) * 2):
        track = mix(track, at(gain(tick, 0.12 if k % 2 else 0.2), k * BEAT / 2, total))
    return normalise(track[:frames(total)], 0.7)


def cover_music():
    return music_loop([(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)], "triangle",
                      [(72, 76), (72, None), (69, 72), (71, 74)], 61)


def game_music():
    return music_loop([(57, 60, 64), (57, 60, 64), (53, 57, 60), (55, 59, 62)], "square",
                      [(69, 72), (76, 72), (65, 69), (67, 71)], 67)


def gift_music():
    return music_loop([(65, 69, 72), (67, 71, 74), (64, 67, 71), (69, 72, 76)], "triangle",
                      [(77, 81), (79, 83), (76, 79), (81, 84)], 71)


CLIPS = {
    "ui_click": ui_click, "ui_show": ui_show, "ui_hide": ui_hide, "buy": buy, "coin": coin,
    "upgrade": upgrade, "paint": paint, "wheel": wheel, "get_reward": get_reward,
    "level_complete": level_complete, "fail": fail, "time_out": time_out,
    "slime_flow_loop": slime_flow_loop, "fluid_finish": fluid_finish, "water_ocean_loop": water_ocean_loop,
    "body_connect": body_connect, "checkpoint": checkpoint, "door_open": door_open, "car_back": car_back,
    "ride": ride, "engine_loop": engine_loop, "horn": horn, "ship_horn": ship_horn, "crash": crash,
    "brake": brake, "indicator_tick": indicator_tick, "indicator_loop": indicator_loop, "crane_move_loop": crane_move_loop,
    "warning": warning, "rotor_loop": rotor_loop,
    "Music/cover_loop": cover_music, "Music/game_loop": game_music, "Music/gift_loop": gift_music,
}


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "resources", "Sounds"))
    args = parser.parse_args()
    total = 0
    for name, make in CLIPS.items():
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, normalise(make(), 0.8) if not name.startswith("Music/") else make())
        size = os.path.getsize(path)
        total += size
        print(f"{path}: {size} bytes")
    print(f"total: {total} bytes")


if __name__ == "__main__":
    main()
