// TAKE, DROP and MOVE: what the player carries, and the finds they uncover.
#pragma once

void actTake();
void actDrop();
void actMove();
