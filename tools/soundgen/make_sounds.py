#!/usr/bin/env python3
"""Makes the game's sounds: the effects of play and of the interface, and the music.

    python3 tools/soundgen/make_sounds.py [asset folder]

Writes under the asset folder (assets/ by default):
  Sound/UI/<Name>.wav   every effect, 16-bit mono WAV at 22050 Hz
  Sound/<Track>.ogg     the music tracks, Ogg Vorbis through oggenc (vorbis-tools), about a
                        minute each; WAV would make each track a few megabytes
Everything is synthesised from scratch and every noise source is seeded, so the WAV files come
out the same on every run. The names and lengths are listed by --list.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050  # samples per second; plenty for these sounds, and small files
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------
# Building blocks. A sound is a list of floats; helpers return new lists.


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(target, source, at_seconds=0.0, gain=1.0):
    start = int(at_seconds * RATE)
    if start + len(source) > len(target):
        target.extend([0.0] * (start + len(source) - len(target)))
    for i, value in enumerate(source):
        target[start + i] += gain * value
    return target


def sweep(seconds, start_hz, end_hz, shape="sine", curve=1.0, decay=0.0, attack=0.002):
    """An oscillator whose pitch glides from start_hz to end_hz; curve > 1 glides late."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        u = (i / count) ** curve if count else 0.0
        frequency = start_hz + (end_hz - start_hz) * u
        phase = (phase + frequency / RATE) % 1.0
        out.append(wave_shape(shape, phase) * envelope(t, seconds, attack, decay))
    return out


def wave_shape(shape, phase):
    if shape == "sine":
        return math.sin(TAU * phase)
    if shape == "triangle":
        return 4.0 * abs(phase - 0.5) - 1.0
    if shape == "saw":
        return 2.0 * phase - 1.0
    if shape == "square":
        return 1.0 if phase < 0.5 else -1.0
    if shape == "pulse":
        return 1.0 if phase < 0.25 else -0.35
    raise ValueError(shape)


def envelope(t, seconds, attack, decay):
    """Attack ramp, exponential decay (per second) and a 5 ms fade at the end against clicks."""
    level = min(1.0, t / attack) if attack > 0 else 1.0
    if decay > 0:
        level *= math.exp(-t * decay)
    remaining = seconds - t
    if remaining < 0.005:
        level *= max(0.0, remaining / 0.005)
    return level


def noise(seconds, seed, decay=0.0, attack=0.001, colour=1.0):
    """Seeded noise; colour below 1 darkens it (a one-pole low-pass with that coefficient)."""
    source = random.Random(seed)
    out = []
    low = 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        low += colour * (source.uniform(-1.0, 1.0) - low)
        out.append(low * envelope(t, seconds, attack, decay))
    return out


def low_pass_sweep(samples, start_coefficient, end_coefficient):
    """A one-pole low-pass whose brightness moves across the sound (an explosion dulls)."""
    out = []
    low = 0.0
    count = max(1, len(samples))
    for i, value in enumerate(samples):
        k = start_coefficient + (end_coefficient - start_coefficient) * i / count
        low += k * (value - low)
        out.append(low)
    return out


def resonator(samples, frequency, damping):
    """A two-pole band-pass ringing at frequency: noise through it sounds like wood or metal."""
    r = math.exp(-damping / RATE)
    c = 2.0 * r * math.cos(TAU * frequency / RATE)
    y1 = y2 = 0.0
    out = []
    for value in samples:
        y = value + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y * (1.0 - r))
    return out


def scale(samples, gain):
    return [gain * s for s in samples]


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def bell(midi, seconds, decay=6.0):
    """A struck bell: a sine with a quieter inharmonic partial."""
    f = note_hz(midi)
    out = sweep(seconds, f, f, "sine", decay=decay)
    return mix_into(out, sweep(seconds, f * 2.76, f * 2.76, "sine", decay=decay * 2.0), gain=0.3)


# ---------------------------------------------------------------------------------------------
# The effects. Each returns its samples; the table at the end names the files.


def click():
    """A short, dry tick: a falling chirp over a burst of filtered noise."""
    out = sweep(0.045, 2400.0, 1590.0, "sine", decay=110.0, attack=0.001)
    return mix_into(out, noise(0.045, 7, decay=110.0, colour=0.35), gain=0.6)


def button_press():
    """A soft round pop, lower than the click that closes a screen."""
    out = sweep(0.07, 950.0, 520.0, "sine", decay=45.0, attack=0.001)
    return mix_into(out, noise(0.02, 8, decay=200.0, colour=0.5), gain=0.25)


