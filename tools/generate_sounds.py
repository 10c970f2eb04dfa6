#!/usr/bin/env python3
"""Makes the game's sounds: ten short effects and two background tracks, written as
Ogg Vorbis files to assets/sounds/ with a list of them in assets/sounds/sounds.json.

  python3 tools/generate_sounds.py [--out DIR] [--wav DIR]

Everything is synthesised here (mallets, plucked strings, FM pianos and bells, soft
pads, a light kit), so the same run gives the same bytes. The tracks are rendered as
one turn of a loop: notes and reverb that ring past the end come in again at the start,
so a looping track has no step at its seam. `--wav DIR` also keeps the rendered WAV
files for listening and for `sox DIR/x.wav -n spectrogram`.

`tools/measure_sounds.py` checks what this writes (peaks, loudness, lengths, seams).
"""
import argparse
import json
import math
import os

import tt_audio as a
from tt_audio import TAU, note_hz

EFFECT_RATE = 44100
TRACK_RATE = 32000
# Effects land at one loudness; the music sits well under them.
EFFECT_LUFS = -17.0
TRACK_LUFS = -21.0
# Vorbis can overshoot a little on decoding; this leaves room under the -1 dBFS limit.
CEILING_DB = -2.5
EFFECT_QUALITY = 4
TRACK_QUALITY = 2


# ---------------------------------------------------------------- effects


def effect_button(sr):
    # A soft wooden "tock": a quick downward chirp into a short body.
    body = a.sine_tone(sr, 0.09, 680, lambda t: a.ar_env(t, 0.001, 0.022),
                       lambda t: 1 + 0.8 * math.exp(-t / 0.006),
                       partials=((1, 1.0), (2.71, 0.25)))
    return a.fade_edges(body, sr, 0.001, 0.01)


def effect_tap(sr):
    # A marimba bar on C6.
    return a.mallet(sr, note_hz("C6"), seconds=0.28, decay=0.06, bright=0.45)


def effect_wrong(sr):
    # Two dull knocks stepping down: a gentle "no", not a buzzer.
    out = a.silence(0.36, sr)
    rng = a.noise_source(3)
    for start, name in ((0.0, "Eb4"), (0.13, "B3")):
        f = note_hz(name)
        tone = a.sine_tone(sr, 0.22, f, lambda t: a.ar_env(t, 0.003, 0.05),
                           lambda t: 1 - 0.04 * min(1.0, t / 0.1),
                           partials=((1, 1.0), (2, 0.3), (3, 0.12), (5, 0.04)))
        knock = a.Biquad.lowpass(sr, 900).run([a.noise(rng) * a.ar_env(i / sr, 0.0005, 0.004)
                                               for i in range(int(0.02 * sr))])
        a.mix_into(out, a.one_pole_lowpass(tone, sr, 1500), int(start * sr))
        a.mix_into(out, knock, int(start * sr), 0.5)
    return a.fade_edges(out, sr, 0.001, 0.03)


def effect_land(sr):
    # A tile settling in the tray: a round low "thock" with a little click on top.
    rng = a.noise_source(4)
    body = a.sine_tone(sr, 0.16, 190, lambda t: a.ar_env(t, 0.0015, 0.035),
                       lambda t: 1 + 1.0 * math.exp(-t / 0.012),
                       partials=((1, 1.0), (2.4, 0.2)))
    click = a.Biquad.bandpass(sr, 3200, 1.5).run(
        [a.noise(rng) * a.ar_env(i / sr, 0.0003, 0.003) for i in range(int(0.015 * sr))])
    a.mix_into(body, click, 0, 0.6)
    return a.fade_edges(body, sr, 0.001, 0.02)


def effect_triple(sr):
    # Three tiles gone: a bright chime arpeggio up the major triad, with a sparkle above.
    out = a.silence(0.95, sr)
    for i, name in enumerate(("C6", "E6", "G6")):
        bell = a.fm_tone(sr, 0.8, note_hz(name), 2.0, 1.0, 0.12, 0.002, 0.22, release=0.1)
        a.mix_into(out, bell, int(i * 0.065 * sr), 0.6)
    sparkle = a.fm_tone(sr, 0.6, note_hz("C7"), 3.5, 0.6, 0.05, 0.002, 0.12, release=0.1)
    a.mix_into(out, sparkle, int(0.2 * sr), 0.15)
    return a.fade_edges(a.one_pole_lowpass(out, sr, 7000), sr, 0.001, 0.08)


