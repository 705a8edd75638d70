/*
 * Supplies the out-of-class definitions that go with AudioTag's DF_COMPONENT declaration.
 */
#include "game/audio/AudioTag.h"

DF_COMPONENT_IMPL(AudioTag)
