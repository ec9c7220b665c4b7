#include "dialogs/url_opener.h"

#include <functional>
#include <utility>

#include "platform/platform.h"

// What OpenUrl hands the URL to: the desktop, or an observer that the tests
// put in its place (tests/test_support.h declares SetUrlOpener for them).
using UrlOpener = std::function<void(const wxString& url)>;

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
