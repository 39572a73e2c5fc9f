/*
 * Checks the ghost of a won run from recording to disk and back. A synthetic run with a known pose
 * at every moment is fed to the recorder, and the samples it keeps are wrapped in a track, so
 * playback, the serialized bytes and the loaded file can each be compared with the formula that
 * made them. The file tests work in a temporary folder and, where silence or a refusal matters, in
 * a test world whose log is counted. Most damaged inputs are made by editing the bytes of one good
 * track.
 */
#include "run/ghost_track.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/read_file.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace game;
using platform::Quat;
using platform::Vec3;

namespace {

// A run along +Z at 10 units a second, turning about Y at 90 degrees a second, fast after 1 s.
GhostPose PoseAt(double t) {
  GhostPose p;
  p.position = Vec3(0.0f, 0.5f, static_cast<float>(10.0 * t));
  p.rotation = glm::angleAxis(glm::radians(static_cast<float>(90.0 * t)), Vec3(0, 1, 0));
  p.flags = static_cast<std::uint8_t>(GHOST_MOVING | (t >= 1.0 ? GHOST_RUN_FAST : 0));
  return p;
}

// Plays the synthetic run through a recorder, one call per `step`, and labels the result as level
// 4 on Map3, which the file tests must ask for to get it back. Adding `step` repeatedly builds up
// rounding error, so the 1e-9 slack keeps the call at `seconds` itself; without it the last sample
// could be missing.
GhostTrack Recorded(double seconds, double step) {
  GhostRecorder rec;
  for (double t = 0.0; t <= seconds + 1e-9; t += step) rec.Record(t, PoseAt(t));
  GhostTrack track;
  track.level = 4;
  track.map = "Map3";
  track.dino = "Dinos/Chomper";
  track.skin = 1;
  track.finishTime = static_cast<float>(seconds);
  track.samples = rec.samples();
  return track;
}

// A quaternion and its negative are the same rotation, so the dot product is compared by
// magnitude: 1 means equal, whichever sign came back.
void ExpectSamePose(const GhostPose& a, const GhostPose& b) {
  EXPECT_NEAR(glm::distance(a.position, b.position), 0.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-5f);
  EXPECT_EQ(a.flags, b.flags);
}

std::string ReadAll(const std::string& path) {
  std::string out, error;
  EXPECT_EQ(platform::ReadRegularFile(path, 1 << 24, out, error), platform::ReadStatus::Ok) << error;
  return out;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller reads it.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// The fixed steps (0.02 s), the window's frames (1/60 s) and slow frames all give one sample per
// 0.1 s of race time, each the pose at that time.
TEST(GhostRecorder, SamplesEveryTenthOfASecondWhateverTheCallRate) {
  // A step of 0.25 s falls between sample times: the calls at 0 and 0.25 must yield the samples at
  // 0.1 and 0.2 by interpolation. Three seconds give 31 samples, because both 0.0 and 3.0 count.
  for (const double step : {0.02, 1.0 / 60.0, 0.25}) {
    SCOPED_TRACE(step);
    const GhostTrack track = Recorded(3.0, step);
    ASSERT_EQ(track.samples.size(), 31u);
    for (std::size_t i = 0; i < track.samples.size(); ++i) {
      SCOPED_TRACE(i);
      const GhostPose want = PoseAt(static_cast<double>(i) * 0.1);
      EXPECT_NEAR(glm::distance(track.samples[i].position, want.position), 0.0f, 1e-4f);
    }
    // Flags at a whole step come from the pose recorded at that step.
    if (step == 0.02) {
      // Sample 9 is race time 0.9 and sample 10 is 1.0, where the run turns fast, so the flag must
      // appear exactly between them.
      EXPECT_EQ(track.samples[9].flags, GHOST_MOVING);
      EXPECT_EQ(track.samples[10].flags, GHOST_MOVING | GHOST_RUN_FAST);
    }
  }
}

TEST(GhostRecorder, ClearStartsANewRaceAtTimeZero) {
  GhostRecorder rec;
  for (int i = 0; i <= 50; ++i) rec.Record(i * 0.02, PoseAt(i * 0.02));
  rec.Clear();
  // The clock jumps to 7.0 while the pose starts over. Were the old start time kept, this call
  // would stand for second 7 of the race, not for its beginning.
  rec.Record(7.0, PoseAt(0.0));
  rec.Record(7.1, PoseAt(0.1));
  // Race time counts from the first call after the clear, whatever its clock reads.
  ASSERT_EQ(rec.samples().size(), 2u);
  ExpectSamePose(rec.samples()[0], PoseAt(0.0));
  ExpectSamePose(rec.samples()[1], PoseAt(0.1));
}

TEST(GhostTrack, PlaysBackInterpolatedAndHoldsBothEnds) {
  const GhostTrack track = Recorded(2.0, 0.02);
  EXPECT_FLOAT_EQ(track.Duration(), 2.0f);
  struct Case {
    float time;
    double expect;
  };
  // Times before the start hold the first pose and times past the end hold the last. Between them,
  // 0.37 lies 70% of the way from sample 3 to sample 4, giving z = 3.7; the run is linear in
  // position and turns at a constant rate, so interpolation should match the formula.
  const Case cases[] = {{-1.0f, 0.0},  {0.0f, 0.0}, {0.05f, 0.05}, {0.37f, 0.37},
                        {1.99f, 1.99}, {2.0f, 2.0}, {9.0f, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const GhostPose got = track.At(c.time);
    const GhostPose want = PoseAt(c.expect);
    EXPECT_NEAR(glm::distance(got.position, want.position), 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(glm::dot(got.rotation, want.rotation)), 1.0f, 1e-5f);
  }
  // A track without samples gives a pose at the origin instead of reading a sample that is not
  // there.
  EXPECT_EQ(GhostTrack{}.At(1.0f).position, Vec3(0.0f));
}

TEST(GhostTrack, TheFileRoundTripsEveryField) {
  const GhostTrack track = Recorded(2.5, 0.02);
  std::string why;
  const auto back = GhostTrack::Parse(track.Serialize(), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->level, 4);
  EXPECT_EQ(back->map, "Map3");
  EXPECT_EQ(back->dino, "Dinos/Chomper");
  EXPECT_EQ(back->skin, 1);
  EXPECT_EQ(back->finishTime, 2.5f);
  ASSERT_EQ(back->samples.size(), track.samples.size());
  for (std::size_t i = 0; i < track.samples.size(); ++i) ExpectSamePose(back->samples[i], track.samples[i]);
  // The pose comparison above allows a tolerance; equal bytes show that reading and writing again
  // changes nothing at all.
  EXPECT_EQ(back->Serialize(), track.Serialize());
}

TEST(GhostFile, SavedAndLoadedForItsLevelAndMapLeavingNoTemporaryFile) {
  testing_support::TempDir dir;
  const GhostTrack track = Recorded(1.0, 0.02);
  const std::string path = GhostFileName(dir.path(), 4);
  EXPECT_EQ(path, dir.path() + "/ghost-level4.ghost");
  ASSERT_TRUE(SaveGhost(path, track));
  // A second save replaces the first whole.
  GhostTrack longer = Recorded(2.0, 0.02);
  // The first track has 11 samples and this one 21, so the count below tells which save is in the
  // file.
  ASSERT_TRUE(SaveGhost(path, longer));
  const auto back = LoadGhost(path, 4, "Map3");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->samples.size(), longer.samples.size());
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(e.path().filename(), "ghost-level4.ghost");
  }
  EXPECT_EQ(files, 1);
}

// A link in the ghost's place is replaced by the saved file; the file it pointed at is untouched.
TEST(GhostFile, SavingOverALinkReplacesTheLinkNotItsTarget) {
  testing_support::TempDir dir;
  const std::string target = dir / "elsewhere.txt";
  WriteAll(target, "keep me");
  const std::string path = GhostFileName(dir.path(), 2);
  // Writing through the path would follow the link and overwrite its target, which the text check
  // below would show.
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  GhostTrack track = Recorded(1.0, 0.02);
  // The level must match the one asked for on loading, or the ghost would be refused.
  track.level = 2;
  ASSERT_TRUE(SaveGhost(path, track));
  EXPECT_EQ(ReadAll(target), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(LoadGhost(path, 2, "Map3"));
}

TEST(GhostFile, NoFileIsNoGhostAndNoLogLine) {
  testing_support::TestWorld world;
  testing_support::TempDir dir;
  EXPECT_FALSE(LoadGhost(GhostFileName(dir.path(), 1), 1, "Map0"));
  EXPECT_TRUE(world.log().empty());
}

// Past the catalogue a level number plays a template drawn afresh: the level's ghost of another
// template is simply not this race's.
TEST(GhostFile, AGhostOfTheLevelOnAnotherTemplateIsNoGhostAndNoLogLine) {
  testing_support::TestWorld world;
  testing_support::TempDir dir;
  const std::string path = GhostFileName(dir.path(), 4);
  // One file serves both loads, so only the map asked for decides the result, and the log must
  // stay empty after both.
  WriteAll(path, Recorded(1.0, 0.02).Serialize());
  EXPECT_TRUE(LoadGhost(path, 4, "Map3"));
  EXPECT_FALSE(LoadGhost(path, 4, "Map7"));
  EXPECT_TRUE(world.log().empty());
}

// Every bad file is refused with exactly one log line naming it, and the level has no ghost.
TEST(GhostFile, BadFilesAreRefusedWithOneLogLine) {
  const std::string good = Recorded(1.0, 0.02).Serialize();
  // The same track re-sealed with its checksum after `edit`: a file that is whole but wrong.
  auto resealed = [&](const std::function<void(std::string&)>& edit) {
    // The last four bytes are the checksum. It comes off before the edit, so offsets counted from
    // the end inside an edit start at the end of the samples.
    std::string bytes = good.substr(0, good.size() - 4);
    edit(bytes);
    // This is 32-bit FNV-1a, computed here on its own so that an edited file passes the checksum
    // and reaches the later checks.
    std::uint32_t h = 2166136261u;
    for (const char c : bytes) {
      // Without the cast a byte of 0x80 or more could be sign-extended and disturb the upper bits
      // of the hash.
      h ^= static_cast<std::uint8_t>(c);
      h *= 16777619u;
    }
    // The checksum is stored lowest byte first.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  std::string flipped = good;
  // One bit changes and the checksum is left alone, so the mismatch is what must be reported.
  flipped[good.size() / 2] ^= 0x40;
  const Case cases[] = {
      {"empty", "", "not a ghost file"},
      {"preferences", "{\"version\": 1, \"entries\": {}}", "not a ghost file"},
      {"header only", good.substr(0, 12), "cut short"},
      {"cut short", good.substr(0, good.size() - 7), "checksum mismatch"},
      {"one byte damaged", flipped, "checksum mismatch"},
      {"newer format", resealed([](std::string& b) { b[8] = 2; }), "format version 2, expected 1"},
      {"extra sample bytes", resealed([](std::string& b) { b.append(29, '\0'); }),
       "the sample count does not match"},
      {"of another level", resealed([](std::string& b) { b[12] = 5; }),
       "the ghost of level 5, not of level 4"},
      {"a name out of the content", resealed([](std::string& b) { std::memcpy(&b[18], "../", 3); }),
       "the header holds values no run writes"},
      {"a pose off every course", resealed([](std::string& b) { std::memset(&b[b.size() - 29], 0x7e, 4); }),
       "lies outside any course"},
      {"a NaN in a pose", resealed([](std::string& b) { std::memset(&b[b.size() - 20], 0xff, 4); }),
       "is not a pose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own world and folder, so the single log line counted below belongs to
    // that case.
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    const std::string path = GhostFileName(dir.path(), 4);
    WriteAll(path, c.bytes);
    EXPECT_FALSE(LoadGhost(path, 4, "Map3"));
    ASSERT_EQ(world.log().size(), 1u);
    EXPECT_NE(world.log()[0].find(path), std::string::npos) << world.log()[0];
    EXPECT_NE(world.log()[0].find(c.why), std::string::npos) << world.log()[0];
    EXPECT_NE(world.log()[0].find("level 4 has no ghost"), std::string::npos) << world.log()[0];
  }
}

TEST(GhostFile, AGhostOfAnotherMapALinkOrAFolderIsRefused) {
  const std::string good = Recorded(1.0, 0.02).Serialize();
  struct Case {
    const char* what;
    std::function<void(const std::string& dir, const std::string& path)> make;
    const char* map;
    const char* why;
  };
  const Case cases[] = {
      {"a link to a good ghost",
       [&](const std::string& d, const std::string& p) {
         // The target is a valid ghost, so the refusal can only come from the link. A failed
         // assertion here leaves just this lambda, and the checks after `make` still run.
         WriteAll(d + "/real", good);
         ASSERT_EQ(::symlink((d + "/real").c_str(), p.c_str()), 0);
       },
       "Map3", "a symbolic link"},
      {"a folder", [](const std::string&, const std::string& p) { std::filesystem::create_directory(p); },
       "Map3", "a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    const std::string path = GhostFileName(dir.path(), 4);
    c.make(dir.path(), path);
    EXPECT_FALSE(LoadGhost(path, 4, c.map));
    ASSERT_EQ(world.log().size(), 1u);
    EXPECT_NE(world.log()[0].find(c.why), std::string::npos) << world.log()[0];
  }
}

// The fuzz target's seeds (tools/make_ghost_seed.py) are ghosts the reader accepts, so that its
// mutations start inside the format.
TEST(GhostFile, TheFuzzSeedsAreGhostsTheReaderAccepts) {
  int seeds = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(STRANDSAUR_SOURCE_DIR) /
                                                           "fuzz/corpus/ghost_reader")) {
    SCOPED_TRACE(e.path().string());
    ++seeds;
    std::string why;
    // The seeds are parsed directly, since loading would also demand a particular level and map.
    const auto track = GhostTrack::Parse(ReadAll(e.path().string()), why);
    ASSERT_TRUE(track) << why;
    EXPECT_GT(track->samples.size(), 10u);
    EXPECT_NEAR(track->finishTime, track->Duration(), 1e-5f);
  }
  // An empty folder would pass the loop without checking anything; the exact count prevents that
  // and has to change when a seed is added or removed.
  EXPECT_EQ(seeds, 2);
}
