// The parameterised test that every action-routine table runs through.
#pragma once

#include "unit/adventure/adventure_test_world.h"

#include <gtest/gtest.h>

class ActionRuleTest : public testing::TestWithParam<testworld::RuleCase> {};

inline void checkRuleCase(const testworld::RuleCase& c) {
    testworld::build();
    c.setup();
    EXPECT_EQ(testworld::run(c.routine, c.room, c.noun), c.expected) << c.name;
    EXPECT_TRUE(c.check()) << c.name;
}
