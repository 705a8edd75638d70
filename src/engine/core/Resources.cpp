/*
 * Turns JSON under the data root into prototype objects and shared assets. A resource path goes
 * through Resolve to a real file, LoadJson parses it, and ReadObject builds the tree, calling
 * itself for children and LoadTemplate for nested templates. References wait in the ReadContext
 * until the tree is complete, because a target may come later in the file, and ResolveReferences
 * then binds them. The same context carries the object path and field name for error messages, and
 * the counts checked against the limits. Templates and assets are cached by path once they have
 * been read successfully. SetDataRoot has to come before any lookup.
 */
#include "engine/core/Resources.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace df {

namespace fs = std::filesystem;

Resources::Resources(World& world, const TypeRegistry& types) : _world(world), _types(types) {}

void Resources::SetDataRoot(const fs::path& root) {
  std::error_code ec;
  // Resolve compares canonical file paths with this root as a text prefix, so links and dot parts
  // must be resolved here as well.
  _root = fs::weakly_canonical(fs::absolute(root), ec);
  if (ec) _root = fs::absolute(root);
}

// Checks the text alone, without touching the disk. "Levels/Level3" passes, while "/a", "../a",
// "a//b" and "C:a" are refused.
static bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The <= lets the loop see the empty part after a trailing slash: for "a/" start becomes 2,
  // equal to the size, and the path is refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

fs::path Resources::Resolve(std::string_view folder, std::string_view path, std::string_view extension) const {
  const std::string shown = std::string(folder) + "/" + std::string(path);
  if (!IsSafeRelative(path)) {
    throw ContentError(shown, "", "", "resource path must stay inside the data folder");
  }
  const fs::path file = _root / fs::path(std::string(folder)) / fs::path(std::string(path) + std::string(extension));
  // The lexical check above is not enough when the data folder holds links.
  std::error_code ec;
  // Following links first means the prefix test below sees where the file really lies, not how its
  // path was spelled.
  const fs::path real = fs::weakly_canonical(file, ec);
  // The closing slash keeps a sibling folder from matching: with the root "/x/data", the file
  // "/x/data2/a.json" fails the test.
  const std::string rootText = _root.string() + "/";
  if (ec || real.string().compare(0, rootText.size(), rootText) != 0) {
    throw ContentError(shown, "", "", "resource path must stay inside the data folder");
  }
  if (!fs::is_regular_file(real)) throw ContentError(shown + std::string(extension), "", "", "no such resource");
  return real;
}

// A malformed path gives false just like a missing file. The content is not parsed, so true does
// not mean that the file will load.
bool Resources::Exists(std::string_view folder, std::string_view path, std::string_view extension) const {
  try {
    Resolve(folder, path, extension);
    return true;
  } catch (const ContentError&) {
    return false;
  }
}

// With the root "/x/data", "/x/data/scenes/A.json" becomes "data/scenes/A.json"; a file outside
// the root keeps its full path.
std::string Resources::DisplayName(const fs::path& file) const {
  const std::string f = file.string(), r = _root.string() + "/";
  return f.compare(0, r.size(), r) == 0 ? "data/" + f.substr(r.size()) : f;
}

Json Resources::LoadJson(const fs::path& file) const {
  std::string text, error;
  if (!ReadTextFile(file.string(), text, error)) throw ContentError(DisplayName(file), "", "", error);
  Json j;
  if (!ParseJsonText(text, j, error)) throw ContentError(DisplayName(file), "", "", error);
  return j;
}

// Changes only what the record mentions, so an object copied from a template keeps its other
// values. ctx.field is set before each read so that a failure names the right member, and the
// caller's value is put back at the end.
void Resources::ReadTransform(GameObject& go, const Json& j, ReadContext& ctx) {
  Transform& t = go.transform();
  const std::string saved = ctx.field;
  if (auto it = j.find("position"); it != j.end()) {
    ctx.field = "position";
    Vec3 p;
    FieldTraits<Vec3>::Read(p, *it, ctx);
    t.SetLocalPosition(p);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    ctx.field = "rotation";
    Quat q;
    FieldTraits<Quat>::Read(q, *it, ctx);
    t.SetLocalRotation(q);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    ctx.field = "scale";
    Vec3 s;
    // A single number scales all axes alike: 2 becomes (2, 2, 2).
    if (it->is_number()) {
      s = Vec3(ReadFiniteFloat(*it, ctx));
    } else {
      FieldTraits<Vec3>::Read(s, *it, ctx);
    }
    t.SetLocalScale(s);
  }
  if (auto it = j.find("tag"); it != j.end()) {
    ctx.field = "tag";
    FieldTraits<std::string>::Read(go.tag, *it, ctx);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    ctx.field = "layer";
    std::string name;
    FieldTraits<std::string>::Read(name, *it, ctx);
    const int layer = Layers::NameToLayer(name);
    if (layer < 0) ctx.Fail("unknown layer \"" + name + "\"");
    go.layer = layer;
  }
  if (auto it = j.find("active"); it != j.end()) {
    ctx.field = "active";
    bool active = true;
    FieldTraits<bool>::Read(active, *it, ctx);
    go.SetActive(active);
  }
  ctx.field = saved;
}

