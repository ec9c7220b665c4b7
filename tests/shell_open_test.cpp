// How the game asks the Windows shell to open a link (Windows only): the
// request it makes, and what becomes of it with a handler that works, one
// that cannot start and none at all.

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "platform/shell_open.h"
#include "dialogs/url_opener.h"
#include "scheme_handler.h"
#include "test_support.h"

// The shell's request for a URL, which platform/shell_open.cpp builds for
// ShellOpen and keeps out of its header.
SHELLEXECUTEINFOW ShellOpenRequest(const wchar_t* url);

namespace
{

// Counts what is logged while it lives: the game must log nothing.
class LogCounter : public wxLog
{
public:
    LogCounter() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_previous); }

    int Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++m_count; }

private:
    wxLog* m_previous;
    int m_count = 0;
};

// The thread's visible top-level windows: a box of the shell's own would be one.
int VisibleWindows()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM counter) {
            if (IsWindowVisible(window))
                ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace

TEST(ShellOpen, AsksForTheOpenVerbWithThisBuildsSizeOfTheRequest)
{
    const wchar_t* url = L"http://quorvel.example.org/";
    const SHELLEXECUTEINFOW request = ShellOpenRequest(url);
    // 112 bytes in a 64-bit program. The shell refuses 60, the 32-bit size,
    // there; Wine does not check, so the size is checked here.
    EXPECT_EQ(request.cbSize, sizeof(SHELLEXECUTEINFOW));
    EXPECT_EQ(request.cbSize, sizeof(void*) == 8 ? 112u : 60u);
    EXPECT_STREQ(request.lpVerb, L"open");
    EXPECT_EQ(request.lpFile, url) << "the caller's string, which outlives the call";
    EXPECT_EQ(request.nShow, SW_SHOW);
    EXPECT_EQ(request.hwnd, nullptr);
    EXPECT_EQ(request.lpParameters, nullptr);
    EXPECT_EQ(request.lpDirectory, nullptr);
    // Nothing asked back (no process handle to close), and no error box.
    EXPECT_EQ(request.fMask, static_cast<ULONG>(SEE_MASK_FLAG_NO_UI));
}

TEST(ShellOpen, HandsTheUrlToItsSchemesHandler)
{
    const wxString record = wxFileName::CreateTempFileName("quorvel");
    ASSERT_FALSE(record.empty());
    wxRemoveFile(record);
    // The handler writes what it was given into the record.
    SchemeHandler handler("quorvel-test", "cmd.exe /c echo %1>\"" + record + "\"");
    ASSERT_TRUE(handler.Created());

    LogCounter log;
    OpenUrl("quorvel-test:hello");
    wxString got;
    EXPECT_TRUE(WaitFor(
        [&] {
            wxLogNull quiet;
            wxFFile file;
            return wxFileExists(record) && file.Open(record) && file.ReadAll(&got) && got.Contains("\n");
        },
        20000))
        << "the handler did not run";
    EXPECT_EQ(got.Trim(), "quorvel-test:hello");
    EXPECT_EQ(log.Count(), 0);
    wxRemoveFile(record);
}

TEST(ShellOpen, FailureStaysSilent)
{
    SchemeHandler broken("quorvel-broken", "\"C:\\nonexistent\\nothing.exe\" \"%1\"");
    ASSERT_TRUE(broken.Created());
    const struct
    {
        const char* what;
        const char* url;
    } cases[] = {{"a handler that cannot start", "quorvel-broken:hello"},
                 {"no handler at all", "quorvel-nothing:hello"}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // The shell itself reports the failure the game then drops.
        const wxString url(row.url);
        SHELLEXECUTEINFOW request = ShellOpenRequest(url.wc_str());
        EXPECT_FALSE(ShellExecuteExW(&request)) << "something opened " << row.url;

        const int windows = VisibleWindows();
        LogCounter log;
        OpenUrl(row.url);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(VisibleWindows(), windows);
        EXPECT_EQ(log.Count(), 0);
    }
}
