#include "view/display_scale.h"

#include <wx/window.h>

double PixelsPerDip(const wxWindow& window)
{
#ifdef wxHAS_DPI_INDEPENDENT_PIXELS
    (void)window;
    return 1.0;
#else
    return window.GetDPIScaleFactor();
#endif
}

double DeviceScale(const wxWindow& window)
{
    // One of the two factors is 1 on every platform: the content scale
    // where pixels are independent of the device, the DPI scale elsewhere.
    return PixelsPerDip(window) * window.GetContentScaleFactor();
}
