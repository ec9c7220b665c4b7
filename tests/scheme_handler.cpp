#include "scheme_handler.h"

// HKEY_CLASSES_ROOT, as the shell reads it: Wine's shell takes no handler
// from the user's own classes.
SchemeHandler::SchemeHandler(const wxString& scheme, const wxString& command)
    : m_key(wxRegKey::HKCR, scheme), m_command(m_key, "shell\\open\\command")
{
    m_existed = m_key.Exists();
    if (m_existed && m_command.Exists())
        m_command.QueryValue("", m_previous);
    m_created = m_key.Create() && m_key.SetValue("URL Protocol", "") && m_command.Create() &&
                m_command.SetValue("", command);
}

SchemeHandler::~SchemeHandler()
{
    // A scheme that was there gets its command back; one made here goes.
    if (m_existed)
        m_command.SetValue("", m_previous);
    else
        m_key.DeleteSelf();
}
