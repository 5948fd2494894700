#!/usr/bin/env python3
"""Writes the game's sounds and music tracks under res/audio/ as Ogg Vorbis,
and the audio tests' fixture tracks.

Every file is synthesized here (sines, plucks, seeded noise), written as a
WAV in a temporary directory and encoded by oggenc (Debian's vorbis-tools;
tools/install-deps.sh installs it) with a fixed stream serial per file, so a
second run writes the same bytes. Run through tools/gen_content.py, or alone
from the repository root:

    python3 tools/gen_audio.py
"""
import array
import math
import random
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib
from pathlib import Path

RATE = 22050          # mono at half the mixer's rate keeps the files small
QUALITY = "0"         # oggenc's quality scale, -1 (smallest) .. 10
SOUND_DIR = Path("res/audio/sound")
MUSIC_DIR = Path("res/audio/music")


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buf, start, samples, gain=1.0):
    """Adds samples into buf from index start, wrapping past the end so a
    loop's tail sounds at its head (the loop stays seamless)."""
    n = len(buf)
    for i, s in enumerate(samples):
        buf[(start + i) % n] += s * gain


def tone(freq, seconds, attack=0.005, decay=None, harmonics=((1, 1.0),)):
    """A sine (plus harmonics) with a linear attack and an exponential or
    linear release that reaches zero at the end."""
    count = int(seconds * RATE)
    out = []
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is None:
            env *= 1.0 - i / count
        else:
            env *= math.exp(-t / decay) * (1.0 - i / count)
        # A plain loop, not sum() over a generator: the same additions in the
        # same order (so the same bytes), at half the cost of the longest step
        # of the content build.
        v = 0
        for h, a in harmonics:
            v += a * math.sin(2 * math.pi * freq * h * t)
        out.append(env * v)
    return out


def pluck(freq, seconds, seed, brightness=0.5):
    """Karplus-Strong string from seeded noise."""
    rng = random.Random(seed)
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = []
    count = int(seconds * RATE)
    for i in range(count):
        a = line[i % period]
        b = line[(i + 1) % period]
        line[i % period] = (a * brightness + b * (1.0 - brightness)) * 0.996
        out.append(a * (1.0 - i / count))
    return out


def noise_burst(seconds, seed, decay, lowpass=0.3):
    rng = random.Random(seed)
    out, last = [], 0.0
    for i in range(int(seconds * RATE)):
        last += (rng.uniform(-1.0, 1.0) - last) * lowpass
        out.append(last * math.exp(-(i / RATE) / decay))
    return out


