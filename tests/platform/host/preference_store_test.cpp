/*
 * Drives PreferenceStore through real files in temporary folders: what it saves, reloads, moves
 * aside and refuses to overwrite. Many tests save or plant a file, open it, change values, write,
 * and then read the file with a second store, so that the check sees the disk and not the first
 * store's memory. Log lines are captured because a run of failures may report itself only once.
 * Flush spaces its writes by a clock, so tests that need one flush straight after another to reach
 * the disk replace that clock first, while Save does not wait.
 */
#include "platform/host/preference_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/host/safe_file.h"
#include "support/temp_dir.h"

using platform::PreferenceStore;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

namespace {

/// Collects log lines for the life of a test.
class LogCapture {
 public:
  // Quiet mode is left on when the capture ends; only the sink is taken away again.
  LogCapture() {
    platform::Log::SetQuiet(true);
    id_ = platform::Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  // The sink holds a pointer to this object. The destructor's body runs before the members are
  // destroyed, so no log line can arrive once the vector is gone.
  ~LogCapture() { platform::Log::RemoveSink(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

/// The int under `key` in the file as a fresh store reads it (-1 when absent).
int Stored(const std::string& path, const char* key) {
  PreferenceStore s;
  // This is more than a plain read: a file that does not parse would be moved aside by it.
  s.Open(path);
  return s.GetInt(key, -1);
}

/// A clock on which every reading is a full write interval after the last, for tests of what
/// reaches the file rather than of when.
void WriteWithoutSpacing(PreferenceStore& s) {
  // The lambda keeps t between calls, so its readings are one interval, two intervals, three and
  // so on.
  s.SetClock([t = 0.0]() mutable { return t += PreferenceStore::kMinWriteInterval; });
}

std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().string());
  // A directory is listed in no particular order; sorting lets callers compare the whole list.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(PreferenceStore, ValuesSurviveSaveAndReopen) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // Quotes, a newline, a tab, a backslash and a control character all need escaping in JSON, and
  // the braces imitate an int entry, which must stay plain text.
  const std::string awkward = "Ptérodactyle \"Rex\"\n\ttab\\ {\"int\": 1} \x01";
  {
    PreferenceStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("LEVEL1", 42);
    s.SetInt("min", std::numeric_limits<std::int32_t>::min());
    s.SetInt("max", std::numeric_limits<std::int32_t>::max());
    s.SetFloat("tenth", 0.1f);
    s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    s.SetFloat("big", std::numeric_limits<float>::max());
    s.SetFloat("negzero", -0.0f);
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.SetFloat("inf", -std::numeric_limits<float>::infinity());
    s.SetString("PSEUDO1", awkward);
    s.SetString("", "empty key");
    ASSERT_TRUE(s.Save());
  }
  PreferenceStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("LEVEL1"), 42);
  EXPECT_EQ(s.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(s.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(s.GetFloat("tenth"), 0.1f);
  EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s.GetFloat("big"), std::numeric_limits<float>::max());
  // Negative zero equals zero, so a comparison could not show a lost sign. The fallback of 1 makes
  // a missing entry fail too.
  EXPECT_TRUE(std::signbit(s.GetFloat("negzero", 1.0f)));
  // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
  EXPECT_EQ(s.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.GetString("PSEUDO1"), awkward);
  EXPECT_EQ(s.GetString(""), "empty key");
  EXPECT_EQ(s.entries().size(), 11u);
  EXPECT_FALSE(s.dirty());

  // The file is the documented, readable JSON.
  const auto doc = nlohmann::json::parse(ReadText(path));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["entries"]["LEVEL1"], nlohmann::json({{"int", 42}}));
  // Widened to a double, 0.1f would print as 0.10000000149011612. The file must hold the short
  // text that still reads back as the same float.
  EXPECT_EQ(doc["entries"]["tenth"]["float"].dump(), "0.1");
  // JSON has no number for NaN, so it is stored as a string under the float type.
  EXPECT_EQ(doc["entries"]["nan"]["float"], "NaN");
  EXPECT_EQ(doc["entries"]["PSEUDO1"]["string"], awkward);
}

TEST(PreferenceStore, TypesAreKeptApart) {
  TempDir dir;
  PreferenceStore s;
  ASSERT_TRUE(s.Open(dir / "prefs.json"));
  s.SetInt("a", 1);
  s.SetFloat("b", 2.5f);
  s.SetString("c", "3");
  // Each fallback differs from the stored value, so a silent conversion would show: 1 read as a
  // float would give 1, not 7.5.
  EXPECT_EQ(s.GetFloat("a", 7.5f), 7.5f) << "an int entry does not read as a float";
  EXPECT_EQ(s.GetString("a", "none"), "none");
  EXPECT_EQ(s.GetInt("b", -1), -1) << "a float entry does not read as an int";
  EXPECT_EQ(s.GetInt("c", -1), -1) << "a string entry does not read as an int";
  EXPECT_TRUE(s.HasKey("a"));
  EXPECT_TRUE(s.HasKey("b"));
  EXPECT_FALSE(s.HasKey("d"));

  s.SetFloat("a", 4.0f);  // a set of another type replaces the entry and its type
  EXPECT_EQ(s.GetInt("a", -1), -1);
  EXPECT_EQ(s.GetFloat("a"), 4.0f);
  ASSERT_TRUE(s.Save());

  PreferenceStore again;
  ASSERT_TRUE(again.Open(dir / "prefs.json"));
  EXPECT_EQ(again.GetInt("a", -1), -1);
  EXPECT_EQ(again.GetFloat("a"), 4.0f);
  EXPECT_EQ(again.GetFloat("b"), 2.5f);
  EXPECT_EQ(again.GetInt("b", -1), -1);
  EXPECT_EQ(again.GetString("c"), "3");
}

TEST(PreferenceStore, DeleteOneAndDeleteAllReachTheFile) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  PreferenceStore s;
  // The flushes below follow one another at once; with normal spacing the later ones would be held
  // back.
  WriteWithoutSpacing(s);
  ASSERT_TRUE(s.Open(path));
  s.SetInt("keep", 1);
  s.SetInt("drop", 2);
  ASSERT_TRUE(s.Flush());
  s.DeleteKey("drop");
  s.DeleteKey("never-there");
  EXPECT_TRUE(s.dirty());
  ASSERT_TRUE(s.Flush());
  {
    PreferenceStore reread;
    reread.Open(path);
    EXPECT_TRUE(reread.HasKey("keep"));
    EXPECT_FALSE(reread.HasKey("drop"));
  }
  s.DeleteAll();
  // An empty set has to be written as well, or the file would still hold "keep".
  ASSERT_TRUE(s.Flush());
  PreferenceStore reread;
  reread.Open(path);
  EXPECT_TRUE(reread.entries().empty());
}

TEST(PreferenceStore, OnlyRealChangesNeedAWrite) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  PreferenceStore s;
  ASSERT_TRUE(s.Open(path));
  // The fallback is returned but not stored; otherwise the flush below would have a change to
  // write.
  EXPECT_EQ(s.GetInt("LEVEL1", 1), 1);
  // With nothing to write, a flush counts as a success.
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(fs::exists(path)) << "reading a missing file creates nothing";

