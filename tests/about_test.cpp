// The About dialog as File > About... shows it in the running program: its
// controls and layout, its links, and the command's modal loop, which the
// tests drive from inside while the game goes on behind it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "dialogs/about_dialog.h"
#include "dialogs/url_opener.h"
#include "view/view.h"
#include "test_support.h"

#ifdef __WINDOWS__
#include "scheme_handler.h"
#endif

// Failures show texts as text, not as arrays of characters.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

namespace
{

const wxString kCaption = "About Quorvel...";
const wxString kCredits = "Elias (Moss) Varga,\nquorvel.example.org";
const wxString kHomepageUrl = "http://quorvel.example.org/";
const wxString kSupportUrl = "mailto:support@quorvel.example.org";
// wxCAPTION 0x20000000 | wxSYSTEM_MENU 0x800 | wxCLOSE_BOX 0x1000 | wxTAB_TRAVERSAL 0x80000
constexpr long kDialogStyle = 0x20081800;

constexpr int kCentred = wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP;
constexpr int kFullWidth = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;

std::vector<AboutDialog*> AboutDialogs()
{
    std::vector<AboutDialog*> dialogs;
    for (wxWindow* window : wxTopLevelWindows)
        if (AboutDialog* dialog = dynamic_cast<AboutDialog*>(window))
            dialogs.push_back(dialog);
    return dialogs;
}

std::set<wxWindow*> TopLevelWindows()
{
    return std::set<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
}

// File > About..., as the menu sends it.
void SendAbout()
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, wxID_ABOUT);
    MainFrame()->ProcessWindowEvent(event);
}

// A click on the dialog's OK button, as the button reports it.
void PressOk(AboutDialog& dialog)
{
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->ProcessWindowEvent(click);
}

// The close box asks the window to close, as Close does.
void PressCloseBox(AboutDialog& dialog)
{
    dialog.Close();
}

// Sends File > About... and, once its dialog is up in its modal loop, runs
// whileOpen inside that loop and then ends it (with OK unless told), which
// must end the loop.
void RunAbout(const std::function<void(AboutDialog&)>& whileOpen,
              const std::function<void(AboutDialog&)>& end = PressOk)
{
    // A command that shows nothing leaves the call pending: it must not then
    // run in a later test.
    auto finished = std::make_shared<bool>(false);
    bool ran = false;
    wxTheApp->CallAfter([=, &ran] {
        if (*finished)
            return;
        ran = true;
        AboutDialog* dialog = nullptr;
        const bool up = WaitFor([&] {
            const std::vector<AboutDialog*> dialogs = AboutDialogs();
            dialog = dialogs.size() == 1 ? dialogs.front() : nullptr;
            return dialog && dialog->IsModal() && dialog->IsShownOnScreen();
        });
        if (!up)
        {
            ADD_FAILURE() << "no About dialog came up in a modal loop";
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            return;
        }
        whileOpen(*dialog);
        end(*dialog);
        // Ending hides the dialog at once; its loop returns once this call
        // has. (IsModal cannot tell: on Windows it holds until the loop
        // has returned.)
        if (dialog->IsShown())
        {
            ADD_FAILURE() << "the dialog did not end";
            dialog->EndModal(wxID_CANCEL);
        }
    });
    SendAbout();
    *finished = true;
    EXPECT_TRUE(ran) << "About... ran no modal loop";
}

std::vector<wxWindow*> Children(wxWindow& window)
{
    return std::vector<wxWindow*>(window.GetChildren().begin(), window.GetChildren().end());
}

template <typename Control>
Control* Find(wxWindow& dialog, wxWindowID id)
{
    return dynamic_cast<Control*>(dialog.FindWindow(id));
}

// Puts a recorder in the desktop's place while it lives.
class UrlRecorder
{
public:
    UrlRecorder() : m_previous(SetUrlOpener([this](const wxString& url) { m_urls.push_back(url); })) {}
    ~UrlRecorder() { SetUrlOpener(m_previous); }

    const std::vector<wxString>& Urls() const { return m_urls; }

private:
    std::vector<wxString> m_urls;
    UrlOpener m_previous;
};