def normalized(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


# ---- sounds ---------------------------------------------------------------

def button_hover():
    return normalized(tone(note(15), 0.12, 0.004, 0.03, ((1, 1.0), (2, 0.2))), 0.5)


def button_select():
    buf = silence(0.3)
    mix_into(buf, 0, pluck(note(7), 0.18, seed=11, brightness=0.6))
    mix_into(buf, int(0.07 * RATE), pluck(note(14), 0.23, seed=12, brightness=0.6))
    return normalized(buf, 0.7)


def switch_off():
    buf = silence(0.25)
    mix_into(buf, 0, noise_burst(0.05, seed=21, decay=0.008, lowpass=0.6), 0.8)
    mix_into(buf, int(0.01 * RATE), tone(note(-24), 0.24, 0.002, 0.05, ((1, 1.0), (2, 0.3))))
    return normalized(buf, 0.8)


def logo():
    """A 3 s major chord swelling in and dying away."""
    count = int(3.0 * RATE)
    chord = [note(n) for n in (-12, -8, -5, 0, 4)]
    out = []
    for i in range(count):
        t = i / RATE
        env = math.sin(math.pi * min(1.0, t / 3.0)) ** 2
        v = sum(math.sin(2 * math.pi * f * t) + 0.25 * math.sin(4 * math.pi * f * t) for f in chord)
        out.append(env * v)
    return normalized(out, 0.7)


def sweep(f0, f1, seconds, gain=1.0):
    """A sine gliding from f0 to f1, fading in and out."""
    out, phase = [], 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (f0 + (f1 - f0) * t) / RATE
        out.append(gain * math.sin(phase) * math.sin(math.pi * t))
    return out


def door_creak(variant):
    """A swing door: a latch click, then a creak whose pitch differs per
    variant, and a soft settle."""
    buf = silence(1.0)
    mix_into(buf, 0, noise_burst(0.04, seed=300 + variant, decay=0.01, lowpass=0.7), 0.6)
    base = 180 + 23 * variant
    mix_into(buf, int(0.05 * RATE), sweep(base, base * 1.35, 0.6, 0.35))
    mix_into(buf, int(0.05 * RATE), noise_burst(0.6, seed=320 + variant, decay=0.3, lowpass=0.08), 0.5)
    return normalized(buf, 0.7)


def rattle(seconds, seed, rising):
    """A roller door: noise chopped by slats passing, speeding up or
    slowing down."""
    rng = random.Random(seed)
    out, last = [], 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / count
        rate = 14 + 20 * (t if rising else 1 - t)
        gate = 0.5 + 0.5 * math.sin(2 * math.pi * rate * i / RATE)
        last += (rng.uniform(-1.0, 1.0) - last) * 0.25
        out.append(last * gate * math.sin(math.pi * min(1.0, t * 1.2)))
    return normalized(out, 0.6)


def heavy(seconds, seed, closing):
    """A heavy door: bolts knocking, then a low grinding tone; closing ends
    on a boom."""
    buf = silence(seconds)
    for k in range(4):
        mix_into(buf, int(k * 0.12 * RATE), noise_burst(0.06, seed=seed + k, decay=0.015, lowpass=0.5), 0.5)
    mix_into(buf, int(0.5 * RATE), tone(note(-36), seconds - 0.6, 0.2, None, ((1, 1.0), (3, 0.3))), 0.6)
    if closing:
        mix_into(buf, int((seconds - 0.35) * RATE), tone(note(-40), 0.34, 0.002, 0.08, ((1, 1.0), (2, 0.4))), 0.9)
    return normalized(buf, 0.8)


def secret_open():
    buf = silence(0.9)
    mix_into(buf, 0, sweep(note(-20), note(-8), 0.8, 0.6))
    mix_into(buf, 0, noise_burst(0.8, seed=341, decay=0.4, lowpass=0.05), 0.4)
    return normalized(buf, 0.7)


def elevator():
    buf = silence(1.2)
    mix_into(buf, 0, tone(note(12), 0.5, 0.004, 0.2, ((1, 1.0), (2, 0.3))), 0.5)
    mix_into(buf, int(0.25 * RATE), tone(note(7), 0.6, 0.004, 0.25, ((1, 1.0), (2, 0.3))), 0.5)
    mix_into(buf, 0, tone(note(-33), 1.2, 0.3, None), 0.4)
    return normalized(buf, 0.7)


def door_blocked():
    buf = silence(0.4)
    mix_into(buf, 0, noise_burst(0.08, seed=351, decay=0.02, lowpass=0.4), 0.7)
    mix_into(buf, 0, tone(note(-30), 0.35, 0.002, 0.06, ((1, 1.0), (2, 0.5))), 0.8)
    mix_into(buf, int(0.12 * RATE), noise_burst(0.06, seed=352, decay=0.015, lowpass=0.4), 0.4)
    return normalized(buf, 0.8)


def port_hatch(opening):
    """An exterior port: the hand wheel ratchets round, then the hatch
    swings (opening) or slams shut on a low thud (closing)."""
    seconds = 2.0 if opening else 1.6
    buf = silence(seconds)
    clicks = 9 if opening else 6
    for k in range(clicks):
        mix_into(buf, int(k * 0.09 * RATE), noise_burst(0.03, seed=361 + k, decay=0.008, lowpass=0.6), 0.45)
    if opening:
        mix_into(buf, int(1.0 * RATE), sweep(note(-26), note(-19), 0.9, 0.5))
        mix_into(buf, int(1.0 * RATE), noise_burst(0.8, seed=371, decay=0.3, lowpass=0.08), 0.3)
    else:
        mix_into(buf, int(1.0 * RATE), tone(note(-38), 0.5, 0.002, 0.12, ((1, 1.0), (2, 0.5))), 0.9)
        mix_into(buf, int(1.0 * RATE), noise_burst(0.2, seed=372, decay=0.05, lowpass=0.3), 0.5)
    return normalized(buf, 0.8)


def radio_static(seconds=4.0, seed=501):
    """The radio's hiss: narrow-band noise with a faint hum and sparse
    crackles, crossfaded at its ends so that it loops without a seam."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    fade = int(0.25 * RATE)
    low = high = 0.0
    raw = []
    for i in range(count + fade):
        white = rng.uniform(-1.0, 1.0)
        low += (white - low) * 0.35    # takes the top off
        high += (low - high) * 0.04    # and this, subtracted, the bottom
        raw.append((low - high) + 0.08 * math.sin(2 * math.pi * 60.0 * i / RATE))
    buf = raw[:count]
    for i in range(fade):
        t = i / fade
        buf[i] = buf[i] * t + raw[count + i] * (1.0 - t)
    for k in range(14):
        mix_into(buf, rng.randrange(count), noise_burst(0.012, seed=seed + 10 + k, decay=0.003, lowpass=0.8),
                 rng.uniform(0.6, 1.4))
    return normalized(buf, 0.45)


def radio_line(variant):
    """A voice on the radio, without words: syllables of a buzzing tone whose
    harmonics rise and fall like vowels, in a phrase whose pitch drifts
    down, through a narrow band and under a little static."""
    rng = random.Random(600 + variant)
    seconds = 2.0 + 0.2 * variant
    count = int(seconds * RATE)
    buf = silence(seconds)
    base = 150.0 + 18.0 * variant
    t = 0.12
    while t < seconds - 0.35:
        length = rng.uniform(0.12, 0.3)
        start = int(t * RATE)
        pitch = base * (1.0 - 0.15 * t / seconds) * rng.uniform(0.92, 1.12)
        vowel = rng.uniform(0.0, 1.0)
        phase = 0.0
        for i in range(int(length * RATE)):
            u = i / (length * RATE)
            env = math.sin(math.pi * u) ** 1.5
            phase += 2 * math.pi * pitch * (1.0 + 0.02 * math.sin(2 * math.pi * 5.5 * i / RATE)) / RATE
            v = 0.0
            for h in range(1, 9):
                # A vowel is where its weight peaks among the harmonics.
                weight = math.exp(-((h - (2.0 + 4.0 * vowel)) ** 2) / 3.0) + 0.3 / h
                v += weight * math.sin(h * phase)
            if start + i < count:
                buf[start + i] += env * v
        t += length + (rng.uniform(0.1, 0.22) if rng.random() < 0.3 else rng.uniform(0.02, 0.05))
    # The radio's narrow band: the lows and the highs taken away.
    low = high = 0.0
    for i in range(count):
        low += (buf[i] - low) * 0.45
        high += (low - high) * 0.06
        buf[i] = low - high
    mix_into(buf, 0, noise_burst(seconds, seed=700 + variant, decay=seconds * 4, lowpass=0.5), 0.04)
    return normalized(buf, 0.7)


VOICE_SOUNDS = [("vo/radio_static", radio_static)] + [
    ("vo/radio_line_" + letter, (lambda v=v: radio_line(v))) for v, letter in enumerate("abcde")]


def presenter_line(variant, seconds):
    """The orientation's presenter, without words: warm voiced syllables in
    phrases, clearer than the radio's voice (no band, no static)."""
    rng = random.Random(800 + variant)
    count = int(seconds * RATE)
    buf = silence(seconds)
    base = 170.0 + 6.0 * (variant % 3)
    t = 0.08
    while t < seconds - 0.3:
        length = rng.uniform(0.1, 0.26)
        start = int(t * RATE)
        pitch = base * (1.05 - 0.1 * t / seconds) * rng.uniform(0.94, 1.1)
        vowel = rng.uniform(0.0, 1.0)
        phase = 0.0
        for i in range(int(length * RATE)):
            u = i / (length * RATE)
            env = math.sin(math.pi * u) ** 1.5
            phase += 2 * math.pi * pitch / RATE
            v = 0.0
            for h in range(1, 7):
                v += (math.exp(-((h - (1.5 + 3.5 * vowel)) ** 2) / 2.5) + 0.4 / h) * math.sin(h * phase)
            if start + i < count:
                buf[start + i] += env * v
        t += length + (rng.uniform(0.15, 0.3) if rng.random() < 0.25 else rng.uniform(0.02, 0.05))
    return normalized(buf, 0.7)


# The orientation's seven lines, each about as long as the gap to the next.
ORIENTATION_CUES = ["Learning", "ProperUse", "Emotions", "Extended", "Movement", "Magnetic", "Restart"]
ORIENTATION_SOUNDS = [("vo/OrientationCue%d_%s" % (k, name), (lambda k=k: presenter_line(k, 3.0 if k == 6 else 5.0)))
                      for k, name in enumerate(ORIENTATION_CUES)]


DOOR_SOUNDS = [("interior/door0%d" % v, (lambda v=v: door_creak(v))) for v in range(10)] + [
    ("interior/rolldoor_open", lambda: rattle(1.0, 331, True)),
    ("interior/rolldoor_close", lambda: rattle(1.0, 332, False)),
    ("interior/heavydoor_open", lambda: heavy(2.0, 333, False)),
    ("interior/heavydoor_close", lambda: heavy(1.4, 337, True)),
    ("interior/secret_open", secret_open),
    ("interior/elevator", elevator),
    ("interior/door_blocked", door_blocked),
    ("exterior/PortEnter", lambda: port_hatch(True)),
    ("exterior/PortExit", lambda: port_hatch(False)),
]


# ---- music ----------------------------------------------------------------

def track(seconds, bars, seed, bass_gain=0.5):
    """A loop of chord pads, an arpeggio and a bass: bars are (root, quality)
    in semitones from A4, one bar each, spread evenly over the loop."""
    buf = silence(seconds)
    bar_len = seconds / len(bars)
    rng = random.Random(seed)
    for b, (root, minor) in enumerate(bars):
        start = int(b * bar_len * RATE)
        third = 3 if minor else 4
        chord = [root - 12, root - 12 + third, root - 5]
        for f in chord:
            mix_into(buf, start, tone(note(f), bar_len, attack=0.4, harmonics=((1, 1.0), (2, 0.15))), 0.18)
        mix_into(buf, start, tone(note(root - 24), bar_len * 0.9, 0.02, 0.8), bass_gain)
        steps = 8
        for s in range(steps):
            f = note(chord[s % 3] + 12 + (12 if s >= 4 else 0))
            mix_into(buf, start + int(s * bar_len / steps * RATE),
                     pluck(f, bar_len / steps * 1.5, seed=rng.randrange(1 << 30), brightness=0.55), 0.35)
    return normalized(buf, 0.6)


def warped(samples, pitch, levels, hold):
    """Pitched by resampling the whole loop, then crushed to a few levels and
    held for several samples."""
    count = int(len(samples) / pitch)
    out = []
    held = 0.0
    for i in range(count):
        if i % hold == 0:
            x = i * pitch
            j = int(x)
            a = samples[j % len(samples)]
            b = samples[(j + 1) % len(samples)]
            held = a + (b - a) * (x - j)
            held = round(held * levels) / levels
        out.append(held)
    return out


MENU_BARS = [(0, True), (-4, False), (-9, True), (-2, False), (0, True), (-7, False), (-4, False), (-2, False)]
EXTERIOR_BARS = [(-2, True), (1, False), (-4, True), (3, False), (-2, True), (-7, False), (1, False), (-4, True)]
SQUARE_INTERIOR_BARS = [(-5, True), (-5, True), (-9, False), (-7, False),
                        (-5, True), (-2, False), (-9, False), (-7, True)]
CREDITS_BARS = [(3, False), (-2, False), (0, True), (-4, False), (3, False), (-5, True), (-2, False), (-2, False)]
# The ending film: slow, minor, settling on the credits' key.
ENDING_BARS = [(-4, True), (-9, False), (-7, True), (-2, False), (-4, True), (-11, False), (-9, True), (3, False)]

def tape_find():
    """A found tape or lens: two bright plucks a fifth apart over a soft
    rising glide, 0.8 s."""
    buf = silence(0.8)
    mix_into(buf, 0, sweep(note(-5), note(7), 0.6, 0.3))
    mix_into(buf, 0, pluck(note(12), 0.5, seed=31, brightness=0.7))
    mix_into(buf, int(0.12 * RATE), pluck(note(19), 0.6, seed=32, brightness=0.7))
    return normalized(buf, 0.7)


def gem_find():
    """A gem taken: a quick glittering arpeggio up an octave and a half, 1 s."""
    buf = silence(1.0)
    for k, n in enumerate((12, 16, 19, 24, 28, 31)):
        mix_into(buf, int(k * 0.06 * RATE), tone(note(n), 0.6, 0.003, 0.15, ((1, 1.0), (3, 0.15))), 0.5)
    return normalized(buf, 0.7)


def gem_collect():
    """The gem leaves the world: a long falling glide under a swelling chord,
    2 s."""
    buf = silence(2.0)
    mix_into(buf, 0, sweep(note(24), note(0), 2.0, 0.4))
    for n in (0, 4, 7, 12):
        mix_into(buf, int(0.2 * RATE), tone(note(n), 1.8, 0.6, None, ((1, 1.0), (2, 0.2))), 0.3)
    return normalized(buf, 0.7)


# The deck: mechanical clicks and clunks of plastic and a spring, and the
# tape starting to play (hiss under a motor winding up to speed).
def deck_click(seed, pitch, seconds, body):
    buf = silence(seconds)
    mix_into(buf, 0, noise_burst(0.03, seed, 0.006, 0.6))
    mix_into(buf, 0, tone(pitch, seconds, 0.001, body, ((1, 1.0), (3, 0.3))), 0.5)
    return buf


def deck_button_push():
    return normalized(deck_click(501, 180.0, 0.18, 0.04), 0.6)


def deck_button_release():
    return normalized(deck_click(502, 320.0, 0.12, 0.02), 0.45)


def deck_button_hit():
    buf = deck_click(503, 240.0, 0.25, 0.05)
    mix_into(buf, int(0.08 * RATE), deck_click(504, 420.0, 0.12, 0.02), 0.5)
    return normalized(buf, 0.65)


def deck_tray_open():
    """A catch lets go and the spring-loaded tray swings out, 0.4 s."""
    buf = silence(0.4)
    mix_into(buf, 0, deck_click(505, 300.0, 0.1, 0.02))
    mix_into(buf, int(0.03 * RATE), noise_burst(0.35, 506, 0.12, 0.08), 0.6)
    return normalized(buf, 0.55)


def deck_tray_close():
    """The tray snaps home: a dull clunk with a short rattle, 0.35 s."""
    buf = silence(0.35)
    mix_into(buf, 0, tone(95.0, 0.3, 0.001, 0.06, ((1, 1.0), (2, 0.4))))
    mix_into(buf, 0, noise_burst(0.2, 507, 0.03, 0.4), 0.7)
    return normalized(buf, 0.7)


def tape_intro():
    """The tape starts: hiss rising under a motor winding up, 2.5 s."""
    buf = silence(2.5)
    hiss = noise_burst(2.5, 508, 10.0, 0.9)
    mix_into(buf, 0, [h * min(1.0, i / (0.8 * RATE)) for i, h in enumerate(hiss)], 0.25)
    mix_into(buf, 0, sweep(60.0, 220.0, 2.5, 0.6))
    return normalized(buf, 0.6)


# ---- room ambiences (loops) ------------------------------------------------

def looped_noise(seconds, seed, lowpass):
    """Seeded noise through a one-pole lowpass whose last half second is
    crossfaded into its first, so the loop has no seam."""
    fade = int(0.5 * RATE)
    count = int(seconds * RATE)
    rng = random.Random(seed)
    raw, last = [], 0.0
    for _ in range(count + fade):
        last += (rng.uniform(-1.0, 1.0) - last) * lowpass
        raw.append(last)
    out = raw[:count]
    for i in range(fade):
        w = i / fade
        out[i] = raw[count + i] * (1.0 - w) + raw[i] * w
    return out


def hum():
    """A machine-room drone: 50 Hz mains and its harmonics, slowly beating,
    4 s (whole cycles of every partial, so the loop is seamless)."""
    seconds = 4.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = (math.sin(2 * math.pi * 50 * t) + 0.5 * math.sin(2 * math.pi * 100 * t)
             + 0.25 * math.sin(2 * math.pi * 150.25 * t) + 0.12 * math.sin(2 * math.pi * 200 * t))
        out.append(v * (0.85 + 0.15 * math.sin(2 * math.pi * 0.5 * t)))
    mix_into(out, 0, looped_noise(seconds, 611, 0.05), 0.15)
    return normalized(out, 0.35)


def drip():
    """Water dripping in a damp room: a low noise bed and a few plucked
    drops at uneven times, 6 s."""
    seconds = 6.0
    buf = [v * 0.2 for v in looped_noise(seconds, 612, 0.02)]
    rng = random.Random(613)
    for at in (0.4, 1.9, 2.6, 4.1, 5.3):
        mix_into(buf, int(at * RATE), pluck(note(rng.choice((19, 22, 24, 26))), 0.35, rng.randrange(1 << 30), 0.8), 0.6)
    return normalized(buf, 0.35)


def draft():
    """Air moving through the building: noise swelling and falling twice, 8 s."""
    seconds = 8.0
    base = looped_noise(seconds, 614, 0.08)
    out = [v * (0.55 + 0.45 * math.sin(2 * math.pi * i / (seconds * RATE) * 2) ** 2) for i, v in enumerate(base)]
    return normalized(out, 0.3)


ROOM_AMBIENT_SOUNDS = [
    ("ambient/hum", hum),
    ("ambient/drip", drip),
    ("ambient/draft", draft),
]


DECK_SOUNDS = [
    ("interior/tape_intro", tape_intro),
    ("deck/deck_button_push", deck_button_push),
    ("deck/deck_button_release", deck_button_release),
    ("deck/deck_button_hit", deck_button_hit),
    ("deck/deck_tray_open", deck_tray_open),
    ("deck/deck_tray_close", deck_tray_close),
]


# ---- exterior ambience -------------------------------------------------------

def wind(seconds, seed, lowpass, swell):
    """Filtered noise whose level swells and falls; its two ends are faded
    into each other so it loops without a click."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last += (rng.uniform(-1.0, 1.0) - last) * lowpass
        out.append(last * (1.0 - swell + swell * math.sin(2 * math.pi * i / n) ** 2))
    fade = int(0.25 * RATE)
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return normalized(out[:n - fade], 0.5)


def birds(seconds=4.0, seed=611):
    """A few short rising chirps scattered over the loop."""
    rng = random.Random(seed)
    buf = silence(seconds)
    for _ in range(9):
        start = int(rng.uniform(0.0, seconds - 0.3) * RATE)
        f = rng.uniform(2200.0, 3400.0)
        mix_into(buf, start, sweep(f, f * 1.4, rng.uniform(0.06, 0.12), 0.5), 1.0)
    return normalized(buf, 0.4)


def big_fan(seconds=4.0):
    """A low hum with the thump of the blades, whole periods only."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        out.append(0.6 * math.sin(2 * math.pi * 55.0 * t) + 0.3 * math.sin(2 * math.pi * 110.0 * t) *
                   (0.5 + 0.5 * math.sin(2 * math.pi * 6.0 * t)))
    return normalized(out, 0.5)


