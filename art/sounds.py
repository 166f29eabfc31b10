"""Recipes of every sound, synthesised with sox: short, soft and round (sine and plucked
tones, filtered noise, gentle fades), never a hard edge. Music loops are built note by
note from the tunes below. `render(name, wav, work)` writes one sound as a WAV file.
"""

import os
import subprocess

RATE = 22050

NOTE_INDEX = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(note):
    """'A4' -> 440 Hz; sharps as 'F#4'."""
    name, octave = note[:-1], int(note[-1])
    semis = NOTE_INDEX[name[0]] + (1 if name.endswith("#") else 0) + (octave - 4) * 12
    return 440.0 * 2 ** (semis / 12)


class Sox:
    def __init__(self, work):
        self.work = work
        self.count = 0

    def _file(self):
        self.count += 1
        return os.path.join(self.work, f"part{self.count:04d}.wav")

    def run(self, *args):
        subprocess.run(["sox", "-R", "-V1", *args], check=True)

    def synth(self, seconds, *waveform, effects=()):
        out = self._file()
        self.run("-n", "-r", str(RATE), "-c", "1", "-b", "16", out, "synth", f"{seconds:.4f}", *waveform, *effects)
        return out

    def tone(self, note_or_hz, seconds, wave="sine", gain=-6.0, attack=0.01, release=None, to=None):
        f = freq(note_or_hz) if isinstance(note_or_hz, str) else note_or_hz
        sweep = f"{f:.2f}" if to is None else f"{f:.2f}:{(freq(to) if isinstance(to, str) else to):.2f}"
        release = seconds * 0.6 if release is None else release
        return self.synth(seconds, wave, sweep, effects=("fade", "q", f"{attack:.3f}", f"{seconds:.4f}", f"{release:.4f}",
                                                        "gain", f"{gain:.1f}"))

    def noise(self, seconds, colour="pinknoise", band=(2000, 1500), gain=-14.0, attack=0.02, release=None, extra=()):
        release = seconds * 0.5 if release is None else release
        return self.synth(seconds, colour, effects=("band", str(band[0]), str(band[1]), *extra, "fade", "q",
                                                    f"{attack:.3f}", f"{seconds:.4f}", f"{release:.4f}",
                                                    "gain", f"{gain:.1f}"))

    def silence(self, seconds):
        return self.synth(seconds, "sine", "0", effects=("gain", "-120"))

    def seq(self, parts, effects=()):
        out = self._file()
        self.run(*parts, out, *effects)
        return out

    def mix(self, parts, effects=()):
        if len(parts) == 1:
            return self.seq(parts, effects)
        out = self._file()
        self.run("-m", *parts, out, *effects)
        return out

    def levels(self, part):
        """(RMS of the whole sound, RMS of its loudest 50 ms, peak), each in dB of full scale."""
        stats = subprocess.run(["sox", "-R", "-V1", part, "-n", "stats"], check=True, capture_output=True,
                               text=True).stderr
        value = {line[:14].strip(): line[14:].split()[0] for line in stats.splitlines() if len(line) > 14}
        return float(value["RMS lev dB"]), float(value["RMS Pk dB"]), float(value["Pk lev dB"])

    def finish(self, part, wav, level):
        """Sets the sound to its level: as loud as its kind asks, but never above its kind's peak."""
        whole, loudest, peak = self.levels(part)
        gain = min(level.loudness - (whole if level.by_whole else loudest), level.peak - peak)
        self.run(part, "-r", str(RATE), "-c", "1", "-b", "16", wav, "gain", f"{gain:.2f}")


def _arpeggio(s, notes, step, wave="sine", gain=-6.0, tail=0.25):
    parts = [s.tone(n, step + tail, wave, gain, release=step + tail - 0.01) for n in notes]
    # overlapping notes: each one starts `step` after the last
    delayed = [s.seq([p], ("pad", f"{i * step:.3f}")) for i, p in enumerate(parts)]
    return s.mix(delayed)


def _blips(s, notes, step, gain=-8.0):
    parts = [s.tone(n, step * 0.9, "sine", gain, release=step * 0.6, to=n * 1.5 if isinstance(n, float) else None)
             for n in notes]
    return s.seq(parts)


