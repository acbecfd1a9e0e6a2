#!/usr/bin/env python3
"""Synthesises the game's sounds into "sounds/<name>.wav" (16-bit PCM mono, RATE Hz).

Loops ("engine", "wind") join end to start without a click: the engine note holds a whole
number of its periods, the wind's tail is faded into its head. The engine note's fundamental
is ENGINE_HZ at playback rate 1; the game raises the rate with the engine's output.

Everything comes from arithmetic and a fixed-seed generator of our own, so every run writes
the same bytes (the generated_content test compares them with assets/).
"""
import argparse
import math
import pathlib
import struct
import wave

RATE = 22050
DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "assets"
ENGINE_HZ = 105  # 210 samples a period at RATE: a one-second loop holds 105 whole periods
FIRING_HZ = 35   # the cylinders' beat, a third of the note, also whole in one second
PEAK = 0.85      # every sound is scaled to this peak, leaving the mixer headroom


class Noise:
    """White noise in -1..1 from a linear congruential generator (same numbers everywhere)."""

    def __init__(self, seed):
        self.state = seed

    def __call__(self):
        self.state = (1103515245 * self.state + 12345) % 2147483648
        return self.state / 1073741824.0 - 1.0


def lowpass(samples, cutoff_hz):
    """One-pole low-pass filter."""
    a = math.exp(-2.0 * math.pi * cutoff_hz / RATE)
    out, y = [], 0.0
    for x in samples:
        y = (1.0 - a) * x + a * y
        out.append(y)
    return out


def normalise(samples, peak=PEAK):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def seconds(t):
    return int(round(t * RATE))


def decay(i, time_constant):
    return math.exp(-i / (time_constant * RATE))


def engine_note():
    """A buzzing note rich in harmonics, beating softly at the firing rate."""
    harmonics = [1.0, 0.55, 0.4, 0.3, 0.22, 0.15, 0.1, 0.07]
    out = []
    for i in range(RATE):
        t = i / RATE
        tone = sum(a * math.sin(2 * math.pi * ENGINE_HZ * (k + 1) * t) for k, a in enumerate(harmonics))
        beat = 1.0 + 0.12 * math.sin(2 * math.pi * FIRING_HZ * t)
        out.append(tone * beat)
    return normalise(out)


def wind():
    """Rushing air: low-passed noise with slow gusts, two seconds, its tail faded into its head."""
    noise = Noise(7)
    length, fade = seconds(2.0), seconds(0.25)
    raw = lowpass(lowpass([noise() for _ in range(length + fade)], 900.0), 1400.0)
    gust = [0.75 + 0.15 * math.sin(2 * math.pi * 0.5 * i / RATE) + 0.1 * math.sin(2 * math.pi * 1.5 * i / RATE)
            for i in range(length + fade)]
    body = [r * g for r, g in zip(raw, gust)]
    out = body[:length]
    for i in range(fade):
        w = i / fade
        out[i] = body[i] * w + body[length + i] * (1.0 - w)
    return normalise(out)


def gear_motor():
    """An electric motor winding up, running and locking with a clunk."""
    noise = Noise(11)
    length = seconds(1.6)
    out, phase = [], 0.0
    for i in range(length):
        t = i / RATE
        hz = 180.0 + 90.0 * min(t / 0.4, 1.0)
        phase += 2 * math.pi * hz / RATE
        envelope = min(t / 0.08, 1.0) * min((1.45 - t) / 0.1, 1.0) if t < 1.45 else 0.0
        whine = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase) + 0.15 * noise()
        clunk = 0.0
        if t >= 1.45:
            k = i - seconds(1.45)
            clunk = (math.sin(2 * math.pi * 90 * k / RATE) + 0.6 * noise()) * 2.2 * decay(k, 0.025)
        out.append(0.45 * whine * envelope + clunk)
    return normalise(out)


def touchdown():
    """The thump of the wheels meeting the runway: a falling low tone and a burst of noise."""
    noise = Noise(23)
    length = seconds(0.4)
    dust = lowpass([noise() for _ in range(length)], 600.0)
    out, phase = [], 0.0
    for i in range(length):
        hz = 40.0 + 45.0 * decay(i, 0.05)
        phase += 2 * math.pi * hz / RATE
        out.append((math.sin(phase) + 1.5 * dust[i]) * decay(i, 0.09))
    return normalise(out)


def screech():
    """Tyres skidding as they spin up: a wavering squeal over hiss."""
    noise = Noise(31)
    length = seconds(0.6)
    hiss = lowpass([noise() for _ in range(length)], 3000.0)
    out, phase = [], 0.0
    for i in range(length):
        t = i / RATE
        hz = 1150.0 + 60.0 * math.sin(2 * math.pi * 23 * t) - 250.0 * t
        phase += 2 * math.pi * hz / RATE
        envelope = min(t / 0.02, 1.0) * decay(i, 0.22)
        out.append((math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.5 * hiss[i]) * envelope)
    return normalise(out)


def crash():
    """An impact: a roar of noise, a low rumble and bent metal ringing out."""
    noise = Noise(43)
    length = seconds(1.8)
    roar = lowpass([noise() for _ in range(length)], 2500.0)
    rumble = lowpass(lowpass([noise() for _ in range(length)], 120.0), 120.0)
    partials = [(523.0, 0.5, 0.5), (829.0, 0.35, 0.35), (1271.0, 0.25, 0.25), (1907.0, 0.15, 0.15)]
    out = []
    for i in range(length):
        t = i / RATE
        ring = sum(a * math.sin(2 * math.pi * hz * t) * decay(i, tau) for hz, a, tau in partials)
        out.append(roar[i] * decay(i, 0.3) + 6.0 * rumble[i] * decay(i, 0.6) + ring)
    return normalise(out)


def click():
    """A short, soft tick for the interface's buttons."""
    length = seconds(0.035)
    return normalise([math.sin(2 * math.pi * 1900 * i / RATE) * decay(i, 0.006) for i in range(length)], 0.6)


def chime():
    """Two bell notes, rising: a reward paid."""
    length = seconds(1.1)
    notes = [(0.0, 1318.5), (0.12, 1975.5)]  # E6, then B6
    out = []
    for i in range(length):
        t = i / RATE
        v = 0.0
        for start, hz in notes:
            if t >= start:
                k = i - seconds(start)
                dt = k / RATE
                v += (math.sin(2 * math.pi * hz * dt) + 0.3 * math.sin(2 * math.pi * 2.76 * hz * dt) * decay(k, 0.08)) \
                    * decay(k, 0.35) * min(k / 60.0, 1.0)
        out.append(v)
    return normalise(out, 0.7)


SOUNDS = {
    "engine": engine_note,
    "wind": wind,
    "gear": gear_motor,
    "touchdown": touchdown,
    "screech": screech,
    "crash": crash,
    "click": click,
    "chime": chime,
}


def write_wav(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description="Synthesises the game's sounds as WAV files.")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT,
                        help="the content folder to write into (default: the repository's assets/)")
    out = parser.parse_args().out
    for name, make in SOUNDS.items():
        write_wav(out / "sounds" / (name + ".wav"), make())


if __name__ == "__main__":
    main()