AMBIENT_SOUNDS = [
    ("ambient/DynamicWind", lambda: wind(4.0, 601, 0.08, 0.6)),
    ("ambient/StaticWind", lambda: wind(4.0, 603, 0.03, 0.2)),
    # The plateau's endless wind, steadier than the factories' gusts.
    ("ambient/plateau_wind", lambda: wind(4.0, 607, 0.05, 0.3)),
    ("ambient/Birds", birds),
    ("ambient/bigFan", big_fan),
]

def laser_hum(seconds=2.0):
    """A laser's steady hum: a low buzz with a faint shimmer, a whole number
    of cycles long, so it loops without a click."""
    buf = silence(seconds)
    mix_into(buf, 0, [math.sin(2 * math.pi * 110.0 * i / RATE) * 0.6 +
                      math.sin(2 * math.pi * 220.0 * i / RATE) * 0.25 +
                      math.sin(2 * math.pi * 1760.0 * i / RATE) * 0.05 * (1 + math.sin(2 * math.pi * 3.0 * i / RATE))
                      for i in range(len(buf))])
    return normalized(buf, 0.5)


def lock_activate():
    """A socket takes an item: a metal click and a short rising chime."""
    buf = silence(0.8)
    mix_into(buf, 0, noise_burst(0.06, 611, 0.01, 0.8), 0.7)
    mix_into(buf, int(0.05 * RATE), tone(note(7), 0.5, 0.005, 0.15, ((1, 1.0), (3, 0.2))), 0.5)
    mix_into(buf, int(0.15 * RATE), tone(note(14), 0.6, 0.005, 0.2, ((1, 1.0), (2, 0.1))), 0.4)
    return normalized(buf, 0.6)


