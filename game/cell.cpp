#include "game/cell.h"

// The toolkit's list macros define the list's code by including this file.
#include <wx/listimpl.cpp> // NOLINT(bugprone-suspicious-include)

WX_DEFINE_LIST(CellList);
