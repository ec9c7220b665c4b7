#ifndef QUORVEL_GAME_BOARD_H
#define QUORVEL_GAME_BOARD_H

#include <wx/gdicmn.h>

// The board's geometry; the rules and the layout read it only from here.
constexpr int kBoardColumns = 25;
constexpr int kBoardRows = 50;

wxSize GetBoardSize();

#endif
