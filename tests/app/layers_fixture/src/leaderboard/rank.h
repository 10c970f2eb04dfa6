#include "board/map_view.h"  // the leaderboard reaches into the board