def door_locked():
    """A tried lock: a dull rattle and a low refusing buzz."""
    buf = silence(0.5)
    for k, at in enumerate((0.0, 0.07, 0.13)):
        mix_into(buf, int(at * RATE), noise_burst(0.04, 701 + k, 0.01, 0.5), 0.6)
    mix_into(buf, int(0.02 * RATE), tone(note(-29), 0.4, 0.005, 0.1, ((1, 1.0), (3, 0.4))), 0.5)
    return normalized(buf, 0.6)


def switch_on():
    """A wall switch catches: a click, then a crackle of sparks."""
    buf = silence(0.6)
    mix_into(buf, 0, noise_burst(0.04, 721, 0.006, 0.7), 0.8)
    mix_into(buf, int(0.03 * RATE), noise_burst(0.4, 722, 0.12, 0.9), 0.35)
    mix_into(buf, int(0.01 * RATE), tone(note(-19), 0.3, 0.002, 0.06, ((1, 1.0), (2, 0.3))), 0.5)
    return normalized(buf, 0.8)


def gear_connect():
    """Teeth bite: a metal clunk with a ring."""
    buf = silence(0.6)
    mix_into(buf, 0, noise_burst(0.05, 731, 0.01, 0.6), 0.8)
    mix_into(buf, 0, tone(note(-5), 0.5, 0.002, 0.15, ((1, 1.0), (2.7, 0.4))), 0.5)
    return normalized(buf, 0.7)