def effect_shuffle(sr):
    # Cards riffled: a dozen small paper flicks over a soft swish that rises in pitch.
    rng = a.noise_source(6)
    n = int(0.55 * sr)
    out = [0.0] * n
    sweep = a.Biquad.bandpass(sr, 900, 1.2)
    for i in range(n):
        t = i / n
        if i % 64 == 0:
            # Moving the band in steps is smooth enough at this rate and far cheaper.
            sweep = _retune(sweep, a.Biquad.bandpass(sr, 900 + 2600 * t, 1.2))
        env = math.sin(math.pi * t) ** 1.5
        out[i] = sweep.tick(a.noise(rng)) * env * 0.35
    flicks = 12
    for k in range(flicks):
        # Faster in the middle, as a riffle goes.
        u = k / (flicks - 1)
        at = 0.04 + 0.44 * (u + 0.12 * math.sin(TAU * u)) / 1.0
        flick = a.Biquad.bandpass(sr, 2400 + 900 * (k % 3), 1.3).run(
            [a.noise(rng) * a.ar_env(i / sr, 0.0004, 0.004) for i in range(int(0.02 * sr))])
        a.mix_into(out, flick, int(at * sr), 0.9)
    return a.fade_edges(a.one_pole_lowpass(out, sr, 5000), sr, 0.004, 0.05)


def _retune(old, new):
    new.x1, new.x2, new.y1, new.y2 = old.x1, old.x2, old.y1, old.y2
    return new


def effect_undo(sr):
    # A soft "bloop" gliding down a fourth: the tile going back where it was.
    f0, f1 = note_hz("G5"), note_hz("D5")

    def glide(t):
        u = min(1.0, t / 0.16)
        return (f0 + (f1 - f0) * (1 - (1 - u) ** 2)) / f0

    tone = a.sine_tone(sr, 0.3, f0, lambda t: a.ar_env(t, 0.006, 0.08), glide,
                       partials=((1, 1.0), (2, 0.18), (3, 0.05)))
    return a.fade_edges(tone, sr, 0.002, 0.04)


def brass(sr, freq, seconds, release=0.25, vibrato=0.0, attack=0.012):
    """A soft brass-like voice: a bright attack that mellows, with optional vibrato."""
    n = int((seconds + release) * sr)
    harmonics = 7
    phases = [0.0] * harmonics
    out = []
    for i in range(n):
        t = i / sr
        vib = 1 + vibrato * math.sin(TAU * 5.2 * t) * min(1.0, max(0.0, t - 0.25) / 0.3)
        bright = 0.35 + 0.65 * math.exp(-t / 0.12)
        s = 0.0
        for h in range(harmonics):
            phases[h] += TAU * freq * (h + 1) * vib / sr
            s += math.sin(phases[h]) * (bright ** h) / (h + 1)
        out.append(s * a.adsr(t, seconds, attack, release, 0.7, 0.15))
    return out


def effect_win(sr):
    # A short fanfare: the triad climbs to the octave and rings as a chord, with bells.
    out = a.silence(2.1, sr)
    step = 0.11
    for i, name in enumerate(("C5", "E5", "G5")):
        a.mix_into(out, brass(sr, note_hz(name), step * 0.9, 0.06), int(i * step * sr), 0.5)
    chord_at = int(3 * step * sr)
    for name in ("C5", "E5", "G5", "C6"):
        a.mix_into(out, brass(sr, note_hz(name), 1.1, 0.5, vibrato=0.004, attack=0.02), chord_at, 0.3)
    for i, name in enumerate(("G6", "C7", "E7")):
        bell = a.fm_tone(sr, 0.9, note_hz(name), 2.0, 1.0, 0.1, 0.002, 0.25, release=0.15)
        a.mix_into(out, bell, chord_at + int((0.05 + 0.09 * i) * sr), 0.12)
    out = a.one_pole_lowpass(out, sr, 5000)
    out = a.reverb(out, sr, wet=0.18)
    return a.fade_edges(out, sr, 0.002, 0.25)


def effect_loss(sr):
    # A soft, slightly comic sigh: four notes sinking by half steps, the last one held.
    out = a.silence(1.9, sr)
    notes = (("G4", 0.0, 0.26), ("F#4", 0.3, 0.26), ("F4", 0.6, 0.26), ("E4", 0.9, 0.6))
    for name, start, length in notes:
        voice = brass(sr, note_hz(name), length, 0.2, vibrato=0.012 if length > 0.5 else 0)
        a.mix_into(out, voice, int(start * sr), 0.45)
    out = a.one_pole_lowpass(out, sr, 1800)
    out = a.reverb(out, sr, wet=0.2)
    return a.fade_edges(out, sr, 0.002, 0.2)


