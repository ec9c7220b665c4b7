#include "app/app_icon.h"

#include <wx/icon.h>

#ifndef __WINDOWS__
// Where icons are not compiled resources, the picture is carried as XPM.
#include "resources/quorvel_icon.xpm"
#endif

wxIconBundle GetAppIcons()
{
#ifdef __WINDOWS__
    // The icon group "wxICON_AAA" of the resource script, every size it
    // holds, from this program's own module.
    return wxIconBundle("wxICON_AAA", nullptr);
#else
    wxIconBundle icons;
    icons.AddIcon(wxIcon(quorvel_icon_32_xpm));
    icons.AddIcon(wxIcon(quorvel_icon_16_xpm));
    return icons;
#endif
}