def gear_disconnect():
    """Teeth slip apart: a falling scrape."""
    buf = silence(0.5)
    mix_into(buf, 0, noise_burst(0.2, 741, 0.06, 0.4), 0.6)
    mix_into(buf, 0, tone(note(-12), 0.4, 0.004, 0.1, ((1, 1.0), (1.5, 0.3))), 0.4)
    return normalized(buf, 0.6)


def notch_cog():
    """A big notched gear settles: a heavy tick."""
    buf = silence(0.3)
    mix_into(buf, 0, noise_burst(0.03, 751, 0.005, 0.5), 0.8)
    mix_into(buf, 0, tone(note(-26), 0.25, 0.002, 0.05, ((1, 1.0), (2, 0.2))), 0.6)
    return normalized(buf, 0.7)


def bigbutton_on():
    """A heavy button sinks home: a thump and a rising hum."""
    buf = silence(0.7)
    mix_into(buf, 0, noise_burst(0.06, 761, 0.015, 0.4), 0.8)
    mix_into(buf, int(0.02 * RATE), sweep(110.0, 220.0, 0.6, 0.4), 0.5)
    return normalized(buf, 0.8)


def bigbutton_off():
    """The button springs back out: a hollow clack."""
    buf = silence(0.4)
    mix_into(buf, 0, noise_burst(0.03, 771, 0.008, 0.6), 0.8)
    mix_into(buf, 0, tone(note(-14), 0.3, 0.002, 0.06, ((1, 1.0), (2.4, 0.3))), 0.5)
    return normalized(buf, 0.7)


def door_indicator():
    """Power reaches a door's lock: a relay clicks and a chime rises."""
    buf = silence(0.8)
    mix_into(buf, 0, noise_burst(0.02, 781, 0.004, 0.7), 0.7)
    mix_into(buf, int(0.05 * RATE), tone(note(3), 0.3, 0.004, 0.12, ((1, 1.0), (2, 0.25))), 0.5)
    mix_into(buf, int(0.2 * RATE), tone(note(10), 0.5, 0.004, 0.2, ((1, 1.0), (2, 0.25))), 0.5)
    return normalized(buf, 0.7)


def blast_door(closing):
    """Slats grinding over each other, ending in a clang when they close."""
    buf = silence(2.0)
    mix_into(buf, 0, rattle(1.8, 791 + closing, not closing), 0.6)
    if closing:
        mix_into(buf, int(1.6 * RATE), noise_burst(0.3, 795, 0.08, 0.5), 0.8)
    return normalized(buf, 0.8)


def hexdoor_close():
    """The hex factory's big door falls shut: a deep boom."""
    buf = silence(1.5)
    mix_into(buf, 0, noise_burst(0.4, 801, 0.15, 0.15), 0.8)
    mix_into(buf, 0, tone(note(-36), 1.4, 0.005, 0.5, ((1, 1.0), (2, 0.5), (3, 0.2))), 0.7)
    return normalized(buf, 0.85)


POWER_SOUNDS = [
    ("interior/bigbutton_on", bigbutton_on),
    ("interior/bigbutton_off", bigbutton_off),
    ("interior/door_indicator", door_indicator),
    ("interior/blastDoor_open", lambda: blast_door(False)),
    ("interior/blastDoor_close", lambda: blast_door(True)),
    ("interior/hexdoor_close", hexdoor_close),
]


def valve_loop():
    """The wheel's scrape while it turns: a low rough hum, seamless."""
    buf = silence(2.0)
    mix_into(buf, 0, tone(note(-33), 2.0, 0.0, None, ((1, 1.0), (2, 0.4), (3, 0.2))), 0.4)
    mix_into(buf, 0, noise_burst(2.0, 611, 100.0, 0.08), 0.5)
    return normalized(buf, 0.6)


def valve_click(k):
    buf = silence(0.15)
    mix_into(buf, 0, noise_burst(0.04, 621 + k, 0.006, 0.7), 0.8)
    mix_into(buf, 0, tone(note(-10 + 2 * k), 0.12, 0.001, 0.03), 0.4)
    return normalized(buf, 0.7)


def drain(opening):
    """Water rushing into (or stopping in) a drain."""
    buf = silence(1.2)
    mix_into(buf, 0, noise_burst(1.2, 631 if opening else 632, 0.8 if opening else 0.3, 0.2), 0.9)
    mix_into(buf, 0, tone(note(-30 if opening else -34), 0.8, 0.01, 0.3), 0.3)
    return normalized(buf, 0.75)


