#ifndef QUORVEL_TESTS_SCHEME_HANDLER_H
#define QUORVEL_TESTS_SCHEME_HANDLER_H

// Windows only: what the shell runs for a URL scheme, set by a test.

// registry.h needs these first.
#include <wx/buffer.h>
#include <wx/string.h>

#include <wx/msw/registry.h>

// Makes the shell open URLs of a scheme with command ("%1" is the URL)
// while it lives; a scheme that had a handler gets it back afterwards.
class SchemeHandler
{
public:
    SchemeHandler(const wxString& scheme, const wxString& command);
    ~SchemeHandler();
    SchemeHandler(const SchemeHandler&) = delete;
    SchemeHandler& operator=(const SchemeHandler&) = delete;

    bool Created() const { return m_created; }

private:
    wxRegKey m_key;
    wxRegKey m_command;
    wxString m_previous;
    bool m_existed = false;
    bool m_created = false;
};

#endif
