/*
 * Marks its object on Awake to survive scene loads.
 */
#include "game/core/DoNotDestroy.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(DoNotDestroy)

void DoNotDestroy::Awake() { df::TheWorld().DontDestroyOnLoad(&gameObject()); }
