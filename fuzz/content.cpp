// The content loader: the same bytes as an object template, a scene and a configuration
// asset, loaded by the game's own registry over a copy of the shipped data (so they can nest
// the real templates). Bad content must end in one ContentError, never another exception.
#include <cstdio>
#include <memory>

#include "FuzzSupport.h"
#include "app/GameRuntime.h"
#include "engine/core/ContentError.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"

namespace {

template <class F> void Expect(F&& load) {
  try {
    load();
  } catch (const df::ContentError& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) fuzz::Broken("a content error of more than one line");
    if (fuzz::Verbose()) std::fprintf(stderr, "%s\n", e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& root = fuzz::ScratchData();
  const std::string_view bytes = fuzz::Text(data, size);
  fuzz::WriteFile(root / "templates" / "Fuzzed.json", bytes);
  fuzz::WriteFile(root / "scenes" / "Fuzzed.json", bytes);
  fuzz::WriteFile(root / "assets" / "Fuzzed.json", bytes);
  df::EngineOptions o;
  o.dataDir = root;
  df::Engine engine(o);
  RegisterAllTypes(engine.types);
  Expect([&] { engine.resources.LoadTemplate("Fuzzed"); });
  Expect([&] {
    for (df::GameObject* go : engine.resources.BuildScene("Fuzzed")) engine.world.DestroyImmediate(go);
  });
  Expect([&] { engine.resources.LoadAsset<GameConfig>("Fuzzed"); });
  Expect([&] { engine.resources.LoadAsset<GameDatas>("Fuzzed"); });
  return 0;
}
