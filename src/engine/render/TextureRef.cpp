/*
 * Turns a JSON value into a texture: a string is resolved to a file and loaded through a
 * process-wide cache, while an object builds a small image in memory. Null and the empty string
 * leave the reference unset. Errors go to the read context, and later statements count on its Fail
 * not returning.
 */
#include "engine/render/TextureRef.h"

#include <map>
#include <mutex>

#include "engine/core/FieldsJson.h"
#include "engine/core/Resources.h"

namespace df {

std::shared_ptr<const Texture> LoadSharedTexture(const std::string& file, std::string& error) {
  // Weak entries: a texture lives while some material or config holds it.
  static std::map<std::string, std::weak_ptr<const Texture>> cache;
  // Held through the load as well, so two threads asking for one file decode it once.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(file); it != cache.end()) {
    // An expired entry falls through to a fresh load, which then replaces it.
    if (auto live = it->second.lock()) return live;
  }
  auto tex = std::make_shared<Texture>();
  TextureLoadResult r = tex->LoadFromFile(file);
  if (!r.ok) {
    // Failures are not cached, so a later request tries the disk again.
    error = r.message;
    return nullptr;
  }
  cache[file] = tex;
  return tex;
}

void FieldTraits<TextureRef>::Read(TextureRef& f, const Json& j, ReadContext& ctx) {
  // Clears a borrowed pointer too; left in place it would hide the newly read texture, because
  // get() prefers it.
  f.Reset();
  if (j.is_null()) return;
  if (j.is_string()) {
    if (j.get<std::string>().empty()) return;
    if (!ctx.resources) ctx.Fail("textures cannot be loaded here");
    std::filesystem::path file;
    try {
      file = ctx.resources->Resolve("textures", j.get<std::string>(), ".png");
    } catch (const ContentError& e) {
      ctx.Fail("texture \"" + j.get<std::string>() + "\": " + e.detail);
    }
    std::string error;
    f.owned = LoadSharedTexture(file.string(), error);
    if (!f.owned) ctx.Fail(error);
    f.path = j.get<std::string>();
    return;
  }
  if (!j.is_object()) ctx.Fail("expected a texture path, an object or null");
  auto colorOf = [&](const Json& c) {
    Color col;
    FieldTraits<Color>::Read(col, c, ctx);
    return col.vec();
  };
  int size = 4, cells = 8;
  // Checks the members before building anything, so a misspelt key is reported rather than
  // ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "size" || key == "cells") {
      if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 4096)
        ctx.Fail("\"" + key + "\" must be a whole number from 1 to 4096");
      (key == "size" ? size : cells) = it->get<int>();
    } else if (key != "solid" && key != "checker") {
      ctx.Fail("unknown texture member \"" + key + "\"");
    }
  }
  if (j.contains("solid")) {
    f.owned = std::make_shared<Texture>(Texture::Solid(colorOf(j["solid"]), size));
  } else if (j.contains("checker")) {
    const Json& c = j["checker"];
    if (!c.is_array() || c.size() != 2) ctx.Fail("\"checker\" takes two colours");
    // The default of 4 suits a flat colour; a checker without a size gets 64, which makes 8-texel
    // cells.
    if (!j.contains("size")) size = 64;
    f.owned = std::make_shared<Texture>(Texture::Checker(colorOf(c[0]), colorOf(c[1]), size, cells));
  } else {
    ctx.Fail("a texture object needs \"solid\" or \"checker\"");
  }
}

}  // namespace df