def waterfall_loop(seconds=4.0):
    """A fall of water into a basin: bright rushing noise over a darker
    churn that swells twice, whole cycles of the loop, so it loops without
    a seam."""
    bright = looped_noise(seconds, 641, 0.5)
    dark = looped_noise(seconds, 643, 0.05)
    count = len(bright)
    return normalized([0.55 * b + 0.8 * d * (0.75 + 0.25 * math.sin(2 * math.pi * 2 * i / count))
                       for i, (b, d) in enumerate(zip(bright, dark))], 0.6)


PUZZLE_SOUNDS = [
    ("interior/waterfall", waterfall_loop),
    ("interior/valve_loop", valve_loop),
    *[("interior/valve_click%d" % k, (lambda k=k: valve_click(k))) for k in range(5)],
    ("interior/drain_activate", lambda: drain(True)),
    ("interior/drain_deactivate", lambda: drain(False)),
    ("interior/door_locked", door_locked),
    ("interior/switch", switch_on),
    ("interior/GearConnect", gear_connect),
    ("interior/GearDisconnect", gear_disconnect),
    ("exterior/ExteriorNotchCog", notch_cog),
]


HOME_SOUNDS = [
    ("interior/laser", laser_hum),
    ("interior/lock_activate", lock_activate),
]


# ---- transport --------------------------------------------------------------

def bridge_start():
    """The bridge wakes: a low rising machine groan under a rattle."""
    buf = silence(2.5)
    mix_into(buf, 0, sweep(55.0, 90.0, 2.2, 0.6))
    mix_into(buf, 0, rattle(2.0, 711, True), 0.35)
    return normalized(buf, 0.7)


def bridge_section_raise():
    """A section locks into place: a heavy thud and a metal ring."""
    buf = silence(1.2)
    mix_into(buf, 0, noise_burst(0.25, 713, 0.06, 0.15), 0.9)
    mix_into(buf, int(0.02 * RATE), tone(note(-17), 0.9, 0.004, 0.3, ((1, 1.0), (2.7, 0.3), (5.1, 0.1))), 0.5)
    return normalized(buf, 0.75)


def cablecar():
    """The line rises: a long winch whine over the towers' rumble."""
    buf = silence(4.5)
    mix_into(buf, 0, sweep(120.0, 260.0, 4.0, 0.4))
    mix_into(buf, 0, [v * 0.5 for v in looped_noise(4.5, 715, 0.04)])
    return normalized(buf, 0.6)


def raft_ambient():
    """Water lapping at the raft: slow swells of soft noise, whole cycles of
    the loop, so it loops without a seam."""
    seconds = 4.0
    base = looped_noise(seconds, 717, 0.03)
    count = len(base)
    return normalized([v * (0.6 + 0.4 * math.sin(2 * math.pi * 2 * i / count)) for i, v in enumerate(base)], 0.4)


TRANSPORT_SOUNDS = [
    ("exterior/BridgeStart", bridge_start),
    ("exterior/BridgeSectionRaise", bridge_section_raise),
    ("exterior/cablecar", cablecar),
    ("Raft_ambient", raft_ambient),
]


SOUNDS = [
    # name below res/audio/sound/, synthesizer
    ("ui/button_hover", button_hover),
    ("ui/button_select", button_select),
    ("interior/switch_off", switch_off),
    ("Logo", logo),
    ("interior/tape_find", tape_find),
    ("tape/gem_find", gem_find),
    ("tape/gem_collect", gem_collect),
] + (DOOR_SOUNDS + VOICE_SOUNDS + DECK_SOUNDS + ROOM_AMBIENT_SOUNDS + AMBIENT_SOUNDS + HOME_SOUNDS + PUZZLE_SOUNDS
       + ORIENTATION_SOUNDS + POWER_SOUNDS + TRANSPORT_SOUNDS)


# ---- nature -------------------------------------------------------------------

def vine_rustle(seconds, seed, rising):
    """A vine on the move: leafy noise in short bursts, thicker where the
    stem creaks, over a woody groan gliding up (growing) or down
    (shrinking). Each variant has its own seed and pitch."""
    rng = random.Random(seed)
    buf = silence(seconds)
    count = len(buf)
    t = 0.0
    while t < seconds - 0.15:
        burst = noise_burst(rng.uniform(0.06, 0.18), rng.randrange(1 << 30), rng.uniform(0.03, 0.08),
                            rng.uniform(0.25, 0.6))
        place = t / seconds
        swell = math.sin(math.pi * place)
        mix_into(buf, int(t * RATE), burst, 0.3 + 0.5 * swell)
        t += rng.uniform(0.04, 0.12)
    low, high = (70.0, 130.0) if rising else (120.0, 60.0)
    shift = 1.0 + 0.08 * (seed % 4)
    groan = sweep(low * shift, high * shift, seconds * 0.9, 0.6)
    mix_into(buf, int(0.05 * seconds * RATE), groan, 0.5)
    fade = int(0.1 * RATE)
    for i in range(fade):
        buf[count - 1 - i] *= i / fade
    return normalized(buf, 0.6)


NATURE_SOUNDS = [
    *[("vegetation/vine_grow%d" % k, (lambda k=k: vine_rustle(3.5, 801 + k, True))) for k in range(4)],
    *[("vegetation/vine_shrink%d" % k, (lambda k=k: vine_rustle(1.8, 811 + k, False))) for k in range(4)],
]

SOUNDS += NATURE_SOUNDS


# ---- magnets, cages and the falling heap ---------------------------------------

def magnetic_field_zap():
    """The field wakes: a buzzing crackle that climbs as the stators spin
    up, with sharp snaps scattered over it."""
    rng = random.Random(821)
    seconds = 1.6
    buf = silence(seconds)
    count = len(buf)
    phase = 0.0
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (60.0 + 180.0 * t) / RATE
        saw = (phase / math.pi) % 2.0 - 1.0
        buf[i] += 0.35 * saw * math.sin(math.pi * min(1.0, t * 1.4))
    for _ in range(24):
        start = int(rng.uniform(0.0, seconds - 0.05) * RATE)
        mix_into(buf, start, noise_burst(0.04, rng.randrange(1 << 30), 0.008, 0.8), rng.uniform(0.4, 0.9))
    return normalized(buf, 0.75)