def effect_popup(sr):
    # A dialog opening: an airy upward whoop ending on a small chime.
    rng = a.noise_source(10)
    n = int(0.3 * sr)
    out = [0.0] * n
    ph = 0.0
    air = a.Biquad.bandpass(sr, 2500, 1.5)
    for i in range(n):
        t = i / sr
        f = 480 * 2 ** (min(t, 0.13) / 0.13)
        ph += TAU * f / sr
        env = math.sin(math.pi * min(1.0, t / 0.16)) if t < 0.16 else 0.0
        out[i] = (math.sin(ph) * 0.7 + air.tick(a.noise(rng)) * 0.3) * env
    ding = a.fm_tone(sr, 0.18, note_hz("E6"), 2.0, 0.6, 0.05, 0.002, 0.05, release=0.05)
    a.mix_into(out, ding, int(0.1 * sr), 0.35)
    return a.fade_edges(a.one_pole_lowpass(out, sr, 6000), sr, 0.002, 0.04)


EFFECTS = {
    "button": effect_button,
    "tap": effect_tap,
    "wrong": effect_wrong,
    "land": effect_land,
    "triple": effect_triple,
    "shuffle": effect_shuffle,
    "undo": effect_undo,
    "win": effect_win,
    "loss": effect_loss,
    "popup": effect_popup,
}


# ---------------------------------------------------------------- music


class Track:
    """One turn of a looping track, `bars` of 4/4 at `bpm`."""

    def __init__(self, sr, bpm, bars, seed):
        self.sr = sr
        self.beat = 60.0 / bpm
        self.bars = bars
        self.length = int(round(bars * 4 * self.beat * sr))
        self.buf = [0.0] * self.length
        self.rng = a.noise_source(seed)

    def at(self, bar, beat):
        return int(round((bar * 4 + beat) * self.beat * self.sr))

    def add(self, bar, beat, sound, gain):
        a.mix_into(self.buf, sound, self.at(bar, beat), gain, wrap=True)

    def seconds(self, beats):
        return beats * self.beat


def flute(sr, freq, seconds, rng, release=0.12):
    """Breathy soft lead: a sine with a touch of octave, delayed vibrato and breath."""
    n = int((seconds + release) * sr)
    out = []
    p = 0.0
    breath = a.Biquad.bandpass(sr, freq * 2, 2.0)
    for i in range(n):
        t = i / sr
        vib = 1 + 0.005 * math.sin(TAU * 5.0 * t) * min(1.0, max(0.0, t - 0.15) / 0.25)
        p += TAU * freq * vib / sr
        s = math.sin(p) + 0.12 * math.sin(2 * p) + 0.12 * breath.tick(a.noise(rng))
        out.append(s * a.adsr(t, seconds, 0.05, release, 0.8, 0.2))
    return out


def ep(sr, freq, seconds):
    """Electric piano: FM at ratio 1, its brightness fading as the note rings."""
    return a.fm_tone(sr, seconds + 0.6, freq, 1.0, 1.1, 0.25, 0.003, 0.7, release=0.3)


def bell(sr, freq, seconds=1.6):
    return a.fm_tone(sr, seconds, freq, 2.0, 0.9, 0.2, 0.002, 0.55, release=0.3)


def melody(track, bar0, notes, voice, gain):
    """`notes`: one list per bar of (name or None for a rest, beats)."""
    for b, bar_notes in enumerate(notes):
        beat = 0.0
        for name, beats in bar_notes:
            if name:
                track.add(bar0 + b, beat, voice(note_hz(name), track.seconds(beats)), gain)
            beat += beats


def pad(track, bar, chord, bars, gain):
    for name in chord:
        voice = a.pad_voice(track.sr, note_hz(name), track.seconds(4 * bars) - 0.2, attack=0.5,
                            release=0.6)
        track.add(bar, 0, voice, gain)


def kit(track, bar, kick_beats, snap_beats, shaker_every, gains):
    sr, rng = track.sr, track.rng
    for beat in kick_beats:
        track.add(bar, beat, a.kick(sr), gains[0])
    for beat in snap_beats:
        track.add(bar, beat, a.snap(sr, rng), gains[1])
    if shaker_every:
        beat = 0.0
        while beat < 4:
            accent = 1.0 if (beat % 1) else 0.6
            track.add(bar, beat, a.shaker(sr, rng), gains[2] * accent)
            beat += shaker_every


