#include <gtest/gtest.h>
#include "engine/audio/SilentBackend.h"
TEST(Placeholder, Builds) { df::SilentBackend b; EXPECT_EQ(b.playingCount(), 0); }
