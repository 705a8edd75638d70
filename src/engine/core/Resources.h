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
#include <typeinfo>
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
  std::shared_ptr<void> LoadAsset(const std::type_info& type, std::string_view path, std::shared_ptr<void> (*make)(),
                                  const FieldOps& ops);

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

namespace detail {
template <class T> std::shared_ptr<void> MakeAsset() { return std::make_shared<T>(); }
// Fills `ptr` and `path` from a path, an inline record or null.
void ReadAssetRef(std::shared_ptr<void>& ptr, std::string& path, const std::type_info& type,
                  std::shared_ptr<void> (*make)(), const FieldOps& ops, const Json& j, ReadContext& ctx);
}  // namespace detail

template <class T> struct FieldTraits<AssetRef<T>> {
  static constexpr const char* kKind = "asset";
  static void Read(AssetRef<T>& f, const Json& j, ReadContext& ctx) {
    std::shared_ptr<void> ptr;
    detail::ReadAssetRef(ptr, f.path, typeid(T), &detail::MakeAsset<T>, FieldOpsOf<T>(), j, ctx);
    f.ptr = std::static_pointer_cast<T>(std::move(ptr));
  }
  static void Write(const AssetRef<T>& f, Json& out) { detail::WriteNameOrNull(f.path, out); }
  static void Copy(AssetRef<T>& d, const AssetRef<T>& s, CloneContext&) { d = s; }
};

template <class T> std::shared_ptr<T> Resources::LoadAsset(std::string_view path) {
  return std::static_pointer_cast<T>(LoadAsset(typeid(T), path, &detail::MakeAsset<T>, FieldOpsOf<T>()));
}

}  // namespace df