// Adds components in list order, each one created before its fields are read into it. Nothing is
// looked up among the components already there, so a type listed twice is added twice.
void Resources::ReadComponents(GameObject& go, const Json& list, ReadContext& ctx) {
  if (!list.is_array()) {
    ctx.field = "components";
    ctx.Fail("expected an array");
  }
  for (const Json& cj : list) {
    ctx.field.clear();
    if (!cj.is_object() || !cj.contains("component") || !cj["component"].is_string()) {
      ctx.field = "components";
      ctx.Fail("each component needs a \"component\" type name");
    }
    const std::string typeName = cj["component"].get<std::string>();
    const ComponentType* type = _types.Find(typeName);
    // A registered type without a create function cannot be built from a file and is reported as
    // unknown too.
    if (!type || !type->create) ctx.Fail("unknown component type \"" + typeName + "\"");
    Component* c = go.AddComponent(*type);
    JsonFieldReader reader(cj, ctx);
    // "component" and "enabled" are handled by this loop rather than by the type's own fields, so
    // the reader is told about them before readFields and Finish run.
    reader.Reserve("component");
    if (cj.contains("enabled")) {
      reader.Reserve("enabled");
      if (!cj["enabled"].is_boolean()) {
        ctx.field = "enabled";
        ctx.Fail("expected true or false");
      }
      c->SetEnabled(cj["enabled"].get<bool>());
    }
    ctx.field = typeName;
    if (type->readFields) type->readFields(*c, reader);
    reader.Finish();
    ctx.field.clear();
  }
}

// Changes components that already exist below go and adds none; a path or component that is not
// found is an error. Paths start at go, and a record without one uses ".".
void Resources::ApplyOverrides(GameObject& go, const Json& list, ReadContext& ctx) {
  ctx.field = "overrides";
  if (!list.is_array()) ctx.Fail("expected an array");
  for (const Json& o : list) {
    ctx.field = "overrides";
    if (!o.is_object() || !o.contains("component") || !o["component"].is_string()) {
      ctx.Fail("each override needs a \"component\" type name");
    }
    std::string path = ".";
    if (auto p = o.find("path"); p != o.end()) {
      if (!p->is_string()) {
        ctx.field = "overrides.path";
        ctx.Fail("expected an object path");
      }
      path = p->get<std::string>();
    }
    Transform* t = go.transform().Find(path);
    if (!t) ctx.Fail("override names a missing object \"" + path + "\"");
    const std::string typeName = o["component"].get<std::string>();
    Component* target = nullptr;
    for (auto& c : t->gameObject().components()) {
      // When an object has several components of the same type, the first one is changed.
      if (c->Type().name == typeName) {
        target = c.get();
        break;
      }
    }
    if (!target) ctx.Fail("override names a missing component \"" + typeName + "\" on \"" + path + "\"");
    if (!o.contains("fields") || !o["fields"].is_object()) ctx.Fail("override needs \"fields\"");
    JsonFieldReader reader(o["fields"], ctx);
    // As in a component's own record, "enabled" switches it on or off.
    if (const Json& f = o["fields"]; f.contains("enabled")) {
      reader.Reserve("enabled");
      if (!f["enabled"].is_boolean()) {
        ctx.field = typeName + ".enabled";
        ctx.Fail("expected true or false");
      }
      target->SetEnabled(f["enabled"].get<bool>());
    }
    ctx.field = typeName;
    if (target->Type().readFields) target->Type().readFields(*target, reader);
    reader.Finish();
  }
  ctx.field.clear();
}

