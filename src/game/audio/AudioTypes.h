#pragma once
namespace df {
class TypeRegistry;
}
// Registers the sound and haptics components for content loading.
void RegisterGameAudioTypes(df::TypeRegistry& types);
