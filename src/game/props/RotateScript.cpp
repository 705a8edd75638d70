/*
 * Turns the object each frame by rotateValue scaled with the frame time.
 */
#include "game/props/RotateScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(RotateScript)

void RotateScript::Update() { transform().Rotate(rotateValue * df::GameTime().deltaTime, false); }
