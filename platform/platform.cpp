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
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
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

// cppcheck-suppress constParameterReference ; changed by the GTK build's code, which cppcheck does not configure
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

#if defined(__WXGTK__) && defined(GDK_WINDOWING_WAYLAND)
// The title bar that GTK draws in the window, or null where it draws none.
static GtkWidget* OwnTitleBar(GtkWindow* window)
{
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (!GDK_IS_WAYLAND_DISPLAY(display) || !gtk_window_get_decorated(window) ||
        gdk_wayland_display_prefers_ssd(display))
        return nullptr;
    // GTK's own title bar is one of the window's internal children, which
    // gtk_window_get_titlebar does not give.
    GtkWidget* titleBar = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(window),
        [](GtkWidget* child, gpointer found) {
            if (GTK_IS_HEADER_BAR(child))
                *static_cast<GtkWidget**>(found) = child;
        },
        static_cast<gpointer>(&titleBar));
    return titleBar;
}

// The toolkit counts the invisible shadow around a window whose title bar GTK
// draws as part of the window's size, and so shrank the window by it as it
// went out. GTK counts the title bar in a window's size but not the shadow,
// and takes the size asked for without the title bar.
static void FitOwnTitleBar(GtkWindow* window, const wxSize& size)
{
    if (GtkWidget* titleBar = OwnTitleBar(window))
        gtk_window_resize(window, size.x, size.y - gtk_widget_get_allocated_height(titleBar));
}
#endif

#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
// How much wider and taller the window manager's frame makes the window, in
// the window's pixels: false until it has told.
static bool FrameExtents(GdkWindow* window, wxSize& extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window),
                                          gdk_x11_get_xatom_by_name("_NET_FRAME_EXTENTS"), 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &left, &data);
    const bool found = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (found)
    {
        // Left, right, top, bottom, as longs (Xlib's form of 32-bit items),
        // in the screen's pixels.
        const long* edges = reinterpret_cast<const long*>(data);
        const long scale = gdk_window_get_scale_factor(window);
        extents = wxSize(static_cast<int>((edges[0] + edges[1]) / scale),
                         static_cast<int>((edges[2] + edges[3]) / scale));
    }
    if (data)
        XFree(data);
    return found && extents != wxSize(0, 0);
}

// Takes the window manager's frame out of the window's size, where the
// window with its frame is not the size asked for: false while the window
// manager has not told its frame.
static bool FitFrameToSize(GtkWindow* window, const wxSize& size)
{
    wxSize extents;
    if (!FrameExtents(gtk_widget_get_window(GTK_WIDGET(window)), extents))
        return false;
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    if (wxSize(width, height) + extents != size)
        gtk_window_resize(window, size.x - extents.x, size.y - extents.y);
    return true;
}

static gboolean OnFrameExtents(GtkWidget* widget, const GdkEventProperty* event, gpointer asked)
{
    // Once, so that a player's resizing stands.
    if (event->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS") &&
        FitFrameToSize(GTK_WINDOW(widget), *static_cast<const wxSize*>(asked)))
        g_signal_handlers_disconnect_by_data(widget, asked);
    return FALSE;
}

// The toolkit asks the window manager for its frame before it first shows a
// window, and takes the frame out of the size. Where the window manager does
// not answer (KWin), or not in time (a busy machine), the window goes out at
// the whole size with the frame around it: take the frame out once the
// window manager has told it.
static void FitFrameOnceTold(GtkWindow* window, const wxSize& size)
{
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GDK_IS_X11_SCREEN(screen) &&
        gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) &&
        !FitFrameToSize(window, size))
        g_signal_connect_data(
            window, "property-notify-event", G_CALLBACK(OnFrameExtents), new wxSize(size),
            [](gpointer asked, GClosure*) { delete static_cast<wxSize*>(asked); }, GConnectFlags(0));
}
#endif

// cppcheck-suppress constParameterReference ; changed by the GTK build's code, which cppcheck does not configure
void SizeAgainOnceShown(wxWindow& frame, const wxSize& size)
{
#if defined(__WXGTK__) && defined(GDK_WINDOWING_WAYLAND)
    FitOwnTitleBar(GTK_WINDOW(frame.GetHandle()), size);
#endif
#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
    FitFrameOnceTold(GTK_WINDOW(frame.GetHandle()), size);
#endif
    // Elsewhere the toolkit gives the size asked for.
    (void)frame;
    (void)size;
}