  s.SetInt("n", 5);
  s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(s.Flush());
  s.SetInt("n", 5);
  // A plain == between the old and new NaN would report a change each time, and the store would
  // keep rewriting the file.
  s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.DeleteKey("absent");
  EXPECT_FALSE(s.dirty()) << "setting the value already held is no change";
  s.SetFloat("n", 5.0f);
  EXPECT_TRUE(s.dirty()) << "the same number as another type is a change";
}

TEST(PreferenceStore, MemoryOnlyStoreWritesNothing) {
  PreferenceStore s;
  s.SetInt("a", 1);
  // A store that was never opened has no path, so saving succeeds and clears the dirty flag
  // without touching the disk.
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_TRUE(s.path().empty());
}

TEST(PreferenceStore, UnparseableFileIsMovedAsideAndStoreStartsEmpty) {
  // The rows cover text that is not JSON and valid JSON of the wrong shape. The binary row gives
  // its length because its first byte is zero, which would otherwise end the string. 1e999 lies
  // beyond the largest double, about 1.8e308.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"cut short", "{\"version\": 1, \"entries\": {\"LEVEL1\": {\"int\": 3"},
      {"not JSON", "LEVEL1=3\n"},
      {"binary", std::string("\0\xff\xfe{", 4)},
      {"number past any double", "{\"version\": 1, \"entries\": {\"x\": {\"float\": 1e999}}}"},
      {"array at the top", "[1, 2]"},
      {"no version", "{\"entries\": {}}"},
      {"other version", "{\"version\": 2, \"entries\": {}}"},
      {"entries not an object", "{\"version\": 1, \"entries\": [1]}"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / "prefs.json";
    WriteText(path, text);
    LogCapture log;
    PreferenceStore s;
    EXPECT_FALSE(s.Open(path));
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(fs::exists(path));
    const auto aside = FilesStartingWith(dir.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), text) << "the evidence is kept byte for byte";
    ASSERT_EQ(log.lines.size(), 1u);
    // The trailing space matters: the moved file's name begins with the same path, so without it
    // that name alone would satisfy this check.
    EXPECT_NE(log.lines[0].find(path + " "), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(aside[0]), std::string::npos) << log.lines[0];

    // The game goes on: the next change writes a good file beside the evidence.
    s.SetInt("LEVEL1", 2);
    // The first write after opening is not held back by the spacing, so no clock is set here.
    ASSERT_TRUE(s.Flush());
    PreferenceStore reread;
    EXPECT_TRUE(reread.Open(path));
    EXPECT_EQ(reread.GetInt("LEVEL1"), 2);
    EXPECT_EQ(ReadText(aside[0]), text);
  }
}

