// The frame's icon: the game's picture, at each size the platform carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include "app/main_frame.h"
#include "test_support.h"

// The picture at 16 and 32 pixels as the icon script drew it.
#include "resources/quorvel_icon.xpm"

namespace
{

bool Opaque(const wxImage& image, int x, int y)
{
    if (image.HasAlpha())
        return image.GetAlpha(x, y) >= 128;
    return !image.HasMask() || image.GetRed(x, y) != image.GetMaskRed() ||
           image.GetGreen(x, y) != image.GetMaskGreen() || image.GetBlue(x, y) != image.GetMaskBlue();
}

// Same size, the same pixels opaque, and those of the same colour.
testing::AssertionResult SamePicture(const wxImage& actual, const wxImage& expected)
{
    if (actual.GetSize() != expected.GetSize())
        return testing::AssertionFailure() << "size " << actual.GetWidth() << "x" << actual.GetHeight();
    int opaque = 0;
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
        {
            const bool shown = Opaque(expected, x, y);
            if (Opaque(actual, x, y) != shown)
                return testing::AssertionFailure() << "(" << x << ", " << y << ") should be "
                                                   << (shown ? "opaque" : "transparent");
            if (!shown)
                continue;
            ++opaque;
            if (PixelAt(actual, x, y) != PixelAt(expected, x, y))
                return testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                   << PixelAt(actual, x, y).GetAsString(wxC2S_CSS_SYNTAX)
                                                   << ", should be "
                                                   << PixelAt(expected, x, y).GetAsString(wxC2S_CSS_SYNTAX);
        }
    if (opaque == 0)
        return testing::AssertionFailure() << "the expected picture is empty";
    return testing::AssertionSuccess();
}

} // namespace

TEST(AppIcon, FrameCarriesTheGamesPictureAtEachSize)
{
    const wxIconBundle icons = MainFrame()->GetIcons();
    std::vector<int> sizes;
    for (size_t i = 0; i < icons.GetIconCount(); ++i)
    {
        const wxIcon icon = icons.GetIconByIndex(i);
        EXPECT_EQ(icon.GetWidth(), icon.GetHeight());
        sizes.push_back(icon.GetWidth());
    }
    std::sort(sizes.begin(), sizes.end());
#ifdef __WINDOWS__
    // The resource script's icon group, for the title bar, the taskbar,
    // Alt+Tab and Explorer's large views.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
#else
    // The XPM's two pictures, for the title bar and the taskbar.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32}));
#endif

    const struct
    {
        int size;
        const char* const* xpm;
    } pictures[] = {{16, quorvel_icon_16_xpm}, {32, quorvel_icon_32_xpm}};
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.size);
        const wxIcon icon = icons.GetIcon(wxSize(picture.size, picture.size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_TRUE(SamePicture(wxBitmap(icon).ConvertToImage(), wxImage(picture.xpm)));
    }
}