// cppcheck-suppress constParameterReference ; changed by the GTK build's code, which cppcheck does not configure
void AllocateBeforeShown(wxWindow& frame)
{
#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
    // On X11 the toolkit makes the window before it shows it, so that it
    // can ask the window manager for the frame's size first. It makes it at
    // the size GTK gives a window not yet laid out, which it widens to 2 x 1
    // so that GTK does not lay it out then; GTK lays it out at that size as
    // it shows it, the menu bar in 2 pixels (a Gtk-CRITICAL from
    // gtk_distribute_natural_allocation), and the window goes out at its
    // smallest in a corner before it takes its size. Given its size now, it
    // is made, laid out and shown at it.
    GtkWindow* window = GTK_WINDOW(frame.GetHandle());
    GtkWidget* widget = GTK_WIDGET(window);
    if (!GDK_IS_X11_SCREEN(gtk_widget_get_screen(widget)) || gtk_widget_get_realized(widget))
        return;
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    const GtkAllocation allocation{0, 0, width, height};
    gtk_widget_set_allocation(widget, &allocation);
#else
    // Elsewhere the window is laid out at its size as it is shown.
    (void)frame;
#endif
}

// cppcheck-suppress constParameterReference ; changed by the GTK build's code, which cppcheck does not configure
void LetMenuBarBeCut(wxWindow& menuBar)
{
#ifdef __WXGTK__
    // A frame can be made narrower than its menu bar's items where nothing
    // holds it to its smallest size (X11 without a window manager): GTK then
    // lays the menu bar out in too little room (a Gtk-CRITICAL from
    // gtk_distribute_natural_allocation) before it asks for its smallest
    // size again. In a view that scrolls sideways, with no scroll bar and no
    // focus of its own, the menu bar keeps its room and is cut off at the
    // frame's edge, and the frame keeps the width it was given.
    GtkWidget* bar = menuBar.GetHandle();
    GtkWidget* box = gtk_widget_get_parent(bar);
    if (!GTK_IS_BOX(box))
        return;
    int position = 0;
    gtk_container_child_get(GTK_CONTAINER(box), bar, "position", &position, nullptr);
    GtkWidget* view = gtk_scrolled_window_new(nullptr, nullptr);
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(view);
    gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
    gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
    gtk_scrolled_window_set_shadow_type(scrolled, GTK_SHADOW_NONE);
    gtk_widget_set_can_focus(view, FALSE);
    g_object_ref(bar);
    gtk_container_remove(GTK_CONTAINER(box), bar);
    gtk_container_add(GTK_CONTAINER(view), bar);
    g_object_unref(bar);
    // The view the scrolled window put the menu bar in.
    GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(view));
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
    gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(box), view, position);
    gtk_widget_show(viewport);
    gtk_widget_show(view);
#else
    // Elsewhere the system's menu bar fits any width of the frame (Windows
    // moves its items onto more rows).
    (void)menuBar;
#endif
}

// cppcheck-suppress constParameterReference ; changed by the GTK build's code, which cppcheck does not configure
void CentreAgainOnceShown(wxWindow& dialog)
{
#ifdef __WXGTK__
    // GTK applies a font only as the window is first shown, and a dialog
    // sized to its contents grows to fit it then.
    dialog.Centre(wxBOTH);
#ifdef GDK_WINDOWING_X11
    // Where the window manager told the parent's frame only once the parent
    // was shown (KWin), the toolkit still takes the parent's window without
    // its title bar for the parent: move by the difference between the
    // centre of that and the centre of the frame the player sees.
    const wxWindow* parent = dialog.GetParent();
    GdkWindow* parentWindow = parent ? gtk_widget_get_window(parent->GetHandle()) : nullptr;
    if (parentWindow && GDK_IS_X11_WINDOW(parentWindow))
    {
        GdkRectangle seen{};
        gdk_window_get_frame_extents(parentWindow, &seen);
        const wxRect believed = parent->GetScreenRect();
        const wxPoint shift((2 * seen.x + seen.width - 2 * believed.x - believed.width) / 2,
                            (2 * seen.y + seen.height - 2 * believed.y - believed.height) / 2);
        if (shift != wxPoint(0, 0))
            dialog.Move(dialog.GetPosition() + shift);
    }
#endif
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
    const wxLogNull quiet;
    wxLaunchDefaultBrowser(url, wxBROWSER_NOBUSYCURSOR);
#endif
}