def shot_drill():
    """A whirring drill: a buzzing saw with a fast wobble, and a bite of noise."""
    count = int(0.26 * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        frequency = 210.0 + 40.0 * math.sin(TAU * 38.0 * t) + 120.0 * t
        phase = (phase + frequency / RATE) % 1.0
        out.append(0.7 * wave_shape("saw", phase) * envelope(t, 0.26, 0.005, 7.0))
    return mix_into(out, noise(0.08, 11, decay=40.0, colour=0.6), gain=0.5)


def shot_toster():
    """A toaster popping: the spring's rising boing and the slot's click."""
    out = sweep(0.32, 260.0, 720.0, "triangle", curve=0.6, decay=9.0)
    click_part = resonator(noise(0.03, 12, decay=150.0), 2600.0, 900.0)
    return mix_into(out, scale(click_part, 6.0), gain=1.0)


def shot_silicone():
    """A squirt of goo: a falling resonant squelch over wet noise."""
    wet = noise(0.3, 13, decay=10.0, colour=0.7)
    count = len(wet)
    out = []
    low = band = 0.0
    for i, value in enumerate(wet):
        frequency = 1400.0 * (1.0 - 0.75 * i / count)
        f = 2.0 * math.sin(math.pi * frequency / RATE)
        low += f * band
        band += f * (value - low - 0.15 * band)
        out.append(band)
    return mix_into(out, sweep(0.12, 500.0, 180.0, "sine", decay=25.0), gain=0.5)


def shot_puncher():
    """A boxing glove on a spring: a heavy low punch and a whoosh."""
    out = sweep(0.22, 150.0, 45.0, "sine", curve=0.5, decay=14.0)
    return mix_into(out, noise(0.12, 14, decay=30.0, colour=0.25), gain=0.8)


def shot_pompa():
    """A pump shotgun: a broad blast with a low boom, then the pump's clack."""
    blast = low_pass_sweep(noise(0.45, 15, decay=9.0, attack=0.0005), 0.9, 0.15)
    out = mix_into(blast, sweep(0.35, 95.0, 40.0, "sine", decay=10.0), gain=0.9)
    clack = resonator(noise(0.04, 16, decay=120.0), 1800.0, 700.0)
    mix_into(out, scale(clack, 5.0), at_seconds=0.3)
    return mix_into(out, scale(clack, 4.0), at_seconds=0.38)


def shot_camera():
    """A camera: the shutter's two clicks and the flash charging up again."""
    shutter = resonator(noise(0.025, 17, decay=180.0), 3200.0, 1200.0)
    out = scale(shutter, 6.0)
    mix_into(out, scale(shutter, 4.0), at_seconds=0.05)
    whine = sweep(0.3, 1800.0, 5200.0, "sine", curve=0.7, attack=0.03)
    return mix_into(out, scale(whine, 0.18), at_seconds=0.07)


def hit_body():
    """A shot landing in a body: a short soft thud."""
    out = sweep(0.16, 120.0, 70.0, "sine", decay=28.0)
    return mix_into(out, noise(0.06, 18, decay=60.0, colour=0.2), gain=0.7)


def hit_prop():
    """A shot knocking on wood."""
    knock = noise(0.15, 19, decay=45.0, attack=0.0005)
    out = scale(resonator(knock, 640.0, 160.0), 4.0)
    return mix_into(out, scale(resonator(knock, 1150.0, 260.0), 3.0))


def hit_floor():
    """A shot into the ground: a dull short tap with a little grit."""
    out = noise(0.12, 20, decay=45.0, colour=0.15)
    return mix_into(out, sweep(0.05, 180.0, 90.0, "sine", decay=60.0), gain=0.5)


def enemy_felled():
    """An enemy goes down: a falling, wobbling groan."""
    count = int(0.55 * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        frequency = 240.0 * (1.0 - 0.55 * t / 0.55) * (1.0 + 0.04 * math.sin(TAU * 9.0 * t))
        phase = (phase + frequency / RATE) % 1.0
        out.append(0.6 * wave_shape("pulse", phase) * envelope(t, 0.55, 0.01, 3.0))
    return low_pass_sweep(out, 0.5, 0.2)


def ragdoll_thud():
    """A body meeting the floor."""
    out = sweep(0.22, 85.0, 50.0, "sine", decay=20.0)
    return mix_into(out, noise(0.08, 21, decay=50.0, colour=0.1), gain=1.2)


def barrel_explosion():
    """A barrel blowing up: a crack, a roaring blast that dulls, and a sub boom."""
    roar = low_pass_sweep(noise(1.5, 22, decay=2.6, attack=0.001), 0.95, 0.05)
    out = mix_into(roar, sweep(0.9, 70.0, 28.0, "sine", curve=0.5, decay=3.5), gain=1.2)
    return mix_into(out, noise(0.03, 23, decay=120.0), gain=0.8)


def crate_break():
    """A crate bursting: a cluster of wooden cracks and splinters."""
    source = random.Random(24)
    out = silence(0.65)
    for crack in range(9):
        at = 0.02 + crack * 0.05 + source.uniform(0.0, 0.03)
        burst = noise(0.09, 100 + crack, decay=55.0, attack=0.0005)
        pitch = source.uniform(380.0, 1400.0)
        mix_into(out, scale(resonator(burst, pitch, 220.0), 3.0 * (1.0 - crack / 12.0)), at)
    return mix_into(out, noise(0.3, 25, decay=12.0, colour=0.5), gain=0.3)


def coin_fly():
    """A coin leaving: a quick bright flick."""
    return sweep(0.09, 2400.0, 3400.0, "triangle", decay=30.0)


def coin_land():
    """A coin arriving: the two-note ring of a coin."""
    out = bell(88, 0.3, decay=14.0)  # E6
    return mix_into(out, bell(93, 0.25, decay=14.0), at_seconds=0.05)  # A6


def chest_open():
    """A chest lid: a creak of old hinges, then the latch."""
    count = int(0.55 * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        frequency = 170.0 + 60.0 * math.sin(TAU * 2.3 * t) + 35.0 * math.sin(TAU * 13.0 * t)
        phase = (phase + frequency / RATE) % 1.0
        out.append(0.35 * wave_shape("saw", phase) * envelope(t, 0.55, 0.05, 1.5))
    out = low_pass_sweep(out, 0.35, 0.35)
    latch = resonator(noise(0.05, 26, decay=100.0), 1500.0, 500.0)
    return mix_into(out, scale(latch, 6.0), at_seconds=0.58)


def chest_reward():
    """What the box holds: a quick rising arpeggio of bells."""
    out = silence(0.9)
    for step, midi in enumerate([72, 76, 79, 84]):
        mix_into(out, bell(midi, 0.6, decay=6.0), at_seconds=step * 0.08, gain=0.8)
    return out


def store_unlock():
    """A new item: a sparkling climb and a held chord."""
    out = silence(1.1)
    for step, midi in enumerate([67, 71, 74, 79, 83, 86]):
        mix_into(out, bell(midi, 0.5, decay=7.0), at_seconds=step * 0.06, gain=0.6)
    for midi in (79, 83, 86):
        mix_into(out, sweep(0.7, note_hz(midi), note_hz(midi), "triangle", decay=3.0,
                            attack=0.02), at_seconds=0.38, gain=0.2)
    source = random.Random(27)
    for sparkle in range(10):
        mix_into(out, bell(96 + source.randrange(0, 8), 0.12, decay=30.0),
                 at_seconds=0.3 + sparkle * 0.06, gain=0.2)
    return out


def level_won():
    """The level is won: a short brass-like fanfare ending on a major chord."""
    out = silence(2.0)
    phrase = [(0.0, 72, 0.14), (0.15, 72, 0.14), (0.3, 72, 0.14), (0.45, 76, 0.3),
              (0.8, 74, 0.14), (0.95, 76, 0.14)]
    for at, midi, length in phrase:
        mix_into(out, brass(midi, length), at_seconds=at, gain=0.6)
    for midi in (72, 76, 79, 84):
        mix_into(out, brass(midi, 0.85, decay=1.6), at_seconds=1.1, gain=0.35)
    return out


def brass(midi, seconds, decay=3.0):
    f = note_hz(midi)
    tone = sweep(seconds, f, f, "saw", decay=decay, attack=0.02)
    return low_pass_sweep(tone, 0.45, 0.25)


def level_lost():
    """The level is lost: three sliding, falling notes, the last one drooping."""
    out = silence(1.9)
    for step, (midi, length) in enumerate([(67, 0.32), (66, 0.32), (65, 0.9)]):
        f = note_hz(midi)
        end = f * (0.82 if step == 2 else 0.97)
        tone = low_pass_sweep(sweep(length, f, end, "square", decay=1.8, attack=0.02), 0.3, 0.15)
        mix_into(out, tone, at_seconds=step * 0.38, gain=0.5)
    return out


def gate_open():
    """The last stage's gate: a heavy rumble with a rising grind."""
    rumble = low_pass_sweep(noise(1.5, 28, attack=0.15, decay=1.2), 0.08, 0.04)
    out = scale(rumble, 3.0)
    grind = low_pass_sweep(sweep(1.3, 90.0, 160.0, "saw", attack=0.2, decay=1.0), 0.25, 0.25)
    mix_into(out, grind, gain=0.5)
    return mix_into(out, scale(resonator(noise(0.06, 29, decay=80.0), 900.0, 300.0), 5.0), 1.35)


EFFECTS = [
    ("Click", click),
    ("ButtonPress", button_press),
    ("ShotDrill", shot_drill),
    ("ShotToster", shot_toster),
    ("ShotSiliconeGun", shot_silicone),
    ("ShotPuncher", shot_puncher),
    ("ShotPompa", shot_pompa),
    ("ShotCameraGun", shot_camera),
    ("HitBody", hit_body),
    ("HitProp", hit_prop),
    ("HitFloor", hit_floor),
    ("EnemyFelled", enemy_felled),
    ("RagdollThud", ragdoll_thud),
    ("BarrelExplosion", barrel_explosion),
    ("CrateBreak", crate_break),
    ("CoinFly", coin_fly),
    ("CoinLand", coin_land),
    ("ChestOpen", chest_open),
    ("ChestReward", chest_reward),
    ("StoreUnlock", store_unlock),
    ("LevelWon", level_won),
    ("LevelLost", level_lost),
    ("GateOpen", gate_open),
]


# ---------------------------------------------------------------------------------------------
# Music. A track is a sequence of sections; each section is bars of a chord progression played
# by a bass, an arpeggio or pad and, in the play moods, drums. Notes are rendered once per
# pitch and length and then mixed in, which keeps a minute of music quick to make.


class Track:
    def __init__(self, bpm, seed):
        self.beat = 60.0 / bpm
        self.samples = []
        self.noise = random.Random(seed)
        self.cache = {}

    def add(self, at_beats, key, render, gain):
        if key not in self.cache:
            self.cache[key] = render()
        mix_into(self.samples, self.cache[key], at_beats * self.beat, gain)

    def tone(self, at, midi, beats, shape, decay, gain, attack=0.005):
        seconds = beats * self.beat
        f = note_hz(midi)
        self.add(at, ("tone", midi, beats, shape, decay, attack),
                 lambda: sweep(seconds, f, f, shape, decay=decay, attack=attack), gain)

    def kick(self, at, gain):
        self.add(at, ("kick",), lambda: sweep(0.25, 140.0, 45.0, "sine", curve=0.3, decay=14.0),
                 gain)

    def snare(self, at, gain):
        self.add(at, ("snare",), lambda: mix_into(noise(0.18, 31, decay=22.0, colour=0.7),
                                                   sweep(0.08, 220.0, 160.0, "sine",
                                                         decay=35.0), gain=0.6), gain)

    def hat(self, at, gain):
        variant = self.noise.randrange(3)

        def render():
            source = noise(0.05, 40 + variant, decay=80.0)
            return [b - a for a, b in zip([0.0] + source[:-1], source)]  # bright: a difference

        self.add(at, ("hat", variant), render, gain)


def play_section(track, start_bar, chords, bars_per_chord, arpeggio, drums, pad, lead):
    beat = start_bar * 4
    for chord in chords:
        for bar in range(bars_per_chord):
            at = beat + bar * 4
            root = chord[0]
            for b in range(4):
                track.tone(at + b, root - 24, 0.9, "triangle", 2.0, 0.45)
                if drums:
                    track.kick(at + b, 0.9 if b % 2 == 0 else 0.55)
                    if b % 2 == 1:
                        track.snare(at + b, 0.5)
                    track.hat(at + b + 0.5, 0.22)
                    track.hat(at + b, 0.1)
            if arpeggio:
                for step, index in enumerate(arpeggio):
                    midi = chord[index % len(chord)] + 12 * (index // len(chord))
                    track.tone(at + step * 0.5, midi, 0.45, "pulse", 4.0, 0.14)
            if pad:
                for midi in chord:
                    track.tone(at, midi, 4.0, "triangle", 0.4, 0.09, attack=0.4)
            if lead:
                for offset, degree, length in lead:
                    midi = chord[degree % len(chord)] + 12 * (1 + degree // len(chord))
                    track.tone(at + offset, midi, length, "square", 2.5, 0.07, attack=0.01)
        beat += bars_per_chord * 4
    return start_bar + len(chords) * bars_per_chord


def finish(track):
    # A gentle shaping of the sum, so that loud moments do not clip harshly, and a fade out.
    out = [math.tanh(1.1 * s) for s in track.samples]
    fade = int(1.5 * RATE)
    for i in range(fade):
        out[len(out) - fade + i] *= 1.0 - i / fade
    return out


def menu_track():
    """Calm and open: pads and a slow arpeggio, A minor and its neighbours, 84 beats a minute."""
    track = Track(84, 51)
    chords = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]]
    lead = [(0.0, 2, 1.0), (1.0, 1, 0.5), (1.5, 0, 1.5), (3.0, 1, 1.0)]
    bar = play_section(track, 0, chords, 1, None, False, True, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], False, True, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], False, True, lead)
    bar = play_section(track, bar, [[50, 53, 57], [52, 55, 59], [53, 57, 60], [52, 56, 59]], 1,
                       [0, 2, 1, 3, 0, 2, 1, 3], False, True, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], False, True, lead)
    bar = play_section(track, bar, chords, 1, None, False, True, None)
    return finish(track)


