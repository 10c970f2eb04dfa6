"""Small audio toolkit for the sound generator and the sound measurement, on the
standard library: filters, envelopes, a few instruments, WAV writing, sox for the
OGG files, and the loudness measure of ITU-R BS.1770 (K-weighting and gating).

Buffers are lists of floats at full scale 1.0. Everything is deterministic: noise
comes from seeded generators, never from the clock.
"""

import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

TAU = 2 * math.pi


def note_hz(name):
    """'A4' -> 440.0, 'Bb3', 'F#5'. Equal temperament."""
    letters = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = letters[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def from_db(d):
    return 10 ** (d / 20)


# ---------------------------------------------------------------- filters


class Biquad:
    """Direct form I biquad with the audio-cookbook designs."""

    def __init__(self, b, a):
        self.b0, self.b1, self.b2 = (v / a[0] for v in b)
        self.a1, self.a2 = a[1] / a[0], a[2] / a[0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    @staticmethod
    def lowpass(sr, f, q=0.707):
        w = TAU * f / sr
        al = math.sin(w) / (2 * q)
        c = math.cos(w)
        return Biquad(((1 - c) / 2, 1 - c, (1 - c) / 2), (1 + al, -2 * c, 1 - al))

    @staticmethod
    def highpass(sr, f, q=0.707):
        w = TAU * f / sr
        al = math.sin(w) / (2 * q)
        c = math.cos(w)
        return Biquad(((1 + c) / 2, -(1 + c), (1 + c) / 2), (1 + al, -2 * c, 1 - al))

    @staticmethod
    def bandpass(sr, f, q=1.0):
        w = TAU * f / sr
        al = math.sin(w) / (2 * q)
        c = math.cos(w)
        return Biquad((al, 0, -al), (1 + al, -2 * c, 1 - al))

    def tick(self, x):
        y = (self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 -
             self.a2 * self.y2)
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y

    def run(self, xs):
        return [self.tick(x) for x in xs]


def one_pole_lowpass(xs, sr, f):
    k = 1 - math.exp(-TAU * f / sr)
    y = 0.0
    out = []
    for x in xs:
        y += k * (x - y)
        out.append(y)
    return out


# ---------------------------------------------------------------- envelopes


def ar_env(t, attack, decay):
    """A short linear attack, then an exponential decay with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def adsr(t, length, attack, release, sustain=1.0, decay=0.0):
    """Held for `length` seconds, then released; all linear but the decay."""
    if t < attack:
        g = t / attack
    elif decay > 0:
        g = sustain + (1 - sustain) * math.exp(-(t - attack) / decay)
    else:
        g = sustain
    if t > length:
        g *= max(0.0, 1 - (t - length) / release)
    return g


def fade_edges(buf, sr, fade_in=0.002, fade_out=0.02):
    """Ramps the ends so a clip starts and stops without a click."""
    n_in = int(fade_in * sr)
    n_out = max(1, int(fade_out * sr))
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[-1 - i] *= i / n_out
    return buf


# ---------------------------------------------------------------- mixing


def silence(seconds, sr):
    return [0.0] * int(round(seconds * sr))


def mix_into(dst, src, start, gain=1.0, wrap=False):
    """Adds `src` into `dst` from sample `start`; with `wrap`, what runs past the end comes
    in again at the beginning, which keeps a looping track free of a step at its seam."""
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def scale(buf, gain):
    return [v * gain for v in buf]


def peak(buf):
    return max((abs(v) for v in buf), default=0.0)


def soft_limit(buf, ceiling):
    """Leaves everything below 70% of the ceiling alone and rounds off the rest."""
    knee = 0.7 * ceiling
    span = ceiling - knee
    out = []
    for v in buf:
        a = abs(v)
        if a > knee:
            a = knee + span * math.tanh((a - knee) / span)
            v = math.copysign(a, v)
        out.append(v)
    return out


# ---------------------------------------------------------------- reverb


class _Comb:
    def __init__(self, length, feedback, damp):
        self.buf = [0.0] * length
        self.i = 0
        self.fb = feedback
        self.damp = damp
        self.store = 0.0

    def tick(self, x):
        y = self.buf[self.i]
        self.store = y * (1 - self.damp) + self.store * self.damp
        self.buf[self.i] = x + self.store * self.fb
        self.i = (self.i + 1) % len(self.buf)
        return y


class _Allpass:
    def __init__(self, length, feedback=0.5):
        self.buf = [0.0] * length
        self.i = 0
        self.fb = feedback

    def tick(self, x):
        b = self.buf[self.i]
        y = -x + b
        self.buf[self.i] = x + b * self.fb
        self.i = (self.i + 1) % len(self.buf)
        return y


def reverb(buf, sr, wet=0.2, room=0.82, damp=0.35, looped=False):
    """A small Schroeder-Moorer room. With `looped` the buffer is treated as one turn of
    a loop: it runs twice and the second turn is kept, so the tail of the end rings on
    into the beginning exactly as it will when the track loops."""
    k = sr / 44100
    combs = [_Comb(int(n * k), room, damp) for n in (1557, 1617, 1491, 1422)]
    alls = [_Allpass(int(n * k)) for n in (556, 441)]
    laps = 2 if looped else 1
    out = []
    for lap in range(laps):
        keep = lap == laps - 1
        for x in buf:
            s = 0.0
            for c in combs:
                s += c.tick(x)
            s *= 0.25
            for a in alls:
                s = a.tick(s)
            if keep:
                out.append(x * (1 - wet) + s * wet)
    return out


# ---------------------------------------------------------------- instruments


def noise(rng):
    return rng.uniform(-1.0, 1.0)


def sine_tone(sr, seconds, freq, amp_env, freq_env=None, partials=((1, 1.0),)):
    """Additive tone: `partials` are (ratio, gain); `amp_env(t)` and `freq_env(t)` (a factor)
    shape it."""
    n = int(seconds * sr)
    phases = [0.0] * len(partials)
    out = []
    for i in range(n):
        t = i / sr
        f = freq * (freq_env(t) if freq_env else 1.0)
        s = 0.0
        for k, (ratio, gain) in enumerate(partials):
            phases[k] += TAU * f * ratio / sr
            s += gain * math.sin(phases[k])
        out.append(s * amp_env(t))
    return fade_edges(out, sr, 0.0, 0.005)


def fm_tone(sr, seconds, freq, ratio, index, index_decay, amp_attack, amp_decay, release=0.03):
    """Two-operator FM: electric piano at ratio 1, bells at non-integer ratios."""
    n = int(seconds * sr)
    out = []
    pc = pm = 0.0
    dc = TAU * freq / sr
    dm = TAU * freq * ratio / sr
    rel_start = seconds - release
    for i in range(n):
        t = i / sr
        pm += dm
        pc += dc
        idx = index * math.exp(-t / index_decay)
        a = ar_env(t, amp_attack, amp_decay)
        if t > rel_start:
            a *= max(0.0, (seconds - t) / release)
        out.append(a * math.sin(pc + idx * math.sin(pm)))
    return out


def mallet(sr, freq, seconds=0.6, decay=0.2, bright=0.3):
    """A marimba-like bar: its upper partials die faster than the body, as struck wood does."""
    n = int(seconds * sr)
    out = []
    p1 = p2 = p3 = 0.0
    for i in range(n):
        t = i / sr
        p1 += TAU * freq / sr
        p2 += TAU * freq * 3.98 / sr
        p3 += TAU * freq * 9.9 / sr
        a = ar_env(t, 0.0015, decay)
        s = (math.sin(p1) + bright * math.exp(-t / 0.03) * math.sin(p2) +
             0.06 * math.exp(-t / 0.01) * math.sin(p3))
        out.append(a * s)
    return fade_edges(out, sr, 0.0015, 0.01)


def pluck(sr, freq, seconds, rng, brightness=0.5, damping=0.996):
    """Karplus-Strong string: a burst of filtered noise circulating in a delay line."""
    period = max(2, int(round(sr / freq)))
    line = [noise(rng) for _ in range(period)]
    # Soften the burst so the attack is round rather than a buzz.
    cutoff = 400 + 5000 * brightness
    line = one_pole_lowpass(one_pole_lowpass(line, sr, cutoff), sr, cutoff)
    peak_in = max(abs(v) for v in line) or 1.0
    line = [v / peak_in for v in line]
    out = []
    n = int(seconds * sr)
    idx = 0
    prev = 0.0
    for _ in range(n):
        cur = line[idx]
        nxt = damping * 0.5 * (cur + prev)
        prev = cur
        line[idx] = nxt
        idx = (idx + 1) % period
        out.append(cur)
    return fade_edges(out, sr, 0.002, 0.05)


def _band_limited_saw_table(size=2048, harmonics=12):
    table = []
    for i in range(size):
        ph = TAU * i / size
        s = 0.0
        for h in range(1, harmonics + 1):
            s += math.sin(h * ph) / h * (0.5 + 0.5 * math.cos(math.pi * h / (harmonics + 1)))
        table.append(s * 0.55)
    return table


_SAW = _band_limited_saw_table()


def pad_voice(sr, freq, seconds, attack=0.6, release=0.8, detune=0.004):
    """Three slightly detuned soft saws, warm after a low-pass: a string pad."""
    n = int((seconds + release) * sr)
    size = len(_SAW)
    phases = [0.0, 0.33, 0.66]
    steps = [freq * (1 + d) * size / sr for d in (-detune, 0.0, detune)]
    out = []
    for i in range(n):
        t = i / sr
        s = 0.0
        for k in range(3):
            phases[k] = (phases[k] + steps[k]) % size
            s += _SAW[int(phases[k])]
        out.append(s / 3 * adsr(t, seconds, attack, release))
    return one_pole_lowpass(out, sr, 1400)


def kick(sr, seconds=0.3):
    def freq_env(t):
        return 1 + 1.6 * math.exp(-t / 0.03)
    return sine_tone(sr, seconds, 52, lambda t: ar_env(t, 0.002, 0.11), freq_env)


def shaker(sr, rng, seconds=0.06, f=7000):
    n = int(seconds * sr)
    bp = Biquad.bandpass(sr, f, 1.2)
    out = []
    for i in range(n):
        t = i / sr
        out.append(bp.tick(noise(rng)) * ar_env(t, 0.004, 0.018))
    return out


def snap(sr, rng, seconds=0.16):
    """A soft finger-snap for the back beat: a band of noise and a short knock."""
    n = int(seconds * sr)
    bp = Biquad.bandpass(sr, 1800, 0.9)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / sr
        ph += TAU * 210 / sr
        out.append(bp.tick(noise(rng)) * ar_env(t, 0.001, 0.035) * 1.6 +
                   0.3 * math.sin(ph) * ar_env(t, 0.001, 0.02))
    return out


# ---------------------------------------------------------------- files


def write_wav(path, buf, sr):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        frames = bytearray()
        for v in buf:
            frames += struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
        w.writeframes(bytes(frames))


def require_sox():
    if not shutil.which("sox"):
        raise SystemExit("sox is needed (scripts/setup installs it)")


def encode_ogg(buf, sr, path, quality):
    """Writes `buf` as an Ogg Vorbis file through sox, in its repeatable mode so the
    same samples always give the same bytes."""
    require_sox()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, buf, sr)
        subprocess.run(["sox", "-R", "-V1", wav, "-C", str(quality), path], check=True)


def decode(path):
    """(samples as floats, sample rate) of any file sox reads, mixed down to mono."""
    require_sox()
    rate = int(subprocess.run(["sox", "--i", "-r", path], check=True, capture_output=True,
                              text=True).stdout.strip())
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32",
                          "-L", "-c", "1", "-"], check=True, capture_output=True).stdout
    count = len(raw) // 4
    return list(struct.unpack("<%df" % count, raw[:count * 4])), rate


# ---------------------------------------------------------------- loudness


def _k_weighting(sr):
    # The two stages of BS.1770 (a high shelf for the head, a high-pass), designed for
    # any sample rate from their analogue prototypes.
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / sr)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = Biquad(((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                    (vh - vb * k / q + k * k) / a0),
                   (1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0))
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / sr)
    d = 1 + k / q + k * k
    high = Biquad((1, -2, 1), (1, 2 * (k * k - 1) / d, (1 - k / q + k * k) / d))
    return shelf, high


def loudness(buf, sr):
    """Integrated loudness in LUFS (mono), gated as BS.1770 says: 400 ms blocks with 75%
    overlap, an absolute gate at -70 LUFS and a relative one 10 LU under the first result.
    A clip shorter than one block is measured as a single block of its own length."""
    shelf, high = _k_weighting(sr)
    y = [high.tick(shelf.tick(v)) for v in buf]
    sq = [v * v for v in y]
    block = int(0.4 * sr)
    if len(sq) <= block:
        ms = sum(sq) / max(1, len(sq))
        return -0.691 + 10 * math.log10(ms) if ms > 0 else -math.inf
    step = block // 4
    prefix = [0.0]
    for v in sq:
        prefix.append(prefix[-1] + v)
    blocks = [(prefix[i + block] - prefix[i]) / block
              for i in range(0, len(sq) - block + 1, step)]

    def lufs(ms):
        return -0.691 + 10 * math.log10(ms) if ms > 0 else -math.inf

    gated = [b for b in blocks if lufs(b) > -70]
    if not gated:
        return -math.inf
    relative = lufs(sum(gated) / len(gated)) - 10
    gated = [b for b in gated if lufs(b) > relative]
    return lufs(sum(gated) / len(gated))


def normalise(buf, sr, target_lufs, ceiling_db):
    """Scales to the target loudness, then rounds off any peak above the ceiling."""
    gain = from_db(target_lufs - loudness(buf, sr))
    out = scale(buf, gain)
    ceiling = from_db(ceiling_db)
    if peak(out) > ceiling * 0.7:
        out = soft_limit(out, ceiling)
        # Limiting took a little loudness away; give it back once, then limit again.
        out = soft_limit(scale(out, from_db(target_lufs - loudness(out, sr))), ceiling)
    return out


def noise_source(seed):
    return random.Random(seed)
