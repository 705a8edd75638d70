#pragma once
// Content by resource path under the data folder: object templates ("Enemy",
// "Levels/Level3"), scenes, configuration assets and raw JSON. A path that would leave the
// data folder is refused. Templates are read once into prototypes that never run; every
// instance is a copy.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Fields.h"

namespace df {

class World;
class TypeRegistry;
class GameObject;
class Transform;

// Limits on one content file, nested templates included: far above what the game ships
// (about 1,000 objects and 10 levels in the largest level), low enough that a broken or hostile
// file fails with a message instead of exhausting memory or the stack.
inline constexpr std::size_t kMaxObjectsPerFile = 100000;
inline constexpr int kMaxObjectDepth = 128;
inline constexpr std::size_t kMaxTemplateNesting = 32;

class Resources {
 public:
  Resources(World& world, const TypeRegistry& types);
  void SetDataRoot(const std::filesystem::path& root);
  const std::filesystem::path& dataRoot() const { return _root; }

  // `folder`/`path``extension` under the data root; throws ContentError when the path is
  // malformed, leaves the data root or names no file.
  std::filesystem::path Resolve(std::string_view folder, std::string_view path,
                                std::string_view extension = ".json") const;
  bool Exists(std::string_view folder, std::string_view path, std::string_view extension = ".json") const;
  // The data-relative name of a resolved file, for messages.
  std::string DisplayName(const std::filesystem::path& file) const;

  // Parsed JSON (comments allowed); throws ContentError naming the file.
  Json LoadJson(const std::filesystem::path& file) const;

  // The prototype of a template under templates/; throws ContentError.
  GameObject& LoadTemplate(std::string_view path);
  bool HasTemplate(std::string_view path) const { return Exists("templates", path); }
  // A live copy of a template in the active scene (or under `parent`).
  GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

  // A shared configuration asset under assets/, read with its type's Fields; one instance per
  // path, so every holder sees the same record.
  template <class T> std::shared_ptr<T> LoadAsset(std::string_view path);

  // Builds the objects of a scene file as prototypes (nothing runs); the scene manager makes
  // them live. Throws ContentError.
  std::vector<GameObject*> BuildScene(std::string_view name);

  // Reads one object tree from JSON into prototypes under `parent`. Used for templates,
  // scenes, and by tools; references are resolved by the caller with ResolveReferences.
  GameObject* ReadObject(const Json& j, Transform* parent, ReadContext& ctx);
  void ResolveReferences(ReadContext& ctx, GameObject* fileRoot, const std::vector<GameObject*>& sceneRoots);

  void UnloadUnusedAssets();

 private:
  void ApplyOverrides(GameObject& go, const Json& list, ReadContext& ctx);
  void ReadComponents(GameObject& go, const Json& list, ReadContext& ctx);
  void ReadTransform(GameObject& go, const Json& j, ReadContext& ctx);
  void CountObjects(ReadContext& ctx, std::size_t added) const;

  World& _world;
  const TypeRegistry& _types;
  std::filesystem::path _root;
  std::map<std::string, GameObject*, std::less<>> _templates;
  std::map<std::string, std::size_t, std::less<>> _templateSizes;  // objects in each, nested ones included
  std::vector<std::string> _loading;  // template paths being read, to refuse cycles
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> _assets;
};

// A field naming a shared configuration asset by path ("Config/GameConfig"), or holding an
// inline record of its own.
template <class T> struct AssetRef {
  std::shared_ptr<T> ptr;
  std::string path;
  T* operator->() const { return ptr.get(); }
  T& operator*() const { return *ptr; }
  T* get() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

template <class T> struct FieldTraits<AssetRef<T>> {
  static constexpr const char* kKind = "asset";
  static void Read(AssetRef<T>& f, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      f = {};
    } else if (j.is_string()) {
      if (!ctx.resources) ctx.Fail("assets cannot be loaded here");
      f.path = j.get<std::string>();
      try {
        f.ptr = ctx.resources->LoadAsset<T>(f.path);
      } catch (const ContentError& e) {
        ctx.Fail("asset \"" + f.path + "\": " + e.what());
      }
    } else if (j.is_object()) {
      auto p = std::make_shared<T>();
      FieldTraits<T>::Read(*p, j, ctx);
      f.ptr = p;
      f.path.clear();
    } else {
      ctx.Fail("expected an asset path, an object or null");
    }
  }
  static Json Write(const AssetRef<T>& f) { return f.path.empty() ? Json(nullptr) : Json(f.path); }
  static void Copy(AssetRef<T>& d, const AssetRef<T>& s, CloneContext&) { d = s; }
};

template <class T> std::shared_ptr<T> Resources::LoadAsset(std::string_view path) {
  const auto key = std::make_pair(std::type_index(typeid(T)), std::string(path));
  if (auto it = _assets.find(key); it != _assets.end()) return std::static_pointer_cast<T>(it->second);
  const std::filesystem::path file = Resolve("assets", path);
  const Json j = LoadJson(file);
  auto asset = std::make_shared<T>();
  ReadContext ctx;
  ctx.file = DisplayName(file);
  ctx.resources = this;
  FieldTraits<T>::Read(*asset, j, ctx);
  _assets[key] = asset;
  return asset;
}

}  // namespace df
