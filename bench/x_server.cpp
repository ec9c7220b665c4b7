#include "x_server.h"

#include <wx/utils.h>

// Last: Xlib's macros (None, Bool, Status) clash with the toolkit's names.
#include <X11/Xlib.h>

void WaitForServer()
{
    // The toolkit's own connection: a second one would not wait for its requests.
    XSync(wxGetX11Display(), False);
}
