#ifndef QUORVEL_TESTS_SCHEME_HANDLER_H
#define QUORVEL_TESTS_SCHEME_HANDLER_H

// Windows only: what the shell runs for a URL scheme, set by a test.

// registry.h needs these first.
#include <wx/buffer.h>
#include <wx/string.h>

#include <wx/msw/registry.h>

// Makes the shell open URLs of a scheme with command ("%1" is the URL)
// while it lives, in the user's part of the registry, where an installed
// program registers itself; the user's setting comes before the machine's.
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
    bool m_created = false;
};

#endif