def cage_move():
    """A cage swinging or rising: chains rattling under a metal groan."""
    buf = silence(1.8)
    mix_into(buf, 0, rattle(1.6, 831, True), 0.5)
    mix_into(buf, 0, sweep(140.0, 210.0, 1.5, 0.35))
    return normalized(buf, 0.65)


def cage_slam():
    """The cage hits its stop: a short crash and a clang of bars ringing
    at unrelated pitches."""
    buf = silence(1.4)
    mix_into(buf, 0, noise_burst(0.15, 841, 0.03, 0.6), 0.9)
    mix_into(buf, 0, tone(note(-20), 1.3, 0.002, 0.35, ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.1))), 0.6)
    return normalized(buf, 0.8)


def vine_smash():
    """The heap gives way: a deep thud, then stones and grit clattering down
    and settling."""
    rng = random.Random(851)
    buf = silence(2.4)
    mix_into(buf, 0, tone(note(-38), 0.9, 0.003, 0.25, ((1, 1.0), (2, 0.4))), 0.8)
    mix_into(buf, 0, noise_burst(0.6, 853, 0.18, 0.12), 0.9)
    t = 0.05
    while t < 2.0:
        mix_into(buf, int(t * RATE), noise_burst(0.05, rng.randrange(1 << 30), 0.015, rng.uniform(0.3, 0.8)),
                 0.6 * (1.0 - t / 2.2))
        t += rng.uniform(0.02, 0.1) * (1.0 + t)
    return normalized(buf, 0.8)


MAGNET_SOUNDS = [
    ("interior/magnetic_field_zap", magnetic_field_zap),
    ("interior/cage_move", cage_move),
    ("interior/cage_slam", cage_slam),
    ("vegetation/vineSmash", vine_smash),
]

SOUNDS += MAGNET_SOUNDS

_MENU_CACHE = {}

TAPE_WORLD_TRACKS = [
    ("Forest", [(r + 3, m) for r, m in MENU_BARS], 461),
    ("Road", [(r - 2, m) for r, m in EXTERIOR_BARS], 462),
    ("Coast", [(r + 5, m) for r, m in CREDITS_BARS], 463),
    ("Arboretum", [(r + 1, not m) for r, m in MENU_BARS], 464),
    ("Field", [(r + 7, m) for r, m in CREDITS_BARS], 465),
    ("Stream", [(r - 4, m) for r, m in SQUARE_INTERIOR_BARS], 466),
    ("Train", [(r + 2, m) for r, m in EXTERIOR_BARS], 467),
    ("Orientation", [(r, m) for r, m in CREDITS_BARS], 468),
    ("Cave", [(r - 7, True) for r, m in SQUARE_INTERIOR_BARS], 469),
    ("Mountain", [(r + 4, m) for r, m in MENU_BARS], 470),
    ("Tundra", [(r - 1, not m) for r, m in CREDITS_BARS], 471),
    ("Ice", [(r + 6, m) for r, m in SQUARE_INTERIOR_BARS], 472),
    ("Alpha", [(r - 6, m) for r, m in EXTERIOR_BARS], 473),
    ("Beta", [(r + 8, not m) for r, m in MENU_BARS], 474),
    ("Gamma", [(r - 8, True) for r, m in CREDITS_BARS], 475),
]


def tape_track(bars, seed):
    key = ("tape", seed)
    if key not in _MENU_CACHE:
        _MENU_CACHE[key] = track(16.0, bars, seed=seed, bass_gain=0.4)
    return _MENU_CACHE[key]


def menu():
    if "menu" not in _MENU_CACHE:
        _MENU_CACHE["menu"] = track(16.0, MENU_BARS, seed=401)
    return _MENU_CACHE["menu"]


TRACKS = [
    # file below res/audio/music/, synthesizer
    ("Menu", menu),
    ("Menu_warp1", lambda: warped(menu(), 0.94, 24, 2)),
    ("Menu_warp2", lambda: warped(menu(), 0.89, 16, 3)),
    ("Menu_warp3", lambda: warped(menu(), 1.06, 12, 2)),
    ("Menu_warp4", lambda: warped(menu(), 0.84, 8, 4)),
    ("Credits", lambda: track(16.0, CREDITS_BARS, seed=446, bass_gain=0.4)),
    ("Ending", lambda: track(32.0, ENDING_BARS, seed=447, bass_gain=0.3)),
    # The walkable plateau, music state 48.
    ("Plateau", lambda: track(16.0, [(r - 3, m) for r, m in MENU_BARS], seed=448, bass_gain=0.35)),
    # The factories' exteriors: 16 s each, their files' "musicLength".
    ("SquareExterior", lambda: track(16.0, EXTERIOR_BARS, seed=451)),
    ("TriangleExterior", lambda: track(16.0, [(r + 2, m) for r, m in EXTERIOR_BARS], seed=452)),
    ("HexExterior", lambda: track(16.0, [(r - 3, m) for r, m in EXTERIOR_BARS], seed=453)),
    ("CylinderExterior", lambda: track(16.0, [(r + 5, m) for r, m in EXTERIOR_BARS], seed=454, bass_gain=0.6)),
    ("SpiralExterior", lambda: track(16.0, [(r - 5, not m) for r, m in EXTERIOR_BARS], seed=455, bass_gain=0.6)),
    ("SquareInterior", lambda: track(24.0, SQUARE_INTERIOR_BARS, seed=452, bass_gain=0.35)),
    # The other factories' rooms: the square's slow walk, moved to each
    # exterior's key.
    ("TriangleInterior", lambda: track(24.0, [(r + 2, m) for r, m in SQUARE_INTERIOR_BARS], seed=456, bass_gain=0.35)),
    ("HexInterior", lambda: track(24.0, [(r - 3, m) for r, m in SQUARE_INTERIOR_BARS], seed=457, bass_gain=0.35)),
    ("CylinderInterior", lambda: track(24.0, [(r + 5, m) for r, m in SQUARE_INTERIOR_BARS], seed=458, bass_gain=0.4)),
    ("SpiralInterior", lambda: track(24.0, [(r - 5, not m) for r, m in SQUARE_INTERIOR_BARS], seed=459, bass_gain=0.4)),
] + [
    # The tape worlds: one progression each, a warp variant crushed as the
    # menu's are.
    (name, (lambda bars=bars, seed=seed: tape_track(bars, seed)))
    for name, bars, seed in TAPE_WORLD_TRACKS
] + [
    (name + "_warp", (lambda bars=bars, seed=seed: warped(tape_track(bars, seed), 0.9, 16, 3)))
    for name, bars, seed in TAPE_WORLD_TRACKS
]