def _bark(s):
    # a little "arf": a falling, filtered buzz with a breathy edge
    voice = s.synth(0.16, "sawtooth", "620:380", effects=("lowpass", "1400", "fade", "q", "0.01", "0.16", "0.09",
                                                            "gain", "-10"))
    breath = s.noise(0.16, band=(900, 600), gain=-22)
    yip = s.mix([voice, breath])
    gap = s.silence(0.07)
    voice2 = s.synth(0.12, "sawtooth", "700:460", effects=("lowpass", "1500", "fade", "q", "0.01", "0.12", "0.07",
                                                             "gain", "-11"))
    return s.seq([yip, gap, voice2], ("reverb", "20", "50", "30"))


EFFECTS = {
    "button_common": lambda s: s.tone(880, 0.12, gain=-6, to=660),
    "button_common2": lambda s: _blips(s, [660.0, 990.0], 0.09),
    "button_back": lambda s: _arpeggio(s, ["G5", "D5"], 0.08, gain=-8),
    "button_next": lambda s: _arpeggio(s, ["D5", "G5", "B5"], 0.07, gain=-8),
    "button_play": lambda s: _arpeggio(s, ["C5", "E5", "G5", "C6"], 0.08, "pluck", -4, tail=0.4),
    "button_game": lambda s: s.tone(300, 0.28, gain=-6, to=900),
    "button_setting_in": lambda s: s.noise(0.3, band=(1800, 1400), gain=-12, extra=("bend", "0,600,0.3")),
    "button_setting_out": lambda s: s.noise(0.3, band=(2400, 1400), gain=-12, extra=("bend", "0,-600,0.3")),
    "button_camera": lambda s: s.seq([s.noise(0.05, "whitenoise", (3000, 2000), -8, 0.002, 0.04), s.silence(0.04),
                                      s.noise(0.07, "whitenoise", (2200, 1500), -9, 0.002, 0.06),
                                      s.tone("E6", 0.2, gain=-14)]),
    "select_filtericon1": lambda s: _arpeggio(s, ["C6", "G5", "E5", "C5"], 0.07, gain=-8, tail=0.3),
    "select_filtericon2": lambda s: _arpeggio(s, ["E5", "A5"], 0.08, "pluck", -5, tail=0.4),
    "select_filtericon3": lambda s: _arpeggio(s, ["G5", "C6"], 0.08, "pluck", -5, tail=0.4),
    "select_filtericon4": lambda s: _arpeggio(s, ["D5", "F#5", "A5"], 0.07, "pluck", -5, tail=0.4),
    "select_filtericon5": lambda s: _arpeggio(s, ["C5", "E5", "G5"], 0.07, "pluck", -5, tail=0.4),
    "select_filtericon8": lambda s: _arpeggio(s, ["G5", "E5", "C5"], 0.1, "sine", -8, tail=0.3),
    "animal_dog4_tavo": _bark,
    "showerhead_pick": lambda s: s.tone(300, 0.18, gain=-6, to=900),
    "showerhead_use2": lambda s: s.noise(2.0, "whitenoise", (5000, 4000), -20, 0.15, 0.15),
    "shampoo_pick": lambda s: s.tone(500, 0.16, gain=-6, to=220),
    "shampoo_use": lambda s: s.mix([s.noise(2.0, "brownnoise", (500, 400), -14, 0.15, 0.15, ("tremolo", "6", "60")),
                                    _blips(s, [420.0, 560.0, 380.0, 620.0, 480.0, 520.0, 400.0, 600.0] * 2, 0.125, -20)]),
    "bathflower_pick": lambda s: _arpeggio(s, ["A5", "E6"], 0.06, "sine", -9, tail=0.3),
    "bathflower_use": lambda s: _blips(s, [520.0, 700.0, 460.0, 820.0, 600.0, 760.0, 540.0, 880.0] * 2, 0.125, -12),
    "towel_pick": lambda s: s.noise(0.25, band=(1500, 1200), gain=-12),
    "towel_use": lambda s: s.noise(2.0, "pinknoise", (1200, 900), -16, 0.15, 0.15, ("tremolo", "4", "70")),
    "hairdry_pick": lambda s: s.seq([s.noise(0.03, "whitenoise", (2500, 1500), -10, 0.002, 0.02),
                                     s.tone(120, 0.35, "triangle", -14, 0.05, 0.1, to=180)]),
    "hairdry_use_loop": lambda s: s.mix([s.noise(2.0, "brownnoise", (1600, 1400), -10, 0.1, 0.1),
                                         s.tone(180, 2.0, "triangle", -24, 0.1, 0.1)]),
    "hairdry_use_end": lambda s: s.mix([s.noise(0.5, "brownnoise", (1200, 1000), -12, 0.01, 0.45),
                                        s.tone(180, 0.5, "triangle", -22, 0.01, 0.45, to=90)]),
    "colorspray_pick": lambda s: s.tone(1200, 0.08, gain=-10, to=1500),
    "colorspray_use": lambda s: s.noise(0.35, "whitenoise", (6000, 3000), -14, 0.02, 0.25),
    "starts_flash": lambda s: _arpeggio(s, ["E6", "G6", "B6", "E7", "G6", "B6"], 0.06, "sine", -10, tail=0.35),
}

