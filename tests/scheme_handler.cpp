#include "scheme_handler.h"

SchemeHandler::SchemeHandler(const wxString& scheme, const wxString& command)
    : m_key(wxRegKey::HKCU, "Software\\Classes\\" + scheme)
{
    if (m_key.Exists())
        return;
    wxRegKey open(m_key, "shell\\open\\command");
    m_created = m_key.Create();
    m_created = m_created && m_key.SetValue("URL Protocol", "") && open.Create() && open.SetValue("", command);
}

SchemeHandler::~SchemeHandler()
{
    // Only what this made: a scheme that was there already stays.
    if (m_created)
        m_key.DeleteSelf();
}
