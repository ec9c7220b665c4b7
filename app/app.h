#ifndef QUORVEL_APP_APP_H
#define QUORVEL_APP_APP_H

#include <memory>

#include <wx/app.h>

class wxDocManager;

// Owns the document manager and its one template, and opens the main frame.
class QuorvelApp : public wxApp
{
public:
    QuorvelApp();

    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<wxDocManager> m_docManager;

    wxDECLARE_CLASS(QuorvelApp);
    wxDECLARE_NO_COPY_CLASS(QuorvelApp);
};

#endif