def play_track_one():
    """Bright and driving: C major turnarounds at 124 beats a minute with full drums."""
    track = Track(124, 61)
    chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]]
    riff = [(0.0, 2, 0.5), (0.5, 3, 0.5), (1.0, 4, 1.0), (2.5, 2, 0.5), (3.0, 1, 1.0)]
    bar = play_section(track, 0, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], False, False, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], True, False, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], True, False, riff)
    bar = play_section(track, bar, [[53, 57, 60], [55, 59, 62], [52, 55, 59], [57, 60, 64]], 1,
                       [0, 2, 4, 2, 1, 3, 5, 3], True, True, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], True, False, riff)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], True, True, riff)
    bar = play_section(track, bar, [[53, 57, 60], [55, 59, 62], [60, 64, 67], [60, 64, 67]], 1,
                       [0, 1, 2, 3, 4, 3, 2, 1], True, True, None)
    bar = play_section(track, bar, chords, 1, [0, 1, 2, 3, 2, 1, 0, 1], True, False, riff)
    return finish(track)


def play_track_two():
    """Darker and quicker: D minor against B flat and C, 136 beats a minute."""
    track = Track(136, 71)
    chords = [[62, 65, 69], [58, 62, 65], [60, 64, 67], [57, 61, 64]]
    riff = [(0.0, 0, 0.5), (0.5, 0, 0.5), (1.0, 2, 0.5), (1.5, 3, 1.0), (3.0, 1, 0.5),
            (3.5, 2, 0.5)]
    bar = play_section(track, 0, chords, 1, [0, 2, 1, 3, 0, 2, 4, 2], True, False, None)
    bar = play_section(track, bar, chords, 1, [0, 2, 1, 3, 0, 2, 4, 2], True, False, riff)
    bar = play_section(track, bar, chords, 2, [0, 2, 1, 3, 0, 2, 4, 2], True, True, None)
    bar = play_section(track, bar, chords, 1, [0, 2, 1, 3, 0, 2, 4, 2], True, False, riff)
    bar = play_section(track, bar, [[58, 62, 65], [60, 64, 67], [62, 65, 69], [62, 65, 69]], 1,
                       [0, 1, 2, 3, 4, 5, 4, 3], True, True, riff)
    bar = play_section(track, bar, chords, 2, [0, 2, 1, 3, 0, 2, 4, 2], True, False, riff)
    bar = play_section(track, bar, chords, 1, [0, 2, 1, 3, 0, 2, 4, 2], True, True, None)
    return finish(track)


