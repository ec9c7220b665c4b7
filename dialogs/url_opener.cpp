#include "dialogs/url_opener.h"

#include <utility>

#include <wx/log.h>
#include <wx/utils.h>

namespace
{

void OpenWithDesktop(const wxString& url)
{
    // The toolkit asks GIO for the scheme's default application and falls
    // back on xdg-open; either way the URL travels as one argument, never
    // through a shell. Where nothing can open it, the toolkit would put up an
    // error box of its own: keep it quiet.
    wxLogNull quiet;
    wxLaunchDefaultBrowser(url, wxBROWSER_NOBUSYCURSOR);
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
