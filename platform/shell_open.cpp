#include "platform/shell_open.h"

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
