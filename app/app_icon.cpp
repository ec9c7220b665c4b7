#include "app/app_icon.h"

#include <wx/icon.h>

// Where icons are not compiled resources, the picture is carried as XPM.
#include "resources/quorvel_icon.xpm"

wxIconBundle GetAppIcons()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(quorvel_icon_32_xpm));
    icons.AddIcon(wxIcon(quorvel_icon_16_xpm));
    return icons;
}
