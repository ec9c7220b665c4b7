#include "platform/platform.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/region.h>
#include <wx/string.h>
#include <wx/utils.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <glib.h>
#endif

#ifdef __WINDOWS__
#include "platform/shell_open.h"
#else
// Where icons are not compiled resources, the picture is carried as XPM.
#include "resources/quorvel_icon.xpm"
#endif

void SetDesktopId(const char* id)
{
    // The Wayland app_id and the X11 WM_CLASS. GTK takes the program's name
    // from the command line unless it is set before GTK starts.
#ifdef __WXGTK__
    g_set_prgname(id);
#else
    (void)id;
#endif
}

wxIconBundle GetAppIcons()
{
#ifdef __WINDOWS__
    // The icon group "wxICON_AAA" of the resource script, every size it
    // holds, from this program's own module.
    return wxIconBundle("wxICON_AAA", nullptr);
#else
    wxIconBundle icons;
    icons.AddIcon(wxIcon(quorvel_icon_32_xpm));
    icons.AddIcon(wxIcon(quorvel_icon_16_xpm));
    return icons;
#endif
}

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

wxBitmap MakeBuffer(const wxWindow& window, const wxSize& size)
{
    // The device's pixels, which the toolkit blits to the screen as they
    // are, marked with the device pixels per device-independent pixel: a
    // memory context sizes its fonts by that mark (on Windows), or draws at
    // it (on GTK), so text is drawn at the screen's resolution.
    wxBitmap buffer;
    buffer.Create(size * window.GetContentScaleFactor());
    buffer.SetScaleFactor(DeviceScale(window));
    return buffer;
}

void SetSmoothing(wxDC& dc, bool smooth)
{
    // Shapes are laid out to the pixel, but cairo smooths their edges. Text
    // keeps the platform's smoothing.
    if (wxGraphicsContext* graphics = dc.GetGraphicsContext())
        graphics->SetAntialiasMode(smooth ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
}

bool CoversAll(const wxRegion& region, const wxRect& rect)
{
    // An empty region may hold no data, which Windows cannot subtract.
    if (region.IsEmpty())
        return rect.IsEmpty();
    wxRegion uncovered(rect);
    uncovered.Subtract(region);
    return uncovered.IsEmpty();
}

void PlaceAgainOnceShown(wxWindow& frame)
{
#ifdef __WXGTK__
    // GTK shows a frame only once the window manager has told the size of
    // its decorations, and the window then goes out without the position
    // that Centre asked for; a window manager that places windows itself
    // (openbox) puts it in a corner. Ask for the position again now that the
    // window is out. The toolkit still believes the frame is there and would
    // skip a move to the same place, so step aside first.
    const wxPoint pos = frame.GetPosition();
    frame.Move(pos.x + 1, pos.y);
    frame.Move(pos);
#else
    (void)frame;
#endif
}

void CentreAgainOnceShown(wxWindow& dialog)
{
#ifdef __WXGTK__
    // GTK applies a font only as the window is first shown, and a dialog
    // sized to its contents grows to fit it then.
    dialog.Centre(wxBOTH);
#else
    (void)dialog;
#endif
}

void OpenWithDesktop(const wxString& url)
{
#ifdef __WINDOWS__
    // The shell's "open" verb, asked directly (platform/shell_open.h).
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