// Answers every modal dialog but the About dialog at once instead of showing
// it, and keeps what it said: an error box would otherwise block the test.
class ModalDialogCatcher : public wxModalDialogHook
{
public:
    ModalDialogCatcher() { Register(); }

    const std::vector<wxString>& Caught() const { return m_caught; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<AboutDialog*>(dialog))
            return wxID_NONE;
        const wxMessageDialogBase* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        m_caught.push_back(message ? message->GetMessage() : dialog->GetTitle());
        return wxID_OK;
    }

private:
    std::vector<wxString> m_caught;
};

class EnvironmentVariable
{
public:
    EnvironmentVariable(const wxString& name, const wxString& value) : m_name(name)
    {
        m_had = wxGetEnv(name, &m_old);
        wxSetEnv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (m_had)
            wxSetEnv(m_name, m_old);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name;
    wxString m_old;
    bool m_had = false;
};

// Makes a log the active one while it lives.
class ActiveLog
{
public:
    explicit ActiveLog(wxLog* log) : m_log(log), m_previous(wxLog::SetActiveTarget(log)) {}
    ~ActiveLog()
    {
        wxLog::SetActiveTarget(m_previous);
        delete m_log;
    }

private:
    wxLog* m_log;
    wxLog* m_previous;
};

class AboutDialogTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The frame destroys each dialog it showed; the toolkit deletes it when idle.
        EXPECT_TRUE(WaitFor([] { return AboutDialogs().empty(); })) << "an About dialog outlived its command";
    }
};

using AboutCommandTest = AboutDialogTest;

// The toolkit's test hook in place of the modal loop: it hands over each
// About dialog that the command shows modally and gives the loop's result.
class ExpectAbout : public wxExpectModalBase<AboutDialog, ExpectAbout>
{
public:
    explicit ExpectAbout(std::function<void(AboutDialog&)> inspect) : m_inspect(std::move(inspect)) {}

protected:
    int OnInvoked(AboutDialog* dialog) const override
    {
        m_inspect(*dialog);
        return wxID_OK;
    }

private:
    std::function<void(AboutDialog&)> m_inspect;
};

} // namespace

