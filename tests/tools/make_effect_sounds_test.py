#!/usr/bin/env python3
"""The sound tool: note names, the shipped effect files against what the tool makes, clean starts
and ends, and the music buffer's wrap-around."""

import io
import os
import sys
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import make_effect_sounds as sounds  # noqa: E402

EFFECTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources",
                           "Sounds", "Effects")


class NoteNames(unittest.TestCase):
    def test_names_give_equal_tempered_pitches(self):
        for name, expected in [("A4", 440.0), ("A3", 220.0), ("C5", 523.2511), ("Eb4", 311.1270),
                               ("F#4", 369.9944), ("G2", 97.9989)]:
            with self.subTest(name=name):
                self.assertAlmostEqual(sounds.hz(name), expected, places=3)


class Effects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.clips = {name: sounds.effect(name) for name in sounds.EFFECTS}

    def test_every_clip_the_game_plays_is_made(self):
        for name in ["Paint", "Burst", "Hoop", "Death", "Win", "Lose", "Click", "WallBreak", "Boost"]:
            self.assertIn(name, self.clips)

    def test_the_shipped_files_are_what_the_tool_makes(self):
        for name, samples in self.clips.items():
            with self.subTest(name=name):
                with open(os.path.join(EFFECTS_DIR, name + ".wav"), "rb") as f:
                    self.assertEqual(f.read(), sounds.wav_bytes(samples), "run tools/make_effect_sounds.py")

    def test_clips_are_short_mono_and_start_and_end_in_silence(self):
        for name, samples in self.clips.items():
            with self.subTest(name=name):
                with wave.open(io.BytesIO(sounds.wav_bytes(samples))) as w:
                    self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 22050))
                    self.assertEqual(w.getnframes(), len(samples))
                self.assertLess(len(samples) / sounds.RATE, 2.0)
                self.assertEqual(sounds.clamp16(samples[0]), 0)
                self.assertEqual(sounds.clamp16(samples[-1]), 0)
                peak = max(abs(s) for s in samples)
                self.assertGreater(peak, 0.3, "audible")
                self.assertLessEqual(peak, 0.85, "headroom, no clipping")


C_MAJOR = {"C", "D", "E", "F", "G", "A", "B"}


class MusicBuffer(unittest.TestCase):
    def test_a_tail_past_the_end_comes_in_again_at_the_start(self):
        out = [0.0] * 10
        sounds.add_wrapped(out, 8 / sounds.RATE, [1.0, 2.0, 3.0, 4.0])
        self.assertEqual(out, [3.0, 4.0, 0, 0, 0, 0, 0, 0, 1.0, 2.0])

    def test_the_loop_is_whole_bars_and_every_tune_note_lies_inside_its_phrase(self):
        self.assertEqual(sounds.BARS % 4, 0)
        for tune in (sounds.MELODY, sounds.MELODY_LAST):
            for beat, name, held in tune:
                with self.subTest(note=(beat, name)):
                    self.assertLessEqual(beat + held, 16)
                    self.assertIn(name.rstrip("0123456789"), C_MAJOR, "the tune keeps to its key")

    def test_every_bass_and_chord_note_is_in_c_major(self):
        for root, fifth, triad in sounds.CHORDS:
            for name in (root, fifth) + triad:
                with self.subTest(note=name):
                    self.assertIn(name.rstrip("0123456789"), C_MAJOR)


if __name__ == "__main__":
    unittest.main()
