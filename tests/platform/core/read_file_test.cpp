#include "platform/core/read_file.h"
#include "platform/content/content_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/temp_dir.h"

using platform::ReadStatus;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

struct Outcome {
  ReadStatus status = ReadStatus::Failed;
  std::string text;
  std::string error;
  bool hung = false;
};

using Reader = ReadStatus (*)(const std::string& path, std::size_t cap, std::string& out, std::string& error);

ReadStatus ReadAsContent(const std::string& path, std::size_t cap, std::string& out, std::string& error) {
  return platform::ReadContentFile(path, out, error, cap);
}

/// Reads in a child process, so that a read that blocks or never ends shows as a failed case
/// (the child is stopped after a few seconds, and its memory is bounded) instead of a stuck run.
Outcome ReadInChild(Reader reader, const std::string& path, std::size_t cap) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(10);
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory{std::size_t{1} << 30, std::size_t{1} << 30};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    std::string text, error;
    std::string report;
    try {
      const ReadStatus s = reader(path, cap, text, error);
      report = std::to_string(static_cast<int>(s)) + "\n" + error + "\n" + text;
    } catch (const std::bad_alloc&) {
      report = "9\nout of memory\n";
    }
    const char* p = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome o;
  if (!WIFEXITED(status) || report.empty()) {
    o.hung = true;
    return o;
  }
  const auto first = report.find('\n');
  const auto second = report.find('\n', first + 1);
  o.status = static_cast<ReadStatus>(std::stoi(report.substr(0, first)));
  o.error = report.substr(first + 1, second - first - 1);
  o.text = report.substr(second + 1);
  return o;
}

/// The same files for every whole-file reader: what a content file, a preference file or an
/// input script may turn out to be.
void ExpectReadsOnlyRegularFilesWithinTheirCap(Reader reader) {
  TempDir dir;
  constexpr std::size_t kCap = 64;
  WriteText(dir / "small.txt", "hello");
  WriteText(dir / "empty.txt", "");
  WriteText(dir / "exact.txt", std::string(kCap, 'e'));
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "loopB", dir / "loopA");
  std::filesystem::create_symlink(dir / "loopA", dir / "loopB");
  {
    // Sparse: the size is past the cap without writing the bytes.
    std::ofstream(dir / "big.txt") << "x";
    std::filesystem::resize_file(dir / "big.txt", kCap + 1);
  }
  std::filesystem::create_symlink(dir / "small.txt", dir / "link.txt");

  struct Case {
    const char* name;
    ReadStatus status;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"small.txt", ReadStatus::Ok, "hello", ""},
      {"empty.txt", ReadStatus::Ok, "", ""},
      {"link.txt", ReadStatus::Ok, "hello", ""},
      {"missing.txt", ReadStatus::Missing, "", "No such file or directory"},
      {"small.txt/below", ReadStatus::Missing, "", "Not a directory"},
      {"folder", ReadStatus::Failed, "", "not a regular file (a folder)"},
      {"fifo", ReadStatus::Failed, "", "not a regular file (a FIFO)"},
      {"zero", ReadStatus::Failed, "", "not a regular file (a character device)"},
      {"loopA", ReadStatus::Failed, "", "Too many levels of symbolic links"},
      {"big.txt", ReadStatus::Failed, "", "larger than the limit of 64 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = ReadInChild(reader, dir / c.name, kCap);
    if (o.hung) {
      ADD_FAILURE() << "the read never came back";
      continue;
    }
    EXPECT_EQ(o.status, c.status) << o.error;
    EXPECT_EQ(o.text, c.text);
    EXPECT_NE(o.error.find(c.says), std::string::npos) << o.error;
  }
  const Outcome exact = ReadInChild(reader, dir / "exact.txt", kCap);
  EXPECT_EQ(exact.status, ReadStatus::Ok) << "a file of exactly the cap is read";
  EXPECT_EQ(exact.text.size(), kCap);
}

}  // namespace

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheirCap) {
  ExpectReadsOnlyRegularFilesWithinTheirCap(&platform::ReadRegularFile);
}

// Content goes through SDL's file streams (which also read inside a phone's app package); on the
// desktop they must read exactly what the plain reader reads.
TEST(ReadContentFile, ReadsOnlyRegularFilesWithinTheirCap) {
  ExpectReadsOnlyRegularFilesWithinTheirCap(&ReadAsContent);
}

TEST(ReadContentFile, ReadsAWholeFileAndNamesTheOneItCannotRead) {
  TempDir dir;
  // Every byte value, and more than one read's worth of them.
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xff);
  {
    std::ofstream out(dir / "whole.bin", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> lines;
  const int sink = platform::Log::AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
  std::string out = "left over", error;
  EXPECT_EQ(platform::ReadContentFile(dir / "whole.bin", out, error), ReadStatus::Ok) << error;
  EXPECT_EQ(out, bytes);
  EXPECT_TRUE(lines.empty()) << lines.front();

  const std::string missing = dir / "Gone.wav";
  EXPECT_EQ(platform::ReadContentFile(missing, out, error), ReadStatus::Missing);
  EXPECT_TRUE(out.empty());
  // A file the content may leave out is missed quietly; what is there but unreadable never is.
  EXPECT_EQ(
      platform::ReadContentFile(missing, out, error, platform::kContentFileCap, platform::WhenMissing::Quiet),
      ReadStatus::Missing);
  std::filesystem::create_directory(dir / "Folder.json");
  EXPECT_EQ(platform::ReadContentFile(dir / "Folder.json", out, error, platform::kContentFileCap,
                                      platform::WhenMissing::Quiet),
            ReadStatus::Failed);
  platform::Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], missing + ": cannot be read: No such file or directory");
  EXPECT_EQ(lines[1], dir / "Folder.json" + ": cannot be read: not a regular file (a folder)");
}