TEST_F(AboutDialogTest, HoldsItsControlsInOrder)
{
    RunAbout([](AboutDialog& dialog) {
        wxBoxSizer* top = dynamic_cast<wxBoxSizer*>(dialog.GetSizer());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetOrientation(), wxVERTICAL);
        ASSERT_EQ(top->GetItemCount(), 7u);
        wxStaticBoxSizer* box = dynamic_cast<wxStaticBoxSizer*>(top->GetItem(size_t(2))->GetSizer());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetOrientation(), wxVERTICAL);
        ASSERT_EQ(box->GetItemCount(), 1u);

        struct Row
        {
            const char* what;
            wxClassInfo* kind;
            wxWindowID id; // wxID_ANY: one the toolkit makes up
            wxString text;
            wxSizer* sizer;
            size_t item;
            int flags;
        };
        const Row rows[] = {
            {"title", wxCLASSINFO(wxStaticText), wxID_STATIC, "Quorvel", top, 0, kCentred},
            // The project's version as CMake states it, which the package carries too.
            {"version", wxCLASSINFO(wxStaticText), wxID_STATIC, "v" QUORVEL_PROJECT_VERSION, top, 1, kCentred},
            {"group box", wxCLASSINFO(wxStaticBox), wxID_ANY, "Developers", top, 2, kFullWidth},
            {"credits", wxCLASSINFO(wxTextCtrl), ID_CREDITS_TEXT, kCredits, box, 0, wxALIGN_CENTER_HORIZONTAL | wxALL},
            {"homepage", wxCLASSINFO(wxHyperlinkCtrl), ID_HOMEPAGE_LINK, "Quorvel homepage", top, 3, kCentred},
            {"support", wxCLASSINFO(wxHyperlinkCtrl), ID_SUPPORT_LINK, "Support", top, 4, kCentred},
            {"separator", wxCLASSINFO(wxStaticLine), wxID_STATIC, "", top, 5, kFullWidth},
            {"OK", wxCLASSINFO(wxButton), wxID_OK, "OK", top, 6, wxALIGN_CENTER_HORIZONTAL | wxALL},
        };
        const std::vector<wxWindow*> children = Children(dialog);
        ASSERT_EQ(children.size(), std::size(rows));
        auto child = children.begin();
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            wxWindow* window = *child++;
            ASSERT_TRUE(window->IsKindOf(row.kind)) << window->GetClassInfo()->GetClassName();
            if (row.id == wxID_ANY)
                EXPECT_TRUE(window->GetId() >= wxID_AUTO_LOWEST && window->GetId() <= wxID_AUTO_HIGHEST);
            else
                EXPECT_EQ(window->GetId(), row.id);
            wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window);
            EXPECT_EQ(text ? text->GetValue() : window->GetLabel(), row.text);

            wxSizerItem* item = row.sizer->GetItem(row.item);
            if (wxStaticBox* staticBox = dynamic_cast<wxStaticBox*>(window))
                EXPECT_EQ(box->GetStaticBox(), staticBox);
            else
                EXPECT_EQ(item->GetWindow(), window);
            EXPECT_EQ(item->GetFlag(), row.flags);
            EXPECT_EQ(item->GetBorder(), 5);
            EXPECT_EQ(item->GetProportion(), 0);
        }

        const struct
        {
            wxWindowID id;
            wxString url;
        } links[] = {{ID_HOMEPAGE_LINK, kHomepageUrl}, {ID_SUPPORT_LINK, kSupportUrl}};
        for (const auto& link : links)
        {
            SCOPED_TRACE(link.url);
            wxHyperlinkCtrl* control = Find<wxHyperlinkCtrl>(dialog, link.id);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->GetURL(), link.url);
            EXPECT_TRUE(control->HasFlag(wxHL_CONTEXTMENU));
            EXPECT_TRUE(control->HasFlag(wxHL_ALIGN_CENTRE));
        }
        wxStaticLine* separator = dynamic_cast<wxStaticLine*>(top->GetItem(size_t(5))->GetWindow());
        ASSERT_NE(separator, nullptr);
        EXPECT_FALSE(separator->IsVertical());
    });
}

