#include "view/canvas.h"

#include <cstddef>

#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/region.h>

#include "game/document.h"
#include "platform/platform.h"
#include "view/board_colour.h"
#include "view/board_rendering.h"
#include "view/texture.h"
#include "view/view.h"

namespace
{

constexpr int kCanvasFontPointSize = 8;
// Logical pixels the buffer is made larger than the window by, on each side
// that may grow; it is made anew when the window outgrows it or becomes
// smaller than it by twice this.
constexpr int kBufferSlack = 128;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(QuorvelCanvas, wxWindow);

wxBEGIN_EVENT_TABLE(QuorvelCanvas, wxWindow)
    EVT_SIZE(QuorvelCanvas::OnSize)
    EVT_PAINT(QuorvelCanvas::OnPaint)
    EVT_DPI_CHANGED(QuorvelCanvas::OnDPIChanged)
    EVT_SYS_COLOUR_CHANGED(QuorvelCanvas::OnSysColourChanged)
    EVT_ERASE_BACKGROUND(QuorvelCanvas::OnEraseBackground)
    EVT_LEFT_DOWN(QuorvelCanvas::OnLeftDown)
    EVT_KEY_DOWN(QuorvelCanvas::OnKeyDown)
wxEND_EVENT_TABLE()

QuorvelCanvas::QuorvelCanvas() = default;

QuorvelCanvas::QuorvelCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

QuorvelCanvas::~QuorvelCanvas() = default;

bool QuorvelCanvas::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    wxWindow::Create(parent, id, pos, size, style, wxPanelNameStr);
    wxFont font = GetFont();
    font.SetPointSize(kCanvasFontPointSize);
    SetFont(font);
    return true;
}

void QuorvelCanvas::LoadTexture()
{
    // The same stones drawn at 1, 2 and 3 times the resolution, scaled down
    // to the scale's period: at 150% the 2x source at 197 device pixels.
    struct Source
    {
        const unsigned char* bytes;
        std::size_t size;
    };
    const Source sources[] = {
        {kTextureJpeg, kTextureJpegSize}, {kTextureJpeg2x, kTextureJpeg2xSize}, {kTextureJpeg3x, kTextureJpeg3xSize}};
    const int source = TextureSourceScale(m_scale);
    wxMemoryInputStream stream(sources[source - 1].bytes, sources[source - 1].size);
    wxImage image(stream, wxBITMAP_TYPE_ANY, -1);
    // An undecodable texture has been reported by the toolkit; tile nothing.
    if (!image.IsOk())
    {
        m_texture = wxNullBitmap;
        return;
    }
    const int period = TexturePeriod(m_scale);
    if (image.GetWidth() != period)
        image.Rescale(period, period, wxIMAGE_QUALITY_HIGH);
    // Marked with the window's own device scale, so that it covers 131
    // device-independent pixels of the picture.
    m_texture = wxBitmap(image, -1, GetContentScaleFactor());
}

void QuorvelCanvas::SetView(QuorvelView* view)
{
    m_view = view;
    m_shown = BoardSnapshot();
}

void QuorvelCanvas::InvalidateLayers()
{
    // Dragging a window's edge sends many size events: each costs only
    // this, and the paint that follows them builds the layers once, for
    // the size the window has by then.
    m_layersStale = true;
    Refresh(false);
}

void QuorvelCanvas::RebuildLayers()
{
    m_layersStale = false;
    // The board is filled with the window's background colour, which a
    // change of the desktop's theme may change, unless the snake or the
    // food would hardly stand out from it.
    m_boardColour = BoardColour(GetBackgroundColour());
    // The texture is decoded once for each scale (m_scale is 0 until the
    // layers are first made).
    const double scale = DeviceScale(*this);
    const bool rescaled = scale != m_scale;
    if (rescaled)
    {
        m_scale = scale;
        LoadTexture();
    }

    // The size of the last size event: the window's own may lag behind it.
    const wxSize size = m_size.IsFullySpecified() ? m_size : GetClientSize();
    const bool resized = size != m_layout.size;
    m_layout = LayOutBoard(size, PixelsPerDip(*this));
    if (!rescaled && !resized)
        return;
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
    {
        // The toolkit cannot make an empty bitmap: keep none until the canvas grows again.
        m_bufferDC.SelectObject(wxNullBitmap);
        m_buffer = wxNullBitmap;
        return;
    }
    // Dragging a window's edge by a few pixels at a time reuses the buffer:
    // making one of a large window's size costs more than drawing it, most of
    // it the system's first touch of each page of fresh memory.
    const double content = GetContentScaleFactor();
    const wxSize fits = m_buffer.IsOk() ? m_buffer.GetSize() / content - size : wxSize(-1, -1);
    const bool fitting = fits.GetWidth() >= 0 && fits.GetHeight() >= 0 && fits.GetWidth() <= 2 * kBufferSlack &&
                         fits.GetHeight() <= 2 * kBufferSlack;
    if (!rescaled && fitting)
        return;
    m_bufferDC.SelectObject(wxNullBitmap);
    // The old buffer goes before the new one is made.
    m_buffer = wxNullBitmap;
    m_buffer = MakeBuffer(*this, size + wxSize(kBufferSlack, kBufferSlack));
    m_bufferDC.SelectObject(m_buffer);
}

void QuorvelCanvas::SetDrawingTools(wxDC& dc) const
{
    dc.SetFont(GetFont());
    dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(m_boardColour));
    dc.SetPen(*wxBLACK_PEN);
}