MEADOW_CHORDS = {
    "F": (("A3", "C4", "F4"), "F2"),
    "Am": (("A3", "C4", "E4"), "A2"),
    "Bb": (("Bb3", "D4", "F4"), "Bb2"),
    "C": (("G3", "C4", "E4"), "C3"),
    "Gm": (("G3", "Bb3", "D4"), "G2"),
    "Dm": (("A3", "D4", "F4"), "D3"),
}
MEADOW_A = ("F", "Am", "Bb", "C", "F", "Am", "Gm", "C")
MEADOW_B = ("Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C")
MEADOW_TUNE_A = [
    [("C5", 1), ("F5", 1), ("A5", 1.5), ("G5", .5)],
    [("E5", 2), ("C5", 1), ("E5", 1)],
    [("D5", 1), ("F5", 1), ("Bb5", 1.5), ("A5", .5)],
    [("G5", 3), (None, 1)],
    [("C5", 1), ("F5", 1), ("A5", 1.5), ("C6", .5)],
    [("C6", 1.5), ("A5", .5), ("E5", 2)],
    [("D5", 1), ("G5", 1), ("Bb5", 1), ("A5", 1)],
    [("G5", 1), ("E5", 1), ("C5", 2)],
]
MEADOW_TUNE_B = [
    [("A5", 2), ("F5", 1), ("D5", 1)],
    [("D5", 1), ("F5", 1), ("Bb5", 2)],
    [("A5", 1.5), ("G5", .5), ("F5", 1), ("C5", 1)],
    [("E5", 2), ("G5", 2)],
    [("F5", 1), ("A5", 1), ("D6", 2)],
    [("D6", 1), ("C6", 1), ("Bb5", 1), ("F5", 1)],
    [("G5", 1.5), ("A5", .5), ("Bb5", 1), ("D6", 1)],
    [("C6", 2), ("E5", 1), ("G5", 1)],
]


def fifth_of(name):
    return note_hz(name) * 1.5


def track_meadow():
    """Bright and easy: F major at 120 beats a minute, 32 bars (64 s)."""
    t = Track(TRACK_RATE, 120, 32, seed=21)
    sr = t.sr
    form = [MEADOW_A, MEADOW_B, MEADOW_A, MEADOW_B]
    for section, chords in enumerate(form):
        for i, name in enumerate(chords):
            bar = section * 8 + i
            voicing, root = MEADOW_CHORDS[name]
            for beat, beats, g in ((0, 1.5, 0.16), (1.5, 1, 0.11), (3, 0.9, 0.12)):
                for n in voicing:
                    t.add(bar, beat, ep(sr, note_hz(n), t.seconds(beats)), g)
            rf = note_hz(root)
            for beat, f, g in ((0, rf, 0.5), (1.5, rf, 0.3), (2, rf * 1.5, 0.38), (3, rf, 0.32)):
                t.add(bar, beat, a.pluck(sr, f, 1.2, t.rng, 0.45, 0.995), g)
            kicks = (0, 2) if bar % 2 == 0 else (0, 2, 2.5)
            kit(t, bar, kicks if bar >= 2 else (), (1, 3), 0.5, (0.32, 0.10, 0.05))
        if section >= 2:
            for i, name in enumerate(chords[::2]):
                pad(t, section * 8 + 2 * i, MEADOW_CHORDS[name][0], 2, 0.05)
    mallet_voice = lambda f, s: a.mallet(sr, f, seconds=s + 0.5, decay=0.28, bright=0.35)
    flute_voice = lambda f, s: flute(sr, f, s * 0.95, t.rng)
    melody(t, 0, MEADOW_TUNE_A, mallet_voice, 0.32)
    melody(t, 8, MEADOW_TUNE_B, mallet_voice, 0.32)
    melody(t, 16, MEADOW_TUNE_A, flute_voice, 0.22)
    melody(t, 24, MEADOW_TUNE_B, flute_voice, 0.22)
    # The same tune an octave up on a quiet bell, in the last section only.
    bell_voice = lambda f, s: bell(sr, f * 2, 1.2)
    melody(t, 24, MEADOW_TUNE_B, bell_voice, 0.06)
    return t


