/*
 * Stores 16-bit sound clips in one little-endian file: magic, version and clip count, then for
 * each clip its name, format, frame count and samples. ParseIndex holds the checks for both ways
 * of reading, from a file or from memory, and notes where each clip's samples start instead of
 * decoding them. ReadSamples or Parse decodes them afterwards from those offsets. Faults in the
 * data come back as a SoundBankStatus with a message.
 */
#include "engine/audio/SoundBankFile.h"

#include <cstdio>
#include <cstring>

namespace df {

namespace {

void Put(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}
// Shifting the bytes out makes the file the same on any host: the 16-bit value 0x0102 is written
// as 02, then 01.
template <class T> void PutLE(std::vector<uint8_t>& b, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) b.push_back(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own. p, left and offset move together, and a read that does not
// fit moves none of them.
struct MemoryReader {
  const uint8_t* p;
  size_t left;
  size_t offset = 0;
  bool Skip(size_t n) {
    if (left < n) return false;
    p += n;
    left -= n;
    offset += n;
    return true;
  }
  template <class T> bool Get(T& v) {
    if (left < sizeof(T)) return false;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof(T); ++i) x |= uint64_t(p[i]) << (8 * i);
    v = T(x);
    p += sizeof(T);
    left -= sizeof(T);
    offset += sizeof(T);
    return true;
  }
  bool Bytes(void* dst, size_t n) {
    if (left < n) return false;
    std::memcpy(dst, p, n);
    return Skip(n);
  }
};

// The same reads from a file, seeking over what is skipped.
struct FileReader {
  // Borrowed: ReadIndex opens and closes it, and sets left to the file's size.
  FILE* f;
  size_t left;
  size_t offset = 0;
  bool Skip(size_t n) {
    // left is tested first because fseek can move past the end of a file without an error, which
    // would let missing samples pass.
    if (left < n || std::fseek(f, long(n), SEEK_CUR) != 0) return false;
    left -= n;
    offset += n;
    return true;
  }
  bool Bytes(void* dst, size_t n) {
    if (left < n || std::fread(dst, 1, n, f) != n) return false;
    left -= n;
    offset += n;
    return true;
  }
  template <class T> bool Get(T& v) {
    uint8_t b[sizeof(T)];
    if (!Bytes(b, sizeof(T))) return false;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof(T); ++i) x |= uint64_t(b[i]) << (8 * i);
    v = T(x);
    return true;
  }
};

SoundBankStatus Fail(const std::string& what, const std::string& why) {
  return SoundBankStatus{false, what + ": " + why};
}

}  // namespace

SoundBankStatus SoundBankFile::Write(const std::string& path, const std::vector<SoundBankClip>& clips) {
  std::vector<uint8_t> b;
  // The header is three 4-byte fields. Each clip adds 2 + 4 + 2 + 4 = 12 fixed bytes, its name and
  // 2 bytes per sample, so one clip "hit" with 100 samples makes 12 + 12 + 3 + 200 = 227.
  size_t total = 12;
  for (const auto& c : clips) total += 12 + c.name.size() + c.samples.size() * 2;
  b.reserve(total);
  Put(b, kMagic, 4);
  PutLE<uint32_t>(b, kVersion);
  PutLE<uint32_t>(b, uint32_t(clips.size()));
  for (const auto& c : clips) {
    // The length is stored in 16 bits. Nothing has been written to disk yet, so a refused clip
    // leaves an existing bank as it was.
    if (c.name.size() > 0xFFFF) return Fail(path, "clip name too long: " + c.name.substr(0, 40));
    // Zero is tested first, as the remainder would divide by it; the remainder then catches a last
    // frame that lacks a channel.
    if (c.channels == 0 || c.samples.size() % c.channels) return Fail(path, "clip " + c.name + ": bad channel count");
    PutLE<uint16_t>(b, uint16_t(c.name.size()));
    Put(b, c.name.data(), c.name.size());
    PutLE<uint32_t>(b, c.sampleRate);
    PutLE<uint16_t>(b, c.channels);
    PutLE<uint32_t>(b, c.frames());
    for (int16_t s : c.samples) PutLE<uint16_t>(b, uint16_t(s));
  }
  // Write beside the target and rename, so a build interrupted half-way never leaves a
  // truncated bank that looks current to make.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return Fail(path, "cannot open for writing");
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // Closing flushes buffered data, so a full disk may show only here. fclose stands on the left so
  // that it runs even after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return Fail(path, "write failed");
  }
  return {};
}

