// GO, the compass directions, SWIM and JUMP, with the hazards on the way.
#pragma once

#include <cstdint>

void actNorth();
void actSouth();
void actEast();
void actWest();
void actGo();
void actSwim();
void actJump();
// The walk shared by SOUTH (column 2) and EAST (column 3), with the fire and the snake.
void walkSouthOrEast(int32_t column);
