// The one statement of how keys steer, which the view plays by and the
// benchmarks steer with. How fast the snake goes after each meal is
// tabled once, through the view (ViewTest.EatingSetsTheIntervalByLength).

#include <gtest/gtest.h>

#include <wx/defs.h>

#include "game/document.h"
#include "view/steering.h"
#include "test_support.h"

TEST(Steering, EachWayHasItsArrowKeysAndItsMove)
{
    struct Case
    {
        const char* name;
        int key;
        int keypadKey;
        int direction;
        Cell headAfter;
    };
    // From a snake of one cell at (10, 10), which may go any way.
    const Case cases[] = {{"left", WXK_LEFT, WXK_NUMPAD_LEFT, wxLEFT, {9, 10}},
                          {"up", WXK_UP, WXK_NUMPAD_UP, wxUP, {10, 9}},
                          {"right", WXK_RIGHT, WXK_NUMPAD_RIGHT, wxRIGHT, {11, 10}},
                          {"down", WXK_DOWN, WXK_NUMPAD_DOWN, wxDOWN, {10, 11}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectionForKey(c.key), c.direction);
        EXPECT_EQ(DirectionForKey(c.keypadKey), c.direction);
        EXPECT_EQ(KeyForDirection(c.direction), c.key);

        QuorvelDocument document;
        QuorvelDocumentTestAccess::SetSnake(document, {Cell{10, 10}});
        QuorvelDocumentTestAccess::SetFood(document, Cell{2, 2});
        const QuorvelMove move = MoveForDirection(c.direction);
        ASSERT_NE(move, nullptr);
        bool ate = false;
        EXPECT_TRUE((document.*move)(ate));
        EXPECT_EQ(SnakeCells(document).front(), c.headAfter);
    }
}

TEST(Steering, OtherKeysAndDirectionsSteerNowhere)
{
    for (int key : {int('A'), int(WXK_SPACE), int(WXK_HOME), int(WXK_NUMPAD_ENTER), int(WXK_NUMPAD8), 0})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(DirectionForKey(key), 0);
    }
    for (int direction : {0, int(wxALL), int(wxLEFT | wxUP), int(WXK_LEFT)})
    {
        SCOPED_TRACE(direction);
        EXPECT_EQ(KeyForDirection(direction), 0);
        EXPECT_EQ(MoveForDirection(direction), nullptr);
    }
}
