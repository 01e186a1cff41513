// LOOK, INVENTORY and INSPECT: the routines that describe and change nothing.
#pragma once

void actLook();
void actInventory();
void actInspect();
