#ifndef QUORVEL_VIEW_VIEW_H
#define QUORVEL_VIEW_VIEW_H

#include <memory>

#include <wx/docview.h>
#include <wx/timer.h>
#include <wx/windowid.h>

#include "game/document.h"
#include "view/tick_schedule.h"

// Drives one game: steps its document on every tick and turning key and sets
// the speed as the snake grows; the canvas shows it.
class QuorvelView : public wxView
{
public:
    QuorvelView();
    ~QuorvelView() override;

    // The whole picture, the size of the context, at the scale of the
    // view's window, drawn afresh (DrawPicture): the toolkit's hook, for a
    // context other than the canvas's buffer.
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    void ApplyMove(QuorvelDocument& document, QuorvelMove move, wxDirection direction);
    // The end of a tick's or a key's road: the canvas shows the step.
    void ShowStep();
    void CreateTimer();
    // Re-arms the timer for the next deadline of the schedule.
    void ArmTimer();

    int m_direction = wxLEFT;
    // Holds the timer's id reserved until the view goes, so that no other
    // window or timer is handed the same id meanwhile.
    wxWindowIDRef m_timerId;
    // Null while the view is detached from the canvas. A one-shot timer,
    // armed after each tick for the time left to the next one.
    std::unique_ptr<wxTimer> m_timer;
    TickSchedule m_schedule;
    // The schedule's clock; the tests put a clock of their own here, so
    // that the pace is tested without racing the real one.
    TickSchedule::Clock::time_point (*m_clock)() = [] { return TickSchedule::Clock::now(); };

    // Lets the tests read the direction, the timer and the interval, and
    // put their clock here.
    friend class QuorvelViewTestAccess;

    wxDECLARE_DYNAMIC_CLASS(QuorvelView);
    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(QuorvelView);
};

#endif
