#include "engine/audio/SoundBankFile.h"

#include <cstdio>
#include <cstring>

namespace df {

namespace {

void Put(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}
template <class T> void PutLE(std::vector<uint8_t>& b, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) b.push_back(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF));
}

struct Reader {
  const uint8_t* p;
  size_t left;
  template <class T> bool Get(T& v) {
    if (left < sizeof(T)) return false;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof(T); ++i) x |= uint64_t(p[i]) << (8 * i);
    v = T(x);
    p += sizeof(T);
    left -= sizeof(T);
    return true;
  }
  bool Bytes(void* dst, size_t n) {
    if (left < n) return false;
    std::memcpy(dst, p, n);
    p += n;
    left -= n;
    return true;
  }
};

SoundBankStatus Fail(const std::string& what, const std::string& why) {
  return SoundBankStatus{false, what + ": " + why};
}

}  // namespace

SoundBankStatus SoundBankFile::Write(const std::string& path, const std::vector<SoundBankClip>& clips) {
  std::vector<uint8_t> b;
  size_t total = 12;
  for (const auto& c : clips) total += 12 + c.name.size() + c.samples.size() * 2;
  b.reserve(total);
  Put(b, kMagic, 4);
  PutLE<uint32_t>(b, kVersion);
  PutLE<uint32_t>(b, uint32_t(clips.size()));
  for (const auto& c : clips) {
    if (c.name.size() > 0xFFFF) return Fail(path, "clip name too long: " + c.name.substr(0, 40));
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
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return Fail(path, "write failed");
  }
  return {};
}

SoundBankStatus SoundBankFile::Read(const std::string& path, std::vector<SoundBankClip>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(path, "cannot open (was the sound bank built?)");
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  return Parse(path, data.data(), data.size(), out);
}

SoundBankStatus SoundBankFile::Parse(const std::string& what, const uint8_t* data, size_t size,
                                     std::vector<SoundBankClip>& out) {
  out.clear();
  Reader r{data, size};
  char magic[4];
  if (!r.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return Fail(what, "not a sound bank (bad magic)");
  uint32_t version = 0, count = 0;
  if (!r.Get(version)) return Fail(what, "truncated header");
  if (version != kVersion)
    return Fail(what, "sound bank version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
  if (!r.Get(count)) return Fail(what, "truncated header");
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    SoundBankClip c;
    uint16_t nameLen = 0;
    uint32_t frames = 0;
    std::string at = "clip " + std::to_string(i);
    if (!r.Get(nameLen)) return Fail(what, at + ": truncated");
    c.name.resize(nameLen);
    if (!r.Bytes(c.name.data(), nameLen)) return Fail(what, at + ": truncated name");
    at += " (" + c.name + ")";
    if (!r.Get(c.sampleRate) || !r.Get(c.channels) || !r.Get(frames)) return Fail(what, at + ": truncated");
    if (c.channels < 1 || c.channels > 2) return Fail(what, at + ": channels must be 1 or 2");
    if (c.sampleRate < 1000 || c.sampleRate > 192000) return Fail(what, at + ": bad sample rate");
    size_t count16 = size_t(frames) * c.channels;
    if (r.left < count16 * 2) return Fail(what, at + ": truncated samples");
    c.samples.resize(count16);
    for (size_t s = 0; s < count16; ++s) {
      uint16_t v = 0;
      r.Get(v);
      c.samples[s] = int16_t(v);
    }
    out.push_back(std::move(c));
  }
  if (r.left != 0) return Fail(what, "trailing bytes after the last clip");
  return {};
}

}  // namespace df
