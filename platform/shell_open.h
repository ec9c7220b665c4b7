#ifndef QUORVEL_PLATFORM_SHELL_OPEN_H
#define QUORVEL_PLATFORM_SHELL_OPEN_H

// Windows only: how OpenWithDesktop asks the shell to open a URL.

#include <wx/msw/wrapwin.h>

#include <shellapi.h>

// Hands url to the shell's handler for its scheme; a failure is dropped.
void ShellOpen(const wchar_t* url);

#endif
