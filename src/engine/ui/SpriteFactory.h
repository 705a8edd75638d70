#pragma once
// Sprites drawn by the game itself from signed distances: rounded panels (nine-sliced),
// discs, rings and the joystick's base and knob. White shapes, tinted by the image colour.
#include <string_view>
#include "engine/ui/UiSprite.h"

namespace df {

namespace SpriteFactory {

// A rounded rectangle of `size` pixels square with corner `radius`, sliced at the radius
// so it stretches to any panel. `outline` > 0 draws only a border of that width.
UiSprite RoundedRect(int size, float radius, float outline = 0.0f);
// A filled disc.
UiSprite Circle(int diameter);
// A full-screen frame: transparent in the middle, opaque toward the edges.
UiSprite Vignette(int size);
// A ring of the given line width.
UiSprite Ring(int diameter, float width);
// The joystick's base: a faint disc inside a ring. Its knob: a disc with a soft rim.
UiSprite JoystickBase(int diameter);
UiSprite JoystickKnob(int diameter);
// A plain white texel, for solid rectangles that must share a batch with sprites.
UiSprite White();
// Line icons on a transparent square: "pause", "play", "plus", "cross", "check",
// "arrow_left", "arrow_right", "home", "star". Empty sprite for another name.
UiSprite Icon(std::string_view name, int size = 96);

// By name, for data: "rounded", "rounded_outline", "circle", "ring", "joystick_base",
// "joystick_knob", "white", and "icon_" followed by an Icon name. Empty sprite for an
// unknown name.
UiSprite ByName(std::string_view name);

}  // namespace SpriteFactory

}  // namespace df
