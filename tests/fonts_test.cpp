// The tests draw text with the fonts the suite chooses (tests/fonts.conf,
// given by tests/own_display.sh and scripts/windows/ctest.sh), never with
// this machine's own: the pictures and boxes they check to the pixel would
// otherwise change with whatever a contributor has installed. These fail
// when the suite's fonts are not in force.

#include <gtest/gtest.h>

#include <set>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>

#include "view/canvas.h"
#include "test_support.h"

namespace
{

const std::set<wxString> kDejaVuCore = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};

#ifdef __WXMSW__
// Under Wine: Wine's own faces beside them. Its dialogs' face, Tahoma, is
// the toolkit's default there.
const std::set<wxString> kPlatformFaces = {"Marlett", "Symbol", "Tahoma", "Webdings", "Wingdings"};
// Wine's own bitmap faces (fonts-wine), which Wine 10 (Debian 13) lists as
// well and Wine 8 (Debian 12) does not: allowed, not required.
const std::set<wxString> kPlatformMayList = {"Courier", "Fixedsys", "MS Sans Serif", "Small Fonts", "System"};
const wxString kDefaultFace = "Tahoma";
#else
// GTK: the font library's generic names, which resolve to the faces above.
// GTK's own default, "Sans", resolves to DejaVu Sans.
const std::set<wxString> kPlatformFaces = {"Monospace", "Sans", "Serif", "System-ui"};
const std::set<wxString> kPlatformMayList;
const wxString kDefaultFace = "DejaVu Sans";
#endif

wxSize Extent(const wxFont& font)
{
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent("SCORE 4294967295 GAME OVER");
}

} // namespace

TEST(SuiteFonts, OnlyTheSuitesFacesAreSeen)
{
    std::set<wxString> expected = kDejaVuCore;
    expected.insert(kPlatformFaces.begin(), kPlatformFaces.end());
    const wxArrayString listed = wxFontEnumerator::GetFacenames();
    const std::set<wxString> faces(listed.begin(), listed.end());
    for (const wxString& face : faces)
        EXPECT_EQ(expected.count(face) + kPlatformMayList.count(face), 1u)
            << "a face of this machine's: " << face.utf8_str();
    for (const wxString& face : expected)
        EXPECT_EQ(faces.count(face), 1u) << "missing: " << face.utf8_str();
}

TEST(SuiteFonts, CanvasTextIsInTheDefaultFace)
{
    // The canvas takes the toolkit's default font, by whatever name the
    // platform gives it; named outright, the face must measure the same.
    const wxFont font = Canvas()->GetFont();
    wxFont named = font;
    ASSERT_TRUE(named.SetFaceName(kDefaultFace));
    const wxSize extent = Extent(font);
    EXPECT_EQ(extent, Extent(named)) << "the canvas's font is " << font.GetNativeFontInfoUserDesc().utf8_str();
    EXPECT_GT(extent.x, 0);
}