TEST_F(AboutDialogTest, TitleIsSixteenPointSwiss)
{
    RunAbout([](AboutDialog& dialog) {
        const std::vector<wxWindow*> children = Children(dialog);
        ASSERT_GE(children.size(), 2u);
        const wxFont title = children[0]->GetFont();
        EXPECT_EQ(title.GetPointSize(), 16);
        EXPECT_EQ(title.GetFamily(), wxFONTFAMILY_SWISS);
        EXPECT_EQ(title.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_EQ(title.GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_FALSE(title.GetUnderlined());
        if (wxFontEnumerator::IsValidFacename("Tahoma"))
        {
            EXPECT_EQ(title.GetFaceName(), "Tahoma");
        }

        // The title's font is its own: the version keeps the dialog's.
        EXPECT_EQ(children[1]->GetFont(), dialog.GetFont());
        EXPECT_NE(dialog.GetFont().GetPointSize(), 16);
    });
}

TEST_F(AboutDialogTest, CreditsAreTwoReadOnlyLines)
{
    RunAbout([](AboutDialog& dialog) {
        wxTextCtrl* credits = Find<wxTextCtrl>(dialog, ID_CREDITS_TEXT);
        ASSERT_NE(credits, nullptr);
        EXPECT_TRUE(credits->IsMultiLine());
        EXPECT_FALSE(credits->IsEditable());
        ASSERT_EQ(credits->GetNumberOfLines(), 2);
        EXPECT_EQ(credits->GetLineText(0), "Elias (Moss) Varga,");
        EXPECT_EQ(credits->GetLineText(1), "quorvel.example.org");
        EXPECT_EQ(credits->GetSize().GetWidth(), 200);
    });
}

TEST_F(AboutDialogTest, FitsItsContentsCentredOnTheFrame)
{
    RunAbout([](AboutDialog& dialog) {
        // Asked for at 400 x 300, it takes the size its contents need, also as its minimum.
        const wxSize client = dialog.GetClientSize();
        EXPECT_NE(dialog.GetSize(), wxSize(400, 300));
        EXPECT_EQ(client, dialog.GetSizer()->GetMinSize());
        EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());

        // Top to bottom, 5 pixels above each item and below the last: the
        // items fill the height exactly.
        std::vector<wxRect> rects;
        for (wxWindow* child : Children(dialog))
            rects.push_back(child->GetRect());
        ASSERT_EQ(rects.size(), 8u);
        const wxRect title = rects[0], version = rects[1], box = rects[2], credits = rects[3];
        const wxRect homepage = rects[4], support = rects[5], line = rects[6], ok = rects[7];
        const wxRect column[] = {title, version, box, homepage, support, line, ok};
        int y = 0;
        for (const wxRect& rect : column)
        {
            SCOPED_TRACE(testing::Message() << "item at y " << rect.y);
            EXPECT_EQ(rect.y, y + 5);
            y = rect.GetBottom() + 1;
        }
        EXPECT_EQ(y + 5, client.GetHeight());

        // Centred items stand in the middle, the box and the line span the
        // width between the side borders.
        for (const wxRect& rect : {title, version, homepage, support, ok})
            EXPECT_NEAR(rect.x + rect.width / 2.0, client.GetWidth() / 2.0, 1.0) << "item at y " << rect.y;
        for (const wxRect& rect : {box, line})
        {
            EXPECT_EQ(rect.x, 5);
            EXPECT_EQ(rect.width, client.GetWidth() - 10);
        }
        EXPECT_TRUE(box.Contains(credits));
        EXPECT_NEAR(credits.x + credits.width / 2.0, box.x + box.width / 2.0, 1.0);

        // Centred on the frame.
        const wxRect frame = MainFrame()->GetScreenRect();
        const wxRect screen = dialog.GetScreenRect();
        EXPECT_NEAR(screen.x + screen.width / 2.0, frame.x + frame.width / 2.0, 1.0);
        EXPECT_NEAR(screen.y + screen.height / 2.0, frame.y + frame.height / 2.0, 1.0);
    });
}

TEST_F(AboutDialogTest, LinkClickOpensItsUrlOnceAndKeepsTheDialogOpen)
{
    RunAbout([](AboutDialog& dialog) {
        const struct
        {
            const char* name;
            wxWindowID id;
            wxString url;
        } links[] = {{"homepage", ID_HOMEPAGE_LINK, kHomepageUrl}, {"support", ID_SUPPORT_LINK, kSupportUrl}};
        for (const auto& link : links)
        {
            SCOPED_TRACE(link.name);
            wxHyperlinkCtrl* control = Find<wxHyperlinkCtrl>(dialog, link.id);
            ASSERT_NE(control, nullptr);
            UrlRecorder recorder;

            // What the control sends on a click; had the event been left
            // unhandled, the control would open the URL once more itself.
            wxHyperlinkEvent click(control, control->GetId(), control->GetURL());
            EXPECT_TRUE(control->GetEventHandler()->ProcessEvent(click)) << "the click was passed on";

            EXPECT_EQ(recorder.Urls(), std::vector<wxString>{link.url});
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_TRUE(dialog.IsShownOnScreen());
        }
    });
}

TEST_F(AboutDialogTest, LinkWithNothingToOpenItStaysSilent)
{
#ifdef __WINDOWS__
    // The shell's handlers for both links' schemes are a program that is not
    // there: the toolkit's own opener can do nothing with a URL.
    const wxString missing = "\"C:\\nonexistent\\nothing.exe\" \"%1\"";
    SchemeHandler http("http", missing);
    SchemeHandler mailto("mailto", missing);
    ASSERT_TRUE(http.Created() && mailto.Created());
#else
    // No desktop handlers (see the top of this file) and no programs on the
    // PATH: the toolkit's own opener can do nothing with a URL.
    EnvironmentVariable path("PATH", "/nonexistent");
#endif
    {
        wxLogNull quiet;
        ASSERT_FALSE(wxLaunchDefaultBrowser(kHomepageUrl, wxBROWSER_NOBUSYCURSOR)) << "something here opens URLs";
    }

    RunAbout([](AboutDialog& dialog) {
        // The program's own kind of log, which shows errors in a message box.
        ActiveLog log(new wxLogGui);
        ModalDialogCatcher catcher;
        const std::set<wxWindow*> before = TopLevelWindows();

        for (wxWindowID id : {ID_HOMEPAGE_LINK, ID_SUPPORT_LINK})
        {
            SCOPED_TRACE(id);
            wxHyperlinkCtrl* control = Find<wxHyperlinkCtrl>(dialog, id);
            ASSERT_NE(control, nullptr);
            control->SendEvent();
            // Where the log would put up its box.
            wxTheApp->ProcessIdle();
            wxLog::FlushActive();

            EXPECT_EQ(catcher.Caught(), std::vector<wxString>{});
            EXPECT_EQ(TopLevelWindows(), before);
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_TRUE(dialog.IsShownOnScreen());
            EXPECT_EQ(dialog.GetTitle(), kCaption);
        }
    });
}

TEST_F(AboutCommandTest, ShowsAFreshDialogModallyAndDestroysItAfterwards)
{
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(testing::Message() << "About... number " << round);
        bool shown = false;
        wxWeakRef<AboutDialog> dialogRef;
        auto inspect = [&](AboutDialog& dialog) {
            shown = true;
            dialogRef = &dialog;
            EXPECT_EQ(dialog.GetTitle(), kCaption);
            EXPECT_EQ(dialog.GetId(), 10002);
            EXPECT_EQ(dialog.GetParent(), MainFrame());
            EXPECT_EQ(dialog.GetWindowStyleFlag(), kDialogStyle);
            EXPECT_EQ(dialog.GetExtraStyle() & wxWS_EX_BLOCK_EVENTS, wxWS_EX_BLOCK_EVENTS);

            // A dialog left over from the first round would still carry the mark.
            wxTextCtrl* credits = Find<wxTextCtrl>(dialog, ID_CREDITS_TEXT);
            ASSERT_NE(credits, nullptr);
            EXPECT_EQ(credits->GetValue(), kCredits);
            credits->ChangeValue("seen");
        };
        wxTEST_DIALOG(SendAbout(), ExpectAbout(inspect));
        ASSERT_TRUE(shown) << "About... showed no About dialog modally";
        EXPECT_TRUE(WaitFor([&] { return !dialogRef; })) << "the dialog was not destroyed";
        EXPECT_TRUE(AboutDialogs().empty());
    }
}

