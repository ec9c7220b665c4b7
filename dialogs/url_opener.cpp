#include "dialogs/url_opener.h"

#include <utility>

#include <wx/log.h>
#include <wx/utils.h>

#ifdef __WINDOWS__
#include "dialogs/shell_open.h"
#endif

namespace
{

// The one place where the platforms differ: Windows asks its shell directly,
// elsewhere the toolkit finds the desktop's handler.
void OpenWithDesktop(const wxString& url)
{
#ifdef __WINDOWS__
    ShellOpen(url.wc_str());
#else
    // The toolkit asks GIO for the scheme's default application and falls
    // back on xdg-open; either way the URL travels as one argument, never
    // through a shell. Where nothing can open it, the toolkit would put up an
    // error box of its own: keep it quiet.
    wxLogNull quiet;
    wxLaunchDefaultBrowser(url, wxBROWSER_NOBUSYCURSOR);
#endif
}

UrlOpener& CurrentOpener()
{
    static UrlOpener opener = OpenWithDesktop;
    return opener;
}

} // namespace

void OpenUrl(const wxString& url)
{
    CurrentOpener()(url);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    if (!opener)
        opener = OpenWithDesktop;
    return std::exchange(CurrentOpener(), std::move(opener));
}