TEST(PreferenceStore, CorruptionsInTheSameSecondKeepEveryCopy) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  LogCapture log;
  const std::vector<std::string> versions = {"{broken 1", "{broken 2", "{broken 3"};
  // Each round plants a new broken file under the same name, and opening it must move it to a name
  // that no earlier copy holds.
  for (const auto& text : versions) {
    WriteText(path, text);
    PreferenceStore s;
    EXPECT_FALSE(s.Open(path));
  }
  const auto aside = FilesStartingWith(dir.path(), "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> kept;
  for (const auto& f : aside) kept.push_back(ReadText(f));
  // The names need not sort in the order the files were broken, so the contents are sorted before
  // being compared with the list, which is already in order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, versions);
}

TEST(PreferenceStore, MoveAsideNeverReplacesAnExistingFile) {
  TempDir dir;
  WriteText(dir / "f", "new");
  WriteText(dir / "f.x", "first");
  WriteText(dir / "f.x-2", "second");
  std::string error;
  // Both f.x and f.x-2 are taken, so the file gets the next number, 3.
  const auto moved = platform::MoveAside(dir / "f", ".x", error);
  ASSERT_TRUE(moved) << error;
  EXPECT_EQ(*moved, dir / "f.x-3");
  EXPECT_EQ(ReadText(dir / "f.x"), "first");
  EXPECT_EQ(ReadText(dir / "f.x-2"), "second");
  EXPECT_EQ(ReadText(dir / "f.x-3"), "new");
}

TEST(PreferenceStore, BadEntriesAreSkippedTheRestKeptAndTheFileSetAside) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // Nine entries, of which "good" and "speed" are usable. 2147483648 is one more than the largest
  // 32-bit int, and "two" is rejected because it names two types at once.
  const std::string text = R"({"version": 1, "entries": {
    "good": {"int": 7},
    "fraction": {"int": 1.5},
    "toolarge": {"int": 2147483648},
    "word": {"float": "fast"},
    "two": {"int": 1, "float": 2},
    "bool": {"bool": true},
    "plain": 3,
    "name": {"string": 5},
    "speed": {"float": 2}
  }})";
  WriteText(path, text);
  LogCapture log;
  PreferenceStore s;
  // False means that the file was damaged, not that the store is empty: the two usable entries are
  // loaded all the same.
  EXPECT_FALSE(s.Open(path));
  EXPECT_EQ(s.entries().size(), 2u);
  EXPECT_EQ(s.GetInt("good"), 7);
  EXPECT_EQ(s.GetFloat("speed"), 2.0f) << "a whole number is a valid float";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("7 unusable entries"), std::string::npos) << log.lines[0];
  const auto aside = FilesStartingWith(dir.path(), "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadText(aside[0]), text);
  // Nothing has been set since opening. The file was moved aside, so until the next flush these
  // entries exist in memory and in the set-aside copy, but not in prefs.json.
  EXPECT_TRUE(s.dirty()) << "the usable entries go back to prefs.json at the next flush";
  ASSERT_TRUE(s.Flush());
  PreferenceStore reread;
  EXPECT_TRUE(reread.Open(path));
  EXPECT_EQ(reread.entries().size(), 2u);
}

