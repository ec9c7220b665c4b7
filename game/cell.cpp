#include "game/cell.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(CellList);
