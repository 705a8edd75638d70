#pragma once
// A texture held by a field: a PNG under data/textures/ named by path ("Env/Road"), a
// small procedural image described inline, or a texture set by code. Loaded textures are
// shared by path.
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"

namespace df {

struct TextureRef {
  std::shared_ptr<const Texture> owned;
  const Texture* borrowed = nullptr;  // set by code; the caller keeps it alive
  std::string path;

  const Texture* get() const { return borrowed ? borrowed : owned.get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Reset() { *this = {}; }
};

// The shared copy of data/textures/<path>.png; nullptr and a message when it cannot be read.
std::shared_ptr<const Texture> LoadSharedTexture(const std::string& file, std::string& error);

template <> struct FieldTraits<TextureRef> {
  static constexpr const char* kKind = "texture";
  // "Env/Road", {"solid": colour}, {"checker": [colour, colour], "size": 64, "cells": 8}.
  static void Read(TextureRef& f, const Json& j, ReadContext& ctx);
  static void Write(const TextureRef& f, Json& out) { detail::WriteNameOrNull(f.path, out); }
  static void Copy(TextureRef& d, const TextureRef& s, CloneContext&) { d = s; }
};

}  // namespace df
