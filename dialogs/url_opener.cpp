#include "dialogs/url_opener.h"

#include <utility>

#include "platform/platform.h"

namespace
{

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