TRACKS = [
    ("MenuTheme", menu_track),
    ("PlayThemeBright", play_track_one),
    ("PlayThemeDark", play_track_two),
]


# ---------------------------------------------------------------------------------------------


def pcm(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.7 / peak  # about -3 dB of headroom
    return b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767))
                    for s in samples)


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm(samples))


def write_ogg(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "track.wav")
        write_wav(source, samples)
        # Quality 2 is about 64 kbit/s for mono at this rate: clean enough for synthesised music.
        # A fixed stream serial: the same samples make the same file, run after run.
        subprocess.run(["oggenc", "--quiet", "--quality", "2", "--serial", "1", "--output", path,
                        source],
                       check=True)


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    assets = arguments[0] if arguments else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    listing = "--list" in sys.argv
    for name, make in EFFECTS:
        samples = make()
        if listing:
            print(f"Sound/UI/{name}.wav {len(samples) / RATE:.2f} s")
        else:
            write_wav(os.path.join(assets, "Sound", "UI", name + ".wav"), samples)
    for name, make in TRACKS:
        samples = make()
        if listing:
            print(f"Sound/{name}.ogg {len(samples) / RATE:.1f} s")
        else:
            write_ogg(os.path.join(assets, "Sound", name + ".ogg"), samples)


if __name__ == "__main__":
    main()