// Builds one object and then its children, depth first. References found on the way stay pending
// in ctx, so the caller must run ResolveReferences once the whole file has been read.
GameObject* Resources::ReadObject(const Json& j, Transform* parent, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  static const char* kKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                "components", "children", "template", "overrides"};
  std::string name = "GameObject";
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      ctx.field = "name";
      ctx.Fail("expected a string");
    }
    name = it->get<std::string>();
  }
  // Error messages show the chain of names, such as "Level/Door/Handle". The old path is put back
  // before returning, so that siblings do not pile up in it.
  const std::string savedPath = ctx.objectPath;
  ctx.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
  // The outermost object counts as level 1, so with a limit of 128 the 129th level fails, before
  // any object is made for it.
  if (++ctx.objectDepth > kMaxObjectDepth) {
    ctx.field.clear();
    ctx.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  }
  // Refusing unknown members turns a misspelt key such as "postion" into an error instead of a
  // setting that is silently ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
      ctx.field = it.key();
      ctx.Fail("unknown object member");
    }
  }
  GameObject* go = nullptr;
  if (auto it = j.find("template"); it != j.end()) {
    ctx.field = "template";
    if (!it->is_string()) ctx.Fail("expected a template path");
    GameObject* proto = nullptr;
    const std::string nested = it->get<std::string>();
    try {
      // The nested file is read with a context of its own. Failing again through ctx adds the
      // object that asked for the template to the message.
      proto = &LoadTemplate(nested);
    } catch (const ContentError& e) {
      ctx.Fail(std::string("nested template: ") + e.what());
    }
    // Counted before the copy is made: templates nesting templates multiply.
    CountObjects(ctx, _templateSizes[nested]);
    // The cached prototype is shared by later uses, so the members below are applied to a copy.
    go = _world.ClonePrototype(*proto, parent);
    // Without this test the default "GameObject" would replace the name that came with the
    // template.
    if (j.contains("name")) go->name = name;
    ctx.field.clear();
  } else {
    CountObjects(ctx, 1);
    go = _world.CreatePrototype(name, parent);
  }
  ReadTransform(*go, j, ctx);
  // Overrides come before this record's own components and children, so they reach only what the
  // template brought in.
  if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*go, *it, ctx);
  if (auto it = j.find("components"); it != j.end()) ReadComponents(*go, *it, ctx);
  if (auto it = j.find("children"); it != j.end()) {
    ctx.field = "children";
    if (!it->is_array()) ctx.Fail("expected an array");
    ctx.field.clear();
    for (const Json& child : *it) ReadObject(child, &go->transform(), ctx);
  }
  ctx.objectPath = savedPath;
  --ctx.objectDepth;
  return go;
}

// An object made from a template adds the template's whole size, since it takes the place of that
// template's root. A template of 500 objects used 200 times gives exactly 100,000 and passes; one
// more object fails.
void Resources::CountObjects(ReadContext& ctx, std::size_t added) const {
  ctx.objectCount += added;
  if (ctx.objectCount > kMaxObjectsPerFile) {
    ctx.field.clear();
    ctx.Fail("more than " + std::to_string(kMaxObjectsPerFile) + " objects, nested templates included");
  }
}

// With a fileRoot, paths start below that root and "." is the root itself. Without one, the first
// part of a path picks a scene root by name, so "Level/Door" looks for "Door" under "Level".
void Resources::ResolveReferences(ReadContext& ctx, GameObject* fileRoot, const std::vector<GameObject*>& sceneRoots) {
  for (auto& ref : ctx.pendingRefs) {
    GameObject* target = nullptr;
    if (fileRoot) {
      if (ref.path == ".") {
        target = fileRoot;
      } else if (Transform* t = fileRoot->transform().Find(ref.path)) {
        target = &t->gameObject();
      }
    } else {
      const size_t slash = ref.path.find('/');
      // Without a slash the length is npos, which takes the whole path as the root name.
      const std::string rootName = ref.path.substr(0, slash);
      // Several roots may share a name, so the search goes on until one of them also contains the
      // rest of the path.
      for (GameObject* r : sceneRoots) {
        if (r->name != rootName) continue;
        if (slash == std::string::npos) {
          target = r;
        } else if (Transform* t = r->transform().Find(ref.path.substr(slash + 1))) {
          target = &t->gameObject();
        }
        if (target) break;
      }
    }
    if (!target) throw ContentError(ctx.file, ref.objectPath, ref.field, "reference to a missing object \"" + ref.path + "\"");
    if (!ref.bind(target)) {
      throw ContentError(ctx.file, ref.objectPath, ref.field,
                         "object \"" + ref.path + "\" lacks the referenced component");
    }
  }
  // Emptied so that a context used again does not bind the same references twice.
  ctx.pendingRefs.clear();
}

