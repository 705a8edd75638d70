/*
 * Defines the core's own component registration, which adds no types.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/TypeRegistry.h"

namespace df {

void RegisterCoreTypes(TypeRegistry& types) { (void)types; }

}  // namespace df
