// Gives each test a freshly constructed live record.
#pragma once

#include "core/game_state.h"

#include <gtest/gtest.h>

class LiveGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        destroyGameState(liveGame);
        constructGameState(liveGame);
    }
    void TearDown() override {
        destroyGameState(liveGame);
        constructGameState(liveGame);
    }
};
