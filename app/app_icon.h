#ifndef QUORVEL_APP_APP_ICON_H
#define QUORVEL_APP_APP_ICON_H

#include <wx/iconbndl.h>

// The application's picture at every size that it is carried in.
wxIconBundle GetAppIcons();

#endif
