/*
 * Keeps one process-wide table of layer names and tags, built with the engine's names on first
 * use. Registering checks the layers, builds a new table aside and then swaps it in, so a rejected
 * one leaves the old in force. Lookups scan the current table, and masks are built from those
 * lookups.
 */
#include "engine/core/Layers.h"

#include <algorithm>
#include <stdexcept>

namespace df {
namespace {

struct Table {
  Layers::LayerNames layers = Layers::kEngineLayers;
  std::vector<std::string> tags{Layers::kEngineTags.begin(), Layers::kEngineTags.end()};
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void Layers::Register(const LayerNames& layers, std::span<const std::string_view> tags) {
  for (int i = 0; i < kCount; ++i) {
    const auto engineName = kEngineLayers[static_cast<size_t>(i)];
    // Slot 4 must stay "Water", for example, while slot 3 is empty in the engine's names and may
    // be given one.
    if (!engineName.empty() && layers[static_cast<size_t>(i)] != engineName)
      throw std::invalid_argument("layer " + std::to_string(i) + " must stay \"" + std::string(engineName) + "\"");
    for (int j = 0; j < i; ++j) {
      if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == layers[static_cast<size_t>(j)])
        throw std::invalid_argument("layer \"" + std::string(layers[static_cast<size_t>(i)]) + "\" named twice");
    }
  }
  // Starts from the engine's tags, so tags from an earlier registration are dropped, not added to.
  Table table;
  table.layers = layers;
  for (auto t : tags) {
    if (std::find(table.tags.begin(), table.tags.end(), t) == table.tags.end()) table.tags.emplace_back(t);
  }
  TheTable() = std::move(table);
}

void Layers::Reset() { TheTable() = Table{}; }

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& layers = TheTable().layers;
  for (int i = 0; i < kCount; ++i) {
    if (layers[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return TheTable().layers[static_cast<size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l < 0) throw std::invalid_argument("unknown layer \"" + std::string(n) + "\" in a layer mask");
    // "Water" and "UI" are layers 4 and 5, giving 16 | 32 = 48.
    mask |= 1u << l;
  }
  return mask;
}

const std::vector<std::string>& Layers::Tags() { return TheTable().tags; }

bool Layers::IsKnownTag(std::string_view tag) {
  const auto& t = Tags();
  return std::find(t.begin(), t.end(), tag) != t.end();
}

}  // namespace df