wxRegion QuorvelCanvas::RedrawBuffer()
{
    if (!m_view || m_layersStale || !m_buffer.IsOk())
        return wxRegion();

    const BoardSnapshot now = CaptureGame();
    const wxRegion changed = ChangedRegion(m_shown, now);
    m_shown = now;
    // After game over, for one, a step changes nothing: nothing is drawn.
    if (changed.IsEmpty())
        return changed;

    // Every layer drawn afresh within the region alone: the same pixels as
    // drawing the whole picture, since nothing is smoothed across the
    // region's edges. No layer is kept in a bitmap of its own: after a step
    // the region is a few cells, and after a resize it is everything.
    // The buffer context's device coordinates are the window's pixels.
    m_bufferDC.SetDeviceClippingRegion(changed);
    TileTexture(m_bufferDC, changed);
    SetDrawingTools(m_bufferDC);
    m_redrawRegion = &changed;
    m_view->OnDraw(&m_bufferDC);
    m_redrawRegion = nullptr;
    m_bufferDC.DestroyClippingRegion();
    return changed;
}

const wxRegion* QuorvelCanvas::GetRedrawRegion() const
{
    return m_redrawRegion;
}

const BoardSnapshot& QuorvelCanvas::GetPicture() const
{
    return m_shown;
}

void QuorvelCanvas::RedrawAfresh()
{
    if (m_layersStale || DeviceScale(*this) != m_scale)
        RebuildLayers();
    // A new size, scale or font: the whole picture, the score box measured
    // afresh.
    m_shown = BoardSnapshot();
    RedrawBuffer();
}

BoardSnapshot QuorvelCanvas::CaptureGame()
{
    const QuorvelDocument* document = dynamic_cast<QuorvelDocument*>(m_view->GetDocument());
    if (!document)
    {
        BoardSnapshot none;
        none.size = m_layout.size;
        return none;
    }
    BoardSnapshot shot = CaptureBoard(*document, m_layout);
    // The box is laid out from the text's extent: again only when the score changed.
    if (m_shown.valid && shot.score == m_shown.score && shot.size == m_shown.size)
    {
        shot.scoreBox = m_shown.scoreBox;
    }
    else
    {
        SetDrawingTools(m_bufferDC);
        shot.scoreBox = MeasureScoreBox(m_bufferDC, m_layout, shot.score);
    }
    return shot;
}

void QuorvelCanvas::TileTexture(wxDC& dc, const wxRegion& region)
{
    if (!m_texture.IsOk())
        return;

    // The tiles that meet the region's rectangles, each once.
    const wxSize step = m_texture.GetLogicalSize();
    const wxSize size = m_layout.size;
    const int columns = (size.GetWidth() + step.GetWidth() - 1) / step.GetWidth();
    const int rows = (size.GetHeight() + step.GetHeight() - 1) / step.GetHeight();
    m_tiles.assign(static_cast<std::size_t>(columns) * rows, false);
    for (wxRegionIterator it(region); it; ++it)
    {
        const wxRect r = it.GetRect().Intersect(wxRect(size));
        if (r.IsEmpty())
            continue;
        for (int column = r.x / step.GetWidth(); column <= r.GetRight() / step.GetWidth(); ++column)
        {
            for (int row = r.y / step.GetHeight(); row <= r.GetBottom() / step.GetHeight(); ++row)
            {
                std::vector<bool>::reference drawn = m_tiles[static_cast<std::size_t>(row) * columns + column];
                if (drawn)
                    continue;
                drawn = true;
                dc.DrawBitmap(m_texture, column * step.GetWidth(), row * step.GetHeight(), false);
            }
        }
    }
}

void QuorvelCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // A window moved to a screen of another scale may be painted before,
    // or without, a size or DPI event.
    if (m_layersStale || DeviceScale(*this) != m_scale)
    {
        RedrawAfresh();
        // All of it is new; what this paint was not asked for comes next.
        if (!CoversAll(GetUpdateRegion(), wxRect(GetClientSize())))
            Refresh(false);
    }

    if (m_buffer.IsOk())
    {
        // Only the picture: the buffer's slack beyond it holds nothing shown.
        for (wxRegionIterator rect(GetUpdateRegion()); rect; ++rect)
        {
            const wxRect r = rect.GetRect().Intersect(wxRect(m_layout.size));
            if (r.IsEmpty())
                continue;
            dc.Blit(r.x, r.y, r.width, r.height, &m_bufferDC, r.x, r.y, wxCOPY, false);
        }
    }
    else
    {
        dc.SetBackground(*wxTheBrushList->FindOrCreateBrush(GetBackgroundColour()));
        dc.Clear();
    }
}

void QuorvelCanvas::OnEraseBackground(wxEraseEvent&)
{
    // Swallowed: the paint handler covers every pixel, and erasing first flickers.
}

void QuorvelCanvas::OnSize(wxSizeEvent& event)
{
    m_size = event.GetSize();
    InvalidateLayers();
}

void QuorvelCanvas::OnDPIChanged(wxDPIChangedEvent& event)
{
    m_size = GetClientSize();
    InvalidateLayers();
    event.Skip();
}

void QuorvelCanvas::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    InvalidateLayers();
    event.Skip();
}

void QuorvelCanvas::OnLeftDown(wxMouseEvent&)
{
    SetFocus();
}

void QuorvelCanvas::OnKeyDown(wxKeyEvent& event)
{
    // Whether the key goes on to the toolkit is up to the view's handler.
    if (m_view)
        m_view->ProcessEvent(event);
}