BROOK_CHORDS = [
    (("C4", "E4", "G4", "C5"), "C3"),
    (("B3", "D4", "G4", "B4"), "B2"),
    (("A3", "C4", "E4", "A4"), "A2"),
    (("G3", "B3", "E4", "G4"), "G2"),
    (("A3", "C4", "F4", "A4"), "F2"),
    (("G3", "C4", "E4", "G4"), "E2"),
    (("A3", "D4", "F4", "A4"), "D2"),
    (("G3", "B3", "D4", "G4"), "G2"),
]
BROOK_SPARSE = [
    [("G5", 4)], [], [("E5", 4)], [], [("A5", 4)], [], [("F5", 2), ("D5", 2)], [],
]
BROOK_TUNE = [
    [("E5", 2), ("G5", 1), ("E5", 1)],
    [("D5", 3), ("B4", 1)],
    [("C5", 1.5), ("D5", .5), ("E5", 1), ("A5", 1)],
    [("G5", 3), (None, 1)],
    [("A5", 1), ("G5", 1), ("F5", 1), ("A5", 1)],
    [("G5", 2), ("E5", 1), ("C5", 1)],
    [("D5", 1), ("F5", 1), ("A5", 1), ("G5", 1)],
    [("B4", 2), ("D5", 2)],
]
BROOK_TUNE_2 = [
    [("G5", 1), ("E5", 1), ("C6", 2)],
    [("B5", 1.5), ("A5", .5), ("G5", 2)],
    [("A5", 1), ("E5", 1), ("C5", 1), ("E5", 1)],
    [("B4", 2), ("G5", 2)],
    [("F5", 1), ("A5", 1), ("C6", 1.5), ("A5", .5)],
    [("G5", 2), ("E5", 2)],
    [("F5", 1), ("E5", 1), ("D5", 1), ("A5", 1)],
    [("G5", 3), (None, 1)],
]


def track_brook():
    """Calm and flowing: C major at 90 beats a minute, 24 bars (64 s), piano arpeggios
    over a falling bass."""
    t = Track(TRACK_RATE, 90, 24, seed=42)
    sr = t.sr
    pattern = (0, 2, 1, 2, 3, 2, 1, 2)
    for bar in range(24):
        section = bar // 8
        voicing, root = BROOK_CHORDS[bar % 8]
        for k, idx in enumerate(pattern):
            g = 0.13 if k % 2 == 0 else 0.09
            t.add(bar, k * 0.5, ep(sr, note_hz(voicing[idx]), t.seconds(0.6)), g)
        rf = note_hz(root)
        t.add(bar, 0, a.pluck(sr, rf, 2.2, t.rng, 0.35, 0.997), 0.5)
        t.add(bar, 2, a.pluck(sr, rf, 2.0, t.rng, 0.3, 0.997), 0.32)
        if section >= 1:
            kit(t, bar, (0, 2.5), (), 0.5, (0.26, 0.0, 0.04))
        else:
            kit(t, bar, (), (), 1.0, (0.0, 0.0, 0.035))
        if bar % 2 == 0:
            pad(t, bar, voicing[:3], 2, 0.035 if section == 0 else 0.05)
    mallet_voice = lambda f, s: a.mallet(sr, f, seconds=s + 0.5, decay=0.3, bright=0.3)
    flute_voice = lambda f, s: flute(sr, f, s * 0.95, t.rng)
    bell_voice = lambda f, s: bell(sr, f, 2.4)
    melody(t, 0, BROOK_SPARSE, bell_voice, 0.16)
    melody(t, 8, BROOK_TUNE, mallet_voice, 0.3)
    melody(t, 16, BROOK_TUNE_2, flute_voice, 0.2)
    return t


TRACKS = {
    "track_meadow": track_meadow,
    "track_brook": track_brook,
}


# ---------------------------------------------------------------- main


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    parser.add_argument("--wav", help="also keep the rendered WAV files here")
    parser.add_argument("--only", help="render only this sound (for listening)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.wav:
        os.makedirs(args.wav, exist_ok=True)
    manifest = {"effects": {}, "tracks": []}

    def write(name, buf, sr, quality):
        path = os.path.join(args.out, name + ".ogg")
        a.encode_ogg(buf, sr, path, quality)
        if args.wav:
            a.write_wav(os.path.join(args.wav, name + ".wav"), buf, sr)
        return {"file": name + ".ogg", "seconds": round(len(buf) / sr, 4)}

    for name, make in EFFECTS.items():
        if args.only and args.only != name:
            continue
        buf = a.normalise(make(EFFECT_RATE), EFFECT_RATE, EFFECT_LUFS, CEILING_DB)
        manifest["effects"][name] = write(name, buf, EFFECT_RATE, EFFECT_QUALITY)
        print("%-14s %5.2f s" % (name, len(buf) / EFFECT_RATE))
    for name, make in TRACKS.items():
        if args.only and args.only != name:
            continue
        t = make()
        buf = a.reverb(t.buf, t.sr, wet=0.22, looped=True)
        buf = a.normalise(buf, t.sr, TRACK_LUFS, CEILING_DB)
        manifest["tracks"].append(write(name, buf, t.sr, TRACK_QUALITY))
        print("%-14s %5.2f s" % (name, len(buf) / t.sr))
    if not args.only:
        with open(os.path.join(args.out, "sounds.json"), "w") as f:
            json.dump(manifest, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
