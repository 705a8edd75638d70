#pragma once
// Pooled sources are copies of the "AudioSource" template (an audio source and its tag)
// under their owner; without that template the same object is built here.
#include "engine/audio/AudioSource.h"

namespace df {
class Transform;
}

df::AudioSource* CreatePooledSource(df::Transform& parent);