TEST_F(AboutCommandTest, OkOrTheCloseBoxEndsTheDialog)
{
    const struct
    {
        const char* name;
        void (*end)(AboutDialog&);
    } ways[] = {{"OK", PressOk}, {"close box", PressCloseBox}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        RunAbout([](AboutDialog&) {}, way.end);
        // Ended and destroyed: nothing is left of it once the program is idle.
        EXPECT_TRUE(WaitFor([] { return AboutDialogs().empty(); }));
    }
}

TEST_F(AboutCommandTest, GameGoesOnBehindTheDialog)
{
    StartNewGame();
    QuorvelView* view = CurrentView();
    ASSERT_NE(view, nullptr);
    LetTheTimerTick(*view);
    ASSERT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
    const int interval = QuorvelViewTestAccess::IntervalMs(*view);

    RunAbout([&](AboutDialog&) {
        EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
        EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), interval);
        // The snake steps on the timer while the dialog is up (the wait is
        // WaitFor's generous default: a loaded machine's tick comes late).
        const Cell head = SnakeCells(*CurrentDocument()).front();
        EXPECT_TRUE(WaitFor([&] { return SnakeCells(*CurrentDocument()).front() != head; }));
    });

    ASSERT_EQ(CurrentView(), view);
    EXPECT_TRUE(QuorvelViewTestAccess::Timer(*view)->IsRunning());
    EXPECT_EQ(QuorvelViewTestAccess::IntervalMs(*view), interval);
}
