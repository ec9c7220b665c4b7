#ifndef QUORVEL_PLATFORM_SHELL_OPEN_H
#define QUORVEL_PLATFORM_SHELL_OPEN_H

// Windows only: how OpenWithDesktop asks the shell to open a URL.

#include <wx/msw/wrapwin.h>

#include <shellapi.h>

// The request for the shell's "open" verb on url: shown normally, no owner
// window, no parameters, no working folder, and no error box of the
// shell's own if nothing can open it. url must outlive the request.
SHELLEXECUTEINFOW ShellOpenRequest(const wchar_t* url);

// Hands url to the shell's handler for its scheme; a failure is dropped.
void ShellOpen(const wchar_t* url);

#endif
