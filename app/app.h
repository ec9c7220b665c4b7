#ifndef QUORVEL_APP_APP_H
#define QUORVEL_APP_APP_H

#include <wx/app.h>

class wxDocManager;

// Owns the document manager and its one template, and opens the main frame.
class QuorvelApp : public wxApp
{
public:
    QuorvelApp() = default;


    bool OnInit() override;
    int OnExit() override;

private:
    wxDocManager* m_docManager = nullptr;

    wxDECLARE_CLASS(QuorvelApp);
    wxDECLARE_NO_COPY_CLASS(QuorvelApp);
};

#endif