def steady_tone():
    """A test fixture: a plain sine whose level never changes, so a test can
    tell the mixer's fades from the music's own dynamics."""
    return [0.5 * math.sin(2 * math.pi * 330.0 * i / RATE) for i in range(int(4.0 * RATE))]


FIXTURES = [
    # path from the repository root, synthesizer
    ("tests/audio/fixtures/steady_tone.ogg", steady_tone),
]


def write_wav(path, samples):
    frames = array.array("h", [max(-32767, min(32767, int(round(s * 32767)))) for s in samples])
    if sys.byteorder != "little":
        frames.byteswap()  # WAV samples are little-endian
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


def encode(samples, out_path, name, tmp):
    wav = Path(tmp) / "in.wav"
    write_wav(wav, samples)
    out_path.parent.mkdir(parents=True, exist_ok=True)
    serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
    subprocess.run(["oggenc", "-Q", "-q", QUALITY, "--serial", serial, "-o", str(out_path), str(wav)], check=True)


# @peg-content
def cog_use():
    """A gear slides onto its peg: a short scrape, then it seats with a
    clunk and a ring as the teeth find their place."""
    buf = silence(1.4)
    mix_into(buf, 0, noise_burst(0.5, 1931, 0.2, 0.35), 0.35)
    mix_into(buf, int(0.75 * RATE), noise_burst(0.06, 1933, 0.012, 0.7), 0.8)
    mix_into(buf, int(0.76 * RATE), tone(note(-7), 0.6, 0.003, 0.18, ((1, 1.0), (2.7, 0.35))), 0.5)
    return normalized(buf, 0.7)


def cog_remove():
    """A gear is lifted off its peg: a light clink and a rising scrape."""
    buf = silence(0.6)
    mix_into(buf, 0, noise_burst(0.03, 1937, 0.006, 0.8), 0.7)
    mix_into(buf, int(0.02 * RATE), sweep(330.0, 520.0, 0.35, 0.4), 0.4)
    mix_into(buf, int(0.02 * RATE), noise_burst(0.3, 1939, 0.1, 0.4), 0.3)
    return normalized(buf, 0.6)


SOUNDS += [
    ("interior/cog_use", cog_use),
    ("interior/cog_remove", cog_remove),
]

# @arm-content
def cogarm_creak(k):
    """An arm's pivot turning: a dry, grainy groan, a little higher or
    longer for each variant, with a stick-slip tick at its start."""
    seconds = 0.45 + 0.07 * k
    buf = silence(seconds + 0.1)
    mix_into(buf, 0, noise_burst(0.03, seed=2240 + k, decay=0.008, lowpass=0.6), 0.5)
    base = 120 + 17 * k
    mix_into(buf, int(0.02 * RATE), sweep(base, base * (1.2 + 0.04 * k), seconds, 0.3))
    mix_into(buf, int(0.02 * RATE), noise_burst(seconds, seed=2250 + k, decay=seconds * 0.5, lowpass=0.05), 0.6)
    return normalized(buf, 0.6)


SOUNDS += [("interior/cogarm_creak%d" % k, (lambda k=k: cogarm_creak(k))) for k in range(6)]

# @machine-content
def machine(seconds=44.0):
    """The time machine's run, start to black: a low drone whose pitch and
    pulse climb as the machine opens and the scene fades, over a rushing
    noise bed that swells with it, ending in a short fall as the sphere
    collapses. Played once, not looped."""
    count = int(seconds * RATE)
    rng = random.Random(4411)
    out, phase, pulse, last = [], 0.0, 0.0, 0.0
    for i in range(count):
        t = i / count
        climb = t * t * (3 - 2 * t)
        freq = 38.0 + 70.0 * climb - (40.0 * (t - 0.93) / 0.07 if t > 0.93 else 0.0)
        phase += 2 * math.pi * freq / RATE
        pulse += 2 * math.pi * (0.5 + 7.5 * climb) / RATE
        v = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3.01 * phase) + 0.12 * math.sin(5 * phase)
        v *= 0.75 + 0.25 * math.sin(pulse)
        last += (rng.uniform(-1.0, 1.0) - last) * (0.02 + 0.2 * climb)
        env = min(1.0, t * 40.0) * min(1.0, (1.0 - t) * 60.0)
        out.append(env * ((0.4 + 0.6 * climb) * v + (0.3 + 1.2 * climb) * last))
    return normalized(out, 0.8)


SOUNDS += [("exterior/machine", machine)]

# @plateau-content

# @props-content

def airlock_slam():
    """The airlock's door banging home: a metal clang on a low boom, a
    short hiss of air behind it."""
    buf = silence(0.9)
    mix_into(buf, 0, tone(note(-38), 0.6, 0.002, 0.12, ((1, 1.0), (2, 0.5), (5, 0.15))), 0.9)
    mix_into(buf, 0, noise_burst(0.25, 947, 0.05, 0.6), 0.7)
    mix_into(buf, int(0.05 * RATE), noise_burst(0.7, 953, 0.25, 0.15), 0.25)
    return normalized(buf, 0.8)


SOUNDS += [("interior/Airlock_slam", airlock_slam)]


def main(only=()):
    if not shutil.which("oggenc"):
        sys.exit("gen_audio: oggenc is missing; run tools/install-deps.sh (it installs vorbis-tools).")
    # Name prefixes (such as "vegetation/", from the command line) write
    # only the sounds and tracks they start; none writes everything.
    def wanted(name):
        return not only or any(name.startswith(prefix) for prefix in only)

    with tempfile.TemporaryDirectory() as tmp:
        for name, make in SOUNDS:
            if wanted(name):
                encode(make(), SOUND_DIR / (name + ".ogg"), name, tmp)
        for name, make in TRACKS:
            if wanted(name):
                encode(make(), MUSIC_DIR / (name + ".ogg"), name, tmp)
        for path, make in FIXTURES:
            if wanted(path):
                encode(make(), Path(path), path, tmp)


if __name__ == "__main__":
    main(sys.argv[1:])