GameObject& Resources::LoadTemplate(std::string_view path) {
  if (auto it = _templates.find(path); it != _templates.end()) return *it->second;
  // A template enters the cache only when finished, so one still being read is found here instead.
  // If A nests B and B nests A, the second request for A stops at this test.
  if (std::find(_loading.begin(), _loading.end(), path) != _loading.end()) {
    throw ContentError("templates/" + std::string(path) + ".json", "", "template", "template nests itself");
  }
  if (_loading.size() >= kMaxTemplateNesting) {
    throw ContentError("templates/" + std::string(path) + ".json", "", "template",
                       "templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep");
  }
  const fs::path file = Resolve("templates", path);
  const Json j = LoadJson(file);
  ReadContext ctx;
  ctx.file = DisplayName(file);
  ctx.resources = this;
  // Pushed only after the file has been found and parsed, so a failure in those steps leaves
  // nothing to pop.
  _loading.emplace_back(path);
  GameObject* root = nullptr;
  try {
    root = ReadObject(j, nullptr, ctx);
    ResolveReferences(ctx, root, {});
  } catch (...) {
    // Left in the list, a failed path would look like a template nesting itself on the next
    // attempt.
    _loading.pop_back();
    if (root) _world.DestroyImmediate(root);
    throw;
  }
  _loading.pop_back();
  _templates.emplace(std::string(path), root);
  // ReadObject adds this total when another file nests the template, which saves walking the
  // prototype again.
  _templateSizes[std::string(path)] = ctx.objectCount;
  return *root;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
  return _world.Instantiate(LoadTemplate(path), parent);
}

// All root objects share one context, so the object limit covers the scene as a whole and a
// reference may lead from one root to another.
std::vector<GameObject*> Resources::BuildScene(std::string_view name) {
  const fs::path file = Resolve("scenes", name);
  const Json j = LoadJson(file);
  ReadContext ctx;
  ctx.file = DisplayName(file);
  ctx.resources = this;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    ctx.field = "objects";
    ctx.Fail("a scene file needs an \"objects\" array");
  }
  std::vector<GameObject*> roots;
  try {
    for (const Json& o : j["objects"]) roots.push_back(ReadObject(o, nullptr, ctx));
    ResolveReferences(ctx, nullptr, roots);
  } catch (...) {
    for (GameObject* r : roots) _world.DestroyImmediate(r);
    throw;
  }
  return roots;
}

void Resources::UnloadUnusedAssets() {
  // Configuration assets are shared by the live objects that hold them; drop only the ones
  // nobody holds any more.
  for (auto it = _assets.begin(); it != _assets.end();) {
    // A count of 1 means that only this cache holds the asset. An asset held by another cached
    // asset may need a second call, because its holder can be dropped after it was passed over.
    it = it->second.use_count() == 1 ? _assets.erase(it) : std::next(it);
  }
}

std::shared_ptr<void> Resources::LoadAsset(const std::type_info& type, std::string_view path,
                                           std::shared_ptr<void> (*make)(), const FieldOps& ops) {
  // The type is part of the key, so the same path read as two types gives two separate records.
  const auto key = std::make_pair(std::type_index(type), std::string(path));
  if (auto it = _assets.find(key); it != _assets.end()) return it->second;
  const std::filesystem::path file = Resolve("assets", path);
  const Json j = LoadJson(file);
  std::shared_ptr<void> asset = make();
  ReadContext ctx;
  ctx.file = DisplayName(file);
  ctx.resources = this;
  ops.read(asset.get(), j, ctx);
  // Stored only after the read succeeds, so a file that failed is read afresh on the next request.
  _assets[key] = asset;
  return asset;
}

// A path gives the shared cached record, an object gives a private one with an empty path, and
// null clears both.
void detail::ReadAssetRef(std::shared_ptr<void>& ptr, std::string& path, const std::type_info& type,
                          std::shared_ptr<void> (*make)(), const FieldOps& ops, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    ptr.reset();
    path.clear();
  } else if (j.is_string()) {
    if (!ctx.resources) ctx.Fail("assets cannot be loaded here");
    path = j.get<std::string>();
    try {
      ptr = ctx.resources->LoadAsset(type, path, make, ops);
    } catch (const ContentError& e) {
      ctx.Fail("asset \"" + path + "\": " + e.what());
    }
  } else if (j.is_object()) {
    // Read into a separate record first, so a failure leaves ptr as it was.
    std::shared_ptr<void> p = make();
    ops.read(p.get(), j, ctx);
    ptr = std::move(p);
    path.clear();
  } else {
    ctx.Fail("expected an asset path, an object or null");
  }
}

}  // namespace df
