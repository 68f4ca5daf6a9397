#!/usr/bin/env python3
"""Makes the game's sounds: the interface click and the two music loops.

    python3 tools/soundgen/make_sounds.py [asset folder]

Writes Sound/UI/Click.wav, Sound/MusicLoop1.wav and Sound/MusicLoop2.wav under the asset folder
(assets/ by default) as 16-bit mono WAV. Everything is synthesised from scratch and the noise is
seeded, so the files come out the same on every run. The loops are rendered into a ring: a note
that rings past the end continues at the start, so the last sample leads into the first without
a click.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # samples per second; plenty for these sounds, and small files


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.7 / peak  # about -3 dB of headroom
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def click():
    """A short, dry tick: a falling sine chirp over a burst of filtered noise."""
    noise = random.Random(7)
    length = int(0.045 * RATE)
    samples = []
    low = 0.0
    phase = 0.0
    for i in range(length):
        t = i / RATE
        frequency = 2400.0 - 18000.0 * t
        phase += 2.0 * math.pi * frequency / RATE
        envelope = math.exp(-t * 110.0)
        low += 0.35 * (noise.uniform(-1.0, 1.0) - low)
        attack = min(1.0, i / 20.0)
        samples.append(attack * envelope * (0.8 * math.sin(phase) + 0.5 * low))
    return samples


def note_frequency(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Loop:
    """A ring of samples that notes are mixed into."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * RATE))
        self.samples = [0.0] * self.length

    def add(self, start_beat, render):
        start = int(round(start_beat * self.beat * RATE))
        for i, value in enumerate(render):
            self.samples[(start + i) % self.length] += value


def tone(midi, beats, beat_seconds, volume, shape, decay):
    frequency = note_frequency(midi)
    count = int(beats * beat_seconds * RATE)
    release = int(0.03 * RATE)
    out = []
    for i in range(count + release):
        t = i / RATE
        cycle = (frequency * t) % 1.0
        if shape == "triangle":
            wave_value = 4.0 * abs(cycle - 0.5) - 1.0
        elif shape == "pulse":
            wave_value = 1.0 if cycle < 0.3 else -1.0
            wave_value *= 0.5
        else:
            wave_value = math.sin(2.0 * math.pi * cycle)
        attack = min(1.0, i / (0.005 * RATE))
        body = math.exp(-t * decay)
        tail = 1.0 if i < count else max(0.0, 1.0 - (i - count) / release)
        out.append(volume * wave_value * attack * body * tail)
    return out


def kick(volume):
    out = []
    phase = 0.0
    for i in range(int(0.25 * RATE)):
        t = i / RATE
        phase += 2.0 * math.pi * (50.0 + 90.0 * math.exp(-t * 30.0)) / RATE
        out.append(volume * math.sin(phase) * math.exp(-t * 14.0))
    return out


def hat(volume, noise):
    out = []
    previous = 0.0
    for i in range(int(0.05 * RATE)):
        t = i / RATE
        white = noise.uniform(-1.0, 1.0)
        high = white - previous  # a crude high-pass keeps it bright
        previous = white
        out.append(volume * high * math.exp(-t * 80.0))
    return out


def music(bpm, chords, arpeggio, seed):
    """Four bars: a bass note and an arpeggio per chord, with a kick and a hat."""
    noise = random.Random(seed)
    loop = Loop(bpm, len(chords))
    for bar, chord in enumerate(chords):
        root = chord[0]
        for beat in range(4):
            at = bar * 4 + beat
            loop.add(at, tone(root - 12, 0.9, loop.beat, 0.5, "triangle", 1.5))
            loop.add(at, kick(0.9 if beat % 2 == 0 else 0.6))
            loop.add(at + 0.5, hat(0.25, noise))
        for step, index in enumerate(arpeggio):
            midi = chord[index % len(chord)] + 12 * (index // len(chord))
            loop.add(bar * 4 + step * 0.5, tone(midi, 0.45, loop.beat, 0.22, "pulse", 4.0))
    # A gentle shaping of the sum, so that loud moments do not clip harshly.
    return [math.tanh(1.2 * s) for s in loop.samples]


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    # C major - A minor - F major - G major, bright and quick.
    loop1 = music(120, [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]],
                  [0, 1, 2, 3, 2, 1, 0, 1], seed=11)
    # D minor - B flat - F - C, a little slower and darker.
    loop2 = music(100, [[62, 65, 69], [58, 62, 65], [53, 57, 60], [60, 64, 67]],
                  [0, 2, 1, 3, 0, 2, 4, 2], seed=23)
    write_wav(os.path.join(assets, "Sound", "UI", "Click.wav"), click())
    write_wav(os.path.join(assets, "Sound", "MusicLoop1.wav"), loop1)
    write_wav(os.path.join(assets, "Sound", "MusicLoop2.wav"), loop2)


if __name__ == "__main__":
    main()
