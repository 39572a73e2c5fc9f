#!/usr/bin/env python3
"""Writes the game's synthetic sounds into content/Resources/Sounds/.

Effects (mono 22.05 kHz 16-bit WAV) go to Sounds/Effects/, the music loop to Sounds/Musics/Theme.ogg
(Ogg Vorbis through the system's libsndfile; a WAV when that library cannot write Vorbis). Every
sound is made here from tones and noise with fixed seeds: the WAV files come out the same byte for
byte on every run. Every note has an attack and a release, so nothing clicks.

Usage: tools/make_effect_sounds.py [content dir]
"""
import ctypes
import ctypes.util
import math
import random
import struct
import sys
from pathlib import Path

from content_out import output_folder

RATE = 22050
TAU = 2 * math.pi


def clamp16(s):
    return max(-32768, min(32767, int(round(s * 32767))))


def wav_bytes(samples):
    """A mono 16-bit PCM WAV file of `samples` (floats, full scale 1)."""
    data = b"".join(struct.pack("<h", clamp16(s)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(data)) + data


def write_wav(path, samples):
    path.write_bytes(wav_bytes(samples))


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


SF_FORMAT_OGG, SF_FORMAT_VORBIS, SFM_WRITE = 0x200000, 0x0060, 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300


def write_ogg(path, samples, quality=0.35):
    """Ogg Vorbis through libsndfile; False when the library is missing or cannot encode Vorbis."""
    name = ctypes.util.find_library("sndfile")
    if not name:
        return False
    lib = ctypes.CDLL(name)
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_write_short.restype = ctypes.c_int64
    lib.sf_write_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_int64]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    info = SfInfo(0, RATE, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
    handle = lib.sf_open(str(path).encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        return False
    q = ctypes.c_double(quality)
    lib.sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    pcm = (ctypes.c_short * len(samples))(*[clamp16(s) for s in samples])
    written = lib.sf_write_short(handle, pcm, len(samples))
    lib.sf_close(handle)
    if written != len(samples):
        return False
    path.write_bytes(with_stream_serial(path.read_bytes(), OGG_SERIAL))
    return True


# libsndfile draws the Ogg stream's serial number at random; the same music must be the same
# bytes on every run, so that the committed file shows whether the tool changed it.
OGG_SERIAL = 0x53545244


def _crc_table():
    table = []
    for i in range(256):
        crc = i << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
        table.append(crc & 0xFFFFFFFF)
    return table


OGG_CRC_TABLE = _crc_table()


def ogg_crc(data):
    """The CRC of an Ogg page: polynomial 0x04C11DB7, not reflected, starting at 0."""
    crc = 0
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC_TABLE[(crc >> 24) ^ byte]
    return crc


def with_stream_serial(data, serial):
    """The Ogg file `data` with every page's stream serial set to `serial`, each CRC made anew."""
    out, at = bytearray(), 0
    while at < len(data):
        if data[at:at + 4] != b"OggS" or at + 27 > len(data):
            raise ValueError("not an Ogg page at byte %d" % at)
        segments = data[at + 26]
        body = sum(data[at + 27:at + 27 + segments])
        page = bytearray(data[at:at + 27 + segments + body])
        page[14:18] = struct.pack("<I", serial)
        page[22:26] = b"\0\0\0\0"
        page[22:26] = struct.pack("<I", ogg_crc(page))
        out += page
        at += len(page)
    return bytes(out)


# ---- building blocks ----

def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """"C5", "G3", "Eb4" to a frequency."""
    step = NOTES[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        step -= 1
        rest = rest[1:]
    elif rest.startswith("#"):
        step += 1
        rest = rest[1:]
    return note_hz(step + 12 * (int(rest) - 4))


def envelope(t, length, attack=0.005, release=0.05, decay=0.0):
    """Attack ramp, optional exponential decay, release ramp to zero at `length`."""
    if t < 0 or t >= length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    d = math.exp(-t * decay) if decay > 0 else 1.0
    return a * r * d


def tone(freq, length, volume=0.5, attack=0.005, release=0.05, decay=0.0, harmonics=(1.0,), glide=0.0):
    """A note of `length` seconds; `glide` bends the pitch by that many semitones over the note."""
    out, phase = [], 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        f = freq * 2 ** (glide * t / length / 12)
        phase += TAU * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics))
        out.append(volume * envelope(t, length, attack, release, decay) * s)
    return out


def mix(length, parts):
    """Adds (start seconds, samples) parts into one clip of `length` seconds."""
    out = [0.0] * int(RATE * length)
    for start, samples in parts:
        offset = int(RATE * start)
        for i, s in enumerate(samples):
            if offset + i < len(out):
                out[offset + i] += s
    return out


def fade_ends(samples, fade_in=0.002, fade_out=0.02):
    """Ramps the first and last moments so a clip starts and stops at silence."""
    n = min(len(samples), int(RATE * fade_in))
    for i in range(n):
        samples[i] *= i / n
    n = min(len(samples), int(RATE * fade_out))
    for i in range(n):
        samples[len(samples) - 1 - i] *= i / n
    return samples


def normalise(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# ---- effects ----

def wall_break():
    """A crumbling crack: a low thump under a burst of low-passed noise that dies away."""
    rng = random.Random(7)
    out, smooth = [], 0.0
    for i in range(int(RATE * 0.4)):
        t = i / RATE
        smooth += 0.35 * (rng.uniform(-1, 1) - smooth)  # one-pole low pass
        crackle = smooth * math.exp(-t * 9) * (1.0 if rng.random() > 0.02 else 2.0)
        thump = math.sin(2 * math.pi * (70 - 40 * t) * t) * math.exp(-t * 14)
        out.append(0.55 * crackle + 0.5 * thump)
    return out


def paint():
    """A soft, round drop of colour: a short upward-bending pluck with a quiet fifth above it."""
    body = tone(hz("E5"), 0.16, 0.6, attack=0.004, release=0.04, decay=18, harmonics=(1.0, 0.25), glide=4)
    shine = tone(hz("B5"), 0.12, 0.18, attack=0.004, release=0.04, decay=24)
    return normalise(mix(0.18, [(0, body), (0.01, shine)]), 0.6)


def burst():
    """The strand bursting: a rising airy whoosh that opens into a sparkling major chord."""
    rng = random.Random(11)
    whoosh, low, band = [], 0.0, 0.0
    length = 0.7
    for i in range(int(RATE * length)):
        t = i / RATE
        cut = 0.05 + 0.5 * (t / length)  # the noise brightens as it rises
        n = rng.uniform(-1, 1)
        low += cut * (n - low)
        band += 0.5 * (low - band)
        whoosh.append(0.5 * (low - band) * envelope(t, length, attack=0.45, release=0.2))
    chord = []
    for k, name in enumerate(("C5", "E5", "G5", "C6", "E6")):
        chord.append((0.6 + 0.04 * k, tone(hz(name), 1.0, 0.22, attack=0.006, release=0.3, decay=3.5,
                                           harmonics=(1.0, 0.3, 0.1))))
    thump = tone(hz("C3"), 0.35, 0.5, attack=0.004, release=0.1, decay=9, glide=-5)
    return normalise(mix(1.75, [(0, whoosh), (0.6, thump)] + chord), 0.8)


def hoop():
    """Passing a hoop: two quick bright bell notes, a rising fourth."""
    bell = (1.0, 0.0, 0.35, 0.0, 0.12)
    a = tone(hz("G5"), 0.35, 0.4, attack=0.003, release=0.12, decay=9, harmonics=bell)
    b = tone(hz("C6"), 0.5, 0.45, attack=0.003, release=0.2, decay=7, harmonics=bell)
    return normalise(mix(0.65, [(0, a), (0.08, b)]), 0.7)


def death():
    """The dinosaur falls: a sagging, falling tone over a dull thud."""
    sag = tone(hz("A4"), 0.7, 0.45, attack=0.01, release=0.2, decay=2.5, harmonics=(1.0, 0.45, 0.2, 0.1), glide=-12)
    thud = tone(hz("A2"), 0.4, 0.6, attack=0.004, release=0.15, decay=8, glide=-7)
    return normalise(mix(0.9, [(0, sag), (0.45, thud)]), 0.75)


def win():
    """The level is won: a quick rising arpeggio landing on a held major chord."""
    parts = []
    warm = (1.0, 0.4, 0.15, 0.05)
    for k, name in enumerate(("C5", "E5", "G5")):
        parts.append((0.11 * k, tone(hz(name), 0.25, 0.35, attack=0.006, release=0.08, decay=4, harmonics=warm)))
    for name in ("C5", "E5", "G5", "C6"):
        parts.append((0.33, tone(hz(name), 1.1, 0.22, attack=0.01, release=0.5, decay=1.5, harmonics=warm)))
    parts.append((0.33, tone(hz("C3"), 1.0, 0.35, attack=0.01, release=0.5, decay=2)))
    return normalise(mix(1.5, parts), 0.8)


def lose():
    """The level is lost: three slow falling notes into a minor chord, soft and short of sad."""
    parts = []
    soft = (1.0, 0.3, 0.08)
    for k, name in enumerate(("G4", "Eb4", "D4")):
        parts.append((0.22 * k, tone(hz(name), 0.3, 0.35, attack=0.01, release=0.12, decay=3, harmonics=soft)))
    for name in ("C4", "Eb4", "G4"):
        parts.append((0.66, tone(hz(name), 0.9, 0.22, attack=0.02, release=0.45, decay=2, harmonics=soft)))
    parts.append((0.66, tone(hz("C2"), 0.9, 0.35, attack=0.02, release=0.45, decay=2)))
    return normalise(mix(1.6, parts), 0.7)


def click():
    """An interface button: a tiny wooden tick."""
    tick = tone(hz("A5"), 0.05, 0.5, attack=0.001, release=0.02, decay=60, harmonics=(1.0, 0.5))
    knock = tone(hz("E4"), 0.06, 0.4, attack=0.001, release=0.03, decay=45)
    return normalise(mix(0.07, [(0, tick), (0, knock)]), 0.5)


def boost():
    """A hoop's kick: a round pop that bends sharply upwards, over a short rising breath of air."""
    rng = random.Random(13)
    rush, low = [], 0.0
    length = 0.22
    for i in range(int(RATE * length)):
        t = i / RATE
        low += (0.1 + 1.6 * t) * (rng.uniform(-1, 1) - low)  # brighter as it rises
        rush.append(0.35 * low * envelope(t, length, attack=0.06, release=0.1))
    pop = tone(hz("C5"), 0.14, 0.6, attack=0.002, release=0.05, decay=14, harmonics=(1.0, 0.3), glide=14)
    return normalise(mix(0.26, [(0, pop), (0.02, rush)]), 0.7)


# ---- music ----

BPM = 112
BEAT = 60 / BPM
BARS = 12  # three rounds of a four-chord progression, about 26 seconds
# C major: C, A minor, F, G; the bass plays each root with its fifth.
CHORDS = [("C3", "G3", ("C4", "E4", "G4")), ("A2", "E3", ("A3", "C4", "E4")),
          ("F2", "C3", ("F3", "A3", "C4")), ("G2", "D3", ("G3", "B3", "D4"))]
# (beat within the four-bar phrase, note, beats held): a light tune over the chords.
MELODY = [
    (0, "E5", 1), (1, "G5", 1), (2, "A5", 0.5), (2.5, "G5", 0.5), (3, "E5", 1),
    (4, "C5", 1), (5, "E5", 1), (6, "D5", 2),
    (8, "C5", 1), (9, "D5", 0.5), (9.5, "E5", 0.5), (10, "F5", 1), (11, "A5", 1),
    (12, "G5", 1.5), (13.5, "E5", 0.5), (14, "D5", 1), (15, "G4", 1),
]
# The last round answers the tune differently so the loop does not feel like one phrase.
MELODY_LAST = MELODY[:12] + [(12, "G5", 1), (13, "F5", 0.5), (13.5, "D5", 0.5), (14, "C5", 2)]


def add_wrapped(out, start, samples):
    """Adds into a looping buffer: what runs past the end comes in again at the start."""
    offset = int(round(RATE * start))
    n = len(out)
    for i, s in enumerate(samples):
        out[(offset + i) % n] += s


def music_loop():
    length = BARS * 4 * BEAT
    out = [0.0] * int(round(RATE * length))
    rng = random.Random(3)
    for bar in range(BARS):
        root, fifth, triad = CHORDS[bar % 4]
        t0 = bar * 4 * BEAT
        # Bass: root, root, fifth, root on the beats, plucked.
        for beat, name in enumerate((root, root, fifth, root)):
            add_wrapped(out, t0 + beat * BEAT,
                        tone(hz(name), BEAT * 0.9, 0.32, attack=0.008, release=0.08, decay=2.5,
                             harmonics=(1.0, 0.5, 0.2)))
        # Pad: the chord held softly across the bar, swelling in and out.
        for name in triad:
            add_wrapped(out, t0, tone(hz(name), 4 * BEAT, 0.055, attack=0.4, release=0.6, harmonics=(1.0, 0.2)))
        # Off-beat chord stabs, very light.
        for beat in range(4):
            for name in triad:
                add_wrapped(out, t0 + (beat + 0.5) * BEAT,
                            tone(hz(name) * 2, 0.12, 0.025, attack=0.004, release=0.05, decay=12))
        # Soft kick on 1 and 3, a brushed hat on every off-beat.
        for beat in (0, 2):
            add_wrapped(out, t0 + beat * BEAT, tone(90, 0.18, 0.45, attack=0.002, release=0.06, decay=18, glide=-14))
        for beat in range(4):
            hat, smooth = [], 0.0
            for i in range(int(RATE * 0.05)):
                n = rng.uniform(-1, 1)
                smooth += 0.6 * (n - smooth)
                hat.append(0.06 * (n - smooth) * envelope(i / RATE, 0.05, attack=0.001, release=0.02, decay=60))
            add_wrapped(out, t0 + (beat + 0.5) * BEAT, hat)
    for round_index in range(BARS // 4):
        tune = MELODY_LAST if round_index == BARS // 4 - 1 else MELODY
        t0 = round_index * 16 * BEAT
        for beat, name, held in tune:
            add_wrapped(out, t0 + beat * BEAT,
                        tone(hz(name), held * BEAT * 0.95, 0.2, attack=0.01, release=0.08, decay=1.2,
                             harmonics=(1.0, 0.0, 0.3, 0.0, 0.1)))
    return normalise(out, 0.7)


# Clip names as the game plays them.
EFFECTS = {"WallBreak": wall_break, "Paint": paint, "Burst": burst, "Hoop": hoop, "Death": death,
           "Win": win, "Lose": lose, "Click": click, "Boost": boost}


def effect(name):
    """The finished samples of one effect, as written."""
    return fade_ends(EFFECTS[name]())


def main():
    root = Path(output_folder())
    effects = root / "Resources" / "Sounds" / "Effects"
    effects.mkdir(parents=True, exist_ok=True)
    for name in EFFECTS:
        write_wav(effects / f"{name}.wav", effect(name))
    musics = root / "Resources" / "Sounds" / "Musics"
    musics.mkdir(parents=True, exist_ok=True)
    loop = music_loop()
    if write_ogg(musics / "Theme.ogg", loop):
        (musics / "Theme.wav").unlink(missing_ok=True)
    else:
        (musics / "Theme.ogg").unlink(missing_ok=True)
        write_wav(musics / "Theme.wav", loop)


if __name__ == "__main__":
    main()