# Tunes: (beats per minute, melody, bass). A melody note is (note or None for a rest, beats).
TUNES = {
    "play_bgm": (118, "pluck",
                 [("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("A5", 1), ("G5", 1), ("E5", 2),
                  ("D5", 1), ("F5", 1), ("A5", 1), ("F5", 1), ("G5", 1), ("F5", 1), ("D5", 2),
                  ("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1), ("A5", 1), ("G5", 1), ("E5", 1), ("C5", 1),
                  ("D5", 1), ("E5", 1), ("F5", 1), ("D5", 1), ("C5", 4)],
                 ["C3", "C3", "F3", "G3", "C3", "A2", "G2", "C3"]),
    "spa_bgm": (88, "sine",
                [("E5", 2), ("G5", 1), ("A5", 1), ("G5", 2), ("E5", 2),
                 ("D5", 2), ("E5", 1), ("G5", 1), ("E5", 4),
                 ("C5", 2), ("D5", 1), ("E5", 1), ("G5", 2), ("A5", 2),
                 ("G5", 2), ("E5", 1), ("D5", 1), ("C5", 4)],
                ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"]),
    "show_bgm": (126, "pluck",
                 [("G4", 1), ("C5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("C5", 1), ("G5", 2),
                  ("A5", 1), ("G5", 1), ("F5", 1), ("E5", 1), ("D5", 2), ("G4", 2),
                  ("G4", 1), ("C5", 1), ("E5", 1), ("G5", 1), ("A5", 1), ("B5", 1), ("C6", 2),
                  ("B5", 1), ("A5", 1), ("G5", 1), ("D5", 1), ("C5", 4)],
                 ["C3", "C3", "F3", "G3", "C3", "E3", "G2", "C3"]),
}


def _music(s, name):
    bpm, wave, melody, bass = TUNES[name]
    beat = 60.0 / bpm
    tune = []
    for note, beats in melody:
        length = beats * beat
        if note is None:
            tune.append(s.silence(length))
        else:
            tune.append(s.tone(note, length, wave, -8 if wave == "pluck" else -12, 0.01, length * 0.7))
    lead = s.seq(tune)
    bar = sum(b for _, b in melody) * beat / len(bass)
    low = s.seq([s.tone(n, bar, "sine", -14, 0.04, bar * 0.5) for n in bass])
    return s.mix([lead, low], ("reverb", "25", "50", "40"))


MUSIC = list(TUNES)


class Level:
    """How loud a kind of sound plays, in dB of full scale: `loudness` is the RMS of the whole sound
    (`by_whole`, for music) or of its loudest 50 ms (effects, heard for a moment); `peak` is the highest
    sample it may reach."""

    def __init__(self, loudness, peak, by_whole=False):
        self.loudness, self.peak, self.by_whole = loudness, peak, by_whole


# The mixer adds what plays at once and clips the sum, so the levels leave room for the most that can
# sound together: the music, a tool's loop, its pick-up sound and a bark under a finger on the dog, or
# an item's two sounds, a bark and a tap in the dress-up. Their peaks add up to about 0.9 of full scale
# (music 0.2, loop 0.28, one-shot 0.22, bark 0.2), so even peaks that meet do not clip. Within that,
# effects stand about 8 dB above the music's average, where a child hears every answer over the tune.
LEVELS = {
    "music": Level(-27, -14, by_whole=True),
    "loop": Level(-19, -11),
    "effect": Level(-19, -13),
    "bark": Level(-20, -14),
}
LOOPS = {"showerhead_use2", "shampoo_use", "bathflower_use", "towel_use", "hairdry_use_loop"}


def level_of(name):
    if name in TUNES:
        return LEVELS["music"]
    if name in LOOPS:
        return LEVELS["loop"]
    return LEVELS["bark" if name == "animal_dog4_tavo" else "effect"]


def names():
    return sorted(list(EFFECTS) + MUSIC)


def render(name, wav, work):
    s = Sox(work)
    part = _music(s, name) if name in TUNES else EFFECTS[name](s)
    s.finish(part, wav, level_of(name))
