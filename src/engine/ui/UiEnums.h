#pragma once
// Data names of the interface enumerations, so content says "Filled" rather than 2.
#include "engine/core/Fields.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextLayout.h"

DF_ENUM_NAMES(df::ImageType, "Simple", "Sliced", "Filled")
DF_ENUM_NAMES(df::FillMethod, "Horizontal", "Vertical", "Radial360")
DF_ENUM_NAMES(df::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
DF_ENUM_NAMES(df::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
