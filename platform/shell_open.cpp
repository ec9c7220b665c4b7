#include "platform/shell_open.h"

// The request for the shell's "open" verb on url: shown normally, no owner
// window, no parameters, no working folder, and no error box of the shell's
// own if nothing can open it. url must outlive the request. Its test
// declares it for itself.
SHELLEXECUTEINFOW ShellOpenRequest(const wchar_t* url)
{
    SHELLEXECUTEINFOW request = {};
    // The size of this build's structure: a 64-bit shell refuses the 32-bit
    // size (60 bytes) with ERROR_INVALID_PARAMETER.
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = url;
    request.nShow = SW_SHOW;
    return request;
}

void ShellOpen(const wchar_t* url)
{
    SHELLEXECUTEINFOW request = ShellOpenRequest(url);
    ShellExecuteExW(&request);
}