TEST(PreferenceStore, FailedWriteKeepsValuesLogsOnceAndRetriesAtTheNextChange) {
  TempDir dir;
  // A regular file where the data folder should be: every write fails, as on a read-only disk.
  const std::string folder = dir / "data";
  WriteText(folder, "not a folder");
  const std::string path = folder + "/prefs.json";
  LogCapture log;
  PreferenceStore s;
  // This ensures that a flush returning false below is not merely waiting for its interval.
  WriteWithoutSpacing(s);
  EXPECT_TRUE(s.Open(path)) << "an unreachable file reads as missing";
  s.SetInt("LEVEL1", 3);
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(s.GetInt("LEVEL1"), 3);
  EXPECT_TRUE(s.dirty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];

  EXPECT_FALSE(s.Flush());  // no change since: not tried again
  s.SetInt("LEVEL1", 4);
  // The new value allows another attempt, which fails again but adds no second log line.
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(log.lines.size(), 1u) << "one line for a run of failures";

  fs::remove(folder);
  fs::create_directory(folder);
  // Repairing the folder alone triggers nothing; this change is what makes the next flush try
  // again, and it carries LEVEL1 along.
  s.SetString("PSEUDO1", "Rex");
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(s.dirty());
  PreferenceStore reread;
  ASSERT_TRUE(reread.Open(path));
  EXPECT_EQ(reread.GetInt("LEVEL1"), 4) << "values kept in memory reach the disk with the retry";
  EXPECT_EQ(reread.GetString("PSEUDO1"), "Rex");
}

TEST(PreferenceStore, DirectoryInPlaceOfTheFileIsLeftAloneAndWritesFail) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  fs::create_directory(path);
  // The file inside is the witness: if the folder were emptied or replaced, the read at the end
  // would not return its text.
  WriteText(path + "/inside", "x");
  LogCapture log;
  PreferenceStore s;
  // Unlike a missing file, a folder under this name makes opening fail, and the store then refuses
  // to write for the rest of its life.
  EXPECT_FALSE(s.Open(path));
  EXPECT_EQ(log.lines.size(), 1u);
  s.SetInt("a", 1);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(log.lines.size(), 1u) << "the opening line already said that nothing will be saved";
  EXPECT_EQ(ReadText(path + "/inside"), "x");
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.tmp").empty()) << "no temporary file is made";
}

TEST(PreferenceStore, AFileThatExistsButCannotBeReadIsNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> plant;
    // Looks at what was planted and not at its content, since reading some of these files would
    // never end.
    std::function<bool(const std::string& path)> untouched;
  };
  const auto isLinkTo = [](std::string target) {
    // The inner lambda copies the target because it is called long after this helper has returned.
    // It compares the text stored in the link and does not follow it.
    return [target](const std::string& p) { return fs::is_symlink(p) && fs::read_symlink(p) == target; };
  };
  // Each row defeats reading differently: the two links point at each other, a FIFO with no writer
  // can block whoever opens it, /dev/zero never ends, and the last file is one byte over the cap.
  // None of them may be taken for a missing or corrupt file, which would allow a replacement.
  std::vector<Case> cases = {
      {"a symlink loop",
       [](const std::string& p) {
         fs::create_symlink(p + ".other", p);
         fs::create_symlink(p, p + ".other");
       },
       [](const std::string& p) { return fs::is_symlink(p) && fs::read_symlink(p) == p + ".other"; }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::string& p) { return fs::is_fifo(p); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       isLinkTo("/dev/zero")},
      {"a file past the size cap",
       [](const std::string& p) {
         WriteText(p, "{");
         fs::resize_file(p, platform::kPreferenceFileCap + 1);
       },
       [](const std::string& p) { return fs::file_size(p) == platform::kPreferenceFileCap + 1; }},
  };
