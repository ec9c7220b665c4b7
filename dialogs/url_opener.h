#ifndef QUORVEL_DIALOGS_URL_OPENER_H
#define QUORVEL_DIALOGS_URL_OPENER_H

#include <wx/string.h>

// Hands a URL to the desktop's default handler for its scheme (the web
// browser for http, the mail program for mailto). A URL that cannot be
// opened is dropped without a word: a dead link must not stop the game.
void OpenUrl(const wxString& url);

#endif