namespace {

// The checks every reader makes: magic, version, and each clip's header and sample count.
template <class R> SoundBankStatus ParseIndex(const std::string& what, R& r, std::vector<SoundBankEntry>& out) {
  out.clear();
  char magic[4];
  if (!r.Bytes(magic, 4) || std::memcmp(magic, SoundBankFile::kMagic, 4) != 0)
    return Fail(what, "not a sound bank (bad magic)");
  uint32_t version = 0, count = 0;
  if (!r.Get(version)) return Fail(what, "truncated header");
  if (version != SoundBankFile::kVersion)
    return Fail(what, "sound bank version " + std::to_string(version) + ", expected " +
                          std::to_string(SoundBankFile::kVersion));
  if (!r.Get(count)) return Fail(what, "truncated header");
  // Each clip takes at least its 12 header bytes: a count the file cannot hold is damage.
  if (count > r.left / 12) return Fail(what, "truncated header");
  // The check above bounds this allocation: 1200 bytes left allow at most 100 entries.
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    SoundBankEntry c;
    uint16_t nameLen = 0;
    std::string at = "clip " + std::to_string(i);
    if (!r.Get(nameLen)) return Fail(what, at + ": truncated");
    c.name.resize(nameLen);
    if (!r.Bytes(c.name.data(), nameLen)) return Fail(what, at + ": truncated name");
    at += " (" + c.name + ")";
    if (!r.Get(c.sampleRate) || !r.Get(c.channels) || !r.Get(c.frames)) return Fail(what, at + ": truncated");
    if (c.channels < 1 || c.channels > 2) return Fail(what, at + ": channels must be 1 or 2");
    if (c.sampleRate < 1000 || c.sampleRate > 192000) return Fail(what, at + ": bad sample rate");
    // Taken before the skip, so it marks the first sample byte, counted from the start of the
    // bank.
    c.offset = r.offset;
    if (!r.Skip(size_t(c.frames) * c.channels * 2)) return Fail(what, at + ": truncated samples");
    out.push_back(std::move(c));
  }
  if (r.left != 0) return Fail(what, "trailing bytes after the last clip");
  return {};
}

// p must hold 2 * count16 bytes, low byte first: FE FF becomes 0xFFFE, which is -2.
void Decode(const uint8_t* p, size_t count16, std::vector<int16_t>& out) {
  out.resize(count16);
  for (size_t s = 0; s < count16; ++s) out[s] = int16_t(uint16_t(p[2 * s]) | uint16_t(p[2 * s + 1]) << 8);
}

}  // namespace

SoundBankStatus SoundBankFile::ReadIndex(const std::string& path, std::vector<SoundBankEntry>& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(path, "cannot open (was the sound bank built?)");
  SoundBankStatus st;
  if (std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) < 0) {
    st = Fail(path, "cannot read");
  } else {
    FileReader r{f, size_t(std::ftell(f))};
    // The position at the end gave the size; reading must start again from 0 for the offsets to be
    // right.
    std::rewind(f);
    st = ParseIndex(path, r, out);
  }
  std::fclose(f);
  if (!st) out.clear();
  return st;
}

SoundBankStatus SoundBankFile::ReadSamples(const std::string& path, const SoundBankEntry& entry,
                                           std::vector<int16_t>& out) {
  out.clear();
  // The entry already gives the place and size, so the index is not parsed again. If the read
  // falls short, out stays empty.
  const size_t count16 = size_t(entry.frames) * entry.channels;
  std::vector<uint8_t> bytes(count16 * 2);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(path, "cannot open to read " + entry.name);
  const bool ok = std::fseek(f, long(entry.offset), SEEK_SET) == 0 &&
                  std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) return Fail(path, "clip " + entry.name + ": samples could not be read (the file changed?)");
  Decode(bytes.data(), count16, out);
  return {};
}

SoundBankStatus SoundBankFile::Read(const std::string& path, std::vector<SoundBankClip>& out) {
  out.clear();
  std::vector<SoundBankEntry> index;
  SoundBankStatus st = ReadIndex(path, index);
  if (!st) return st;
  out.reserve(index.size());
  for (SoundBankEntry& e : index) {
    SoundBankClip c;
    st = ReadSamples(path, e, c.samples);
    // The clips read before the failing one stay in out, so the status must be checked first.
    if (!st) return st;
    // The name is moved only now, because ReadSamples uses it in its messages.
    c.name = std::move(e.name);
    c.sampleRate = e.sampleRate;
    c.channels = e.channels;
    out.push_back(std::move(c));
  }
  return {};
}

SoundBankStatus SoundBankFile::Parse(const std::string& what, const uint8_t* data, size_t size,
                                     std::vector<SoundBankClip>& out) {
  out.clear();
  MemoryReader r{data, size};
  std::vector<SoundBankEntry> index;
  SoundBankStatus st = ParseIndex(what, r, index);
  if (!st) return st;
  out.reserve(index.size());
  for (SoundBankEntry& e : index) {
    SoundBankClip c;
    c.name = std::move(e.name);
    c.sampleRate = e.sampleRate;
    c.channels = e.channels;
    // ParseIndex has already skipped these bytes within size, so the decode stays inside data.
    Decode(data + e.offset, size_t(e.frames) * e.channels, c.samples);
    out.push_back(std::move(c));
  }
  return {};
}

}  // namespace df