#if defined(__EMSCRIPTEN__)
  // Under node the web build reaches the disk through node's file calls, which show a FIFO as
  // an empty file; a page's storage can hold no FIFO at all.
  std::erase_if(cases, [](const Case& c) { return std::string_view(c.name) == "a FIFO"; });
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "prefs.json";
    c.plant(path);
    LogCapture log;
    PreferenceStore s;
    EXPECT_FALSE(s.Open(path));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("nothing will be saved"), std::string::npos) << log.lines[0];

    // The game plays on with its values in memory; every write is refused, quietly.
    s.SetInt("LEVEL1", 5);
    EXPECT_EQ(s.GetInt("LEVEL1"), 5);
    // The value was accepted in memory, yet both ways of writing must report failure, so a caller
    // can tell that it was not stored.
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(c.untouched(path)) << "the file was replaced";
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.tmp").empty());
    // The prefix has no final dash, so it catches a set-aside copy whatever follows the word.
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.corrupt").empty()) << "it was moved";
  }
}

TEST(PreferenceStore, ParseOfSerializeGivesTheSameEntries) {
  // One entry of each type, plus -1e-38f, which is smaller in size than the smallest normal float,
  // about 1.18e-38, and so tests the precision of the printed text.
  PreferenceStore::Entries entries = {{"a", 1}, {"b", 0.3f}, {"c", std::string("x")}, {"d", -1e-38f}};
  const auto parsed = PreferenceStore::Parse(PreferenceStore::Serialize(entries));
  ASSERT_FALSE(parsed.fatal);
  EXPECT_EQ(parsed.badEntries, 0);
  EXPECT_EQ(parsed.entries, entries);
}

TEST(PreferenceStore, AReadOnlyStoreLoadsButNeverTouchesTheFolder) {
  const std::string good = "{\"entries\": {\"LEVEL1\": {\"int\": 7}}, \"version\": 1}";
  // The outermost brace is never closed, so the text does not parse, although the LEVEL1 entry in
  // it is complete.
  const std::string broken = "{\"entries\": {\"LEVEL1\": {\"int\": 7}}";
  for (const std::string& text : {good, broken}) {
    SCOPED_TRACE(text);
    TempDir dir;
    const std::string path = dir / "prefs.json";
    WriteText(path, text);
    LogCapture log;
    PreferenceStore s;
    EXPECT_EQ(s.Open(path, PreferenceStore::Access::ReadOnly), text == good);
    // Nothing is rescued from text that does not parse, so the broken file gives the fallback and
    // not 7.
    EXPECT_EQ(s.GetInt("LEVEL1", -1), text == good ? 7 : -1);
    s.SetInt("LEVEL1", 8);
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadText(path), text);
    // The original must be the sole match: no temporary file, and no set-aside copy even for the
    // broken text.
    EXPECT_EQ(FilesStartingWith(dir.path(), "prefs.json"), std::vector<std::string>{path});
  }
}

TEST(PreferenceStore, ChangesEveryFrameAreWrittenAtMostOnceASecondAndSaveAlwaysWrites) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  double now = 0;
  PreferenceStore s;
  // The clock reads the test's variable by reference, so assigning to it moves the store's time.
  s.SetClock([&] { return now; });
  ASSERT_TRUE(s.Open(path));
  // A minute of frames at 60 a second, a value changing in every one.
  for (int frame = 1; frame <= 3600; ++frame) {
    now = frame / 60.0;
    s.SetInt("counter", frame);
    s.Flush();
  }
  // The loop covers 60 seconds. With one write a second and perhaps one at the start, 61 is the
  // most; the lower bound leaves room for a write that slips by a frame.
  EXPECT_LE(s.writeCount(), 61u);
  EXPECT_GE(s.writeCount(), 59u) << "a change waits a second at most";
  // At most a second of changes, 60 frames, may still be in memory, so the file must hold 3540 or
  // more.
  EXPECT_GE(Stored(path, "counter"), 3600 - 60) << "what was flushed is on the disk";

  EXPECT_TRUE(s.Save()) << "quit and signals save at once";
  EXPECT_EQ(Stored(path, "counter"), 3600);

  // A change held back goes out once its second is over, with no further change.
  s.SetInt("late", 1);
  now += 0.5;
  // The time is now 60.5, half a second after the save at 60, so the change is held back and the
  // flush returns false although nothing failed.
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(Stored(path, "late"), -1);
  now += 0.6;
  // At 61.1 more than a second has passed since that save, so the same pending change is written.
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(Stored(path, "late"), 1);
}
