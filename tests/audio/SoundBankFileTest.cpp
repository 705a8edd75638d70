/*
 * Writes small banks to the test temp directory and reads them back by two routes: df::AudioBank,
 * which loads a path and hands out clips by name, and df::SoundBankFile, whose Parse takes bytes
 * in memory and whose ReadIndex takes a path. The first test then damages copies of a good file's
 * bytes and expects both readers to refuse them with the same wording. The others change a file
 * behind a bank that is already loaded, and load a path that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/audio/AudioBank.h"
#include "engine/audio/SoundBankFile.h"

namespace {

// Binary mode keeps the bytes exact, so they can be edited by offset. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SoundBankFile, RoundTripsAndRejectsDamage) {
  std::vector<df::SoundBankClip> clips(2);
  clips[0].name = "sfx/A/0";
  clips[0].samples = {1, -2, 32767, -32768};
  clips[1].name = "music/B";
  clips[1].sampleRate = 32000;
  clips[1].channels = 2;
  clips[1].samples = {5, 6, 7, 8};
  std::string path = ::testing::TempDir() + "roundtrip.dfsb";
  ASSERT_TRUE(df::SoundBankFile::Write(path, clips).ok);

  df::AudioBank bank;
  ASSERT_TRUE(bank.Load(path).ok);
  auto a = bank.Find("sfx/A/0");
  auto b = bank.Find("music/B");
  ASSERT_TRUE(a && b);
  // Only the index is read; samples come from the file when first asked for.
  EXPECT_FALSE(a->samplesLoaded());
  EXPECT_EQ(a->frames(), 4u);
  // Four interleaved samples over two channels make two frames, so the length is 2 / 32000 s and
  // not 4 / 32000 s.
  EXPECT_FLOAT_EQ(b->length(), 2.0f / 32000.0f);
  EXPECT_EQ(a->samples(), clips[0].samples);
  EXPECT_TRUE(a->samplesLoaded());
  EXPECT_EQ(b->samples(), clips[1].samples);
  EXPECT_EQ(b->channels(), 2);
  EXPECT_EQ(b->frames(), 2u);
  EXPECT_EQ(bank.Find("nope"), nullptr);

  std::vector<uint8_t> good = Bytes(path);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expect;
  } cases[] = {
      {"magic", [](auto& d) { d[0] = 'X'; }, "bad magic"},
      {"version", [](auto& d) { d[4] = 9; }, "version 9"},
      {"truncated", [](auto& d) { d.resize(d.size() - 3); }, "truncated"},
      {"trailing", [](auto& d) { d.push_back(0); }, "trailing"},
      {"channels", [](auto& d) { d[12 + 2 + 7 + 4] = 0; }, "channels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the good bytes again, so one kind of damage cannot hide another.
    std::vector<uint8_t> d = good;
    c.damage(d);
    std::vector<df::SoundBankClip> out;
    df::SoundBankStatus st = df::SoundBankFile::Parse("bank.dfsb", d.data(), d.size(), out);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.detail.find(c.expect), std::string::npos) << st.detail;
    // rfind from position 0 can match only at the start, which makes this a prefix test on the
    // name given to Parse.
    EXPECT_EQ(st.detail.rfind("bank.dfsb: ", 0), 0u) << st.detail;
    // The file index makes the same checks without reading the samples.
    const std::string damaged = ::testing::TempDir() + "damaged.dfsb";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // ReadIndex opens it.
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
    std::vector<df::SoundBankEntry> index;
    st = df::SoundBankFile::ReadIndex(damaged, index);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.detail.find(c.expect), std::string::npos) << st.detail;
    EXPECT_TRUE(index.empty());
    std::remove(damaged.c_str());
  }
  std::remove(path.c_str());
}

TEST(SoundBankFile, ABankCutShortAfterLoadingPlaysSilence) {
  std::vector<df::SoundBankClip> clips(1);
  clips[0].name = "sfx/A/0";
  clips[0].samples = {100, 200, 300, 400, 500, 600};
  const std::string path = ::testing::TempDir() + "cut.dfsb";
  ASSERT_TRUE(df::SoundBankFile::Write(path, clips).ok);
  df::AudioBank bank;
  ASSERT_TRUE(bank.Load(path).ok);
  std::vector<uint8_t> bytes = Bytes(path);
  bytes.resize(bytes.size() - 4);
  // The cut has to come after Load and before the first samples() call; later than that, the
  // samples would already be in memory.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto a = bank.Find("sfx/A/0");
  ASSERT_TRUE(a);
  // The frame count known from loading stays at six, and the whole clip turns to zeros instead of
  // keeping the part that survived.
  EXPECT_EQ(a->samples(), std::vector<int16_t>(6, 0));
  std::remove(path.c_str());
}

TEST(SoundBankFile, MissingFileIsAStatusNotACrash) {
  df::AudioBank bank;
  df::SoundBankStatus st = bank.Load("/nonexistent/bank.dfsb");
  EXPECT_FALSE(st.ok);
  EXPECT_NE(st.detail.find("/nonexistent/bank.dfsb"), std::string::npos);
}

}  // namespace
