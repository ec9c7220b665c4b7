#include "view/steering.h"

#include <algorithm>
#include <iterator>

#include <wx/defs.h>

namespace
{

constexpr int kBaseIntervalMs = 350;
constexpr int kIntervalStepMs = 15;
constexpr std::size_t kMaxSpeedSteps = 20;
constexpr std::size_t kStartLength = 3;

// Each way the snake can go: its direction, its arrow keys and its move.
struct Way
{
    int direction;
    int key;
    int keypadKey;
    QuorvelMove move;
};
const Way kWays[] = {
    {wxLEFT, WXK_LEFT, WXK_NUMPAD_LEFT, &QuorvelDocument::MoveLeft},
    {wxUP, WXK_UP, WXK_NUMPAD_UP, &QuorvelDocument::MoveUp},
    {wxRIGHT, WXK_RIGHT, WXK_NUMPAD_RIGHT, &QuorvelDocument::MoveRight},
    {wxDOWN, WXK_DOWN, WXK_NUMPAD_DOWN, &QuorvelDocument::MoveDown},
};

// The way that matches, or null.
template <typename Match>
const Way* FindWay(Match match)
{
    const Way* way = std::find_if(std::begin(kWays), std::end(kWays), match);
    return way == std::end(kWays) ? nullptr : way;
}

} // namespace

int IntervalAfterEatingMs(std::size_t length)
{
    // The count is unsigned: a length under 3 would wrap and be capped too.
    const std::size_t steps = std::min(length - kStartLength, kMaxSpeedSteps);
    return kBaseIntervalMs - kIntervalStepMs * static_cast<int>(steps);
}

int DirectionForKey(int keyCode)
{
    const Way* way = FindWay([keyCode](const Way& w) { return keyCode == w.key || keyCode == w.keypadKey; });
    return way ? way->direction : 0;
}

QuorvelMove MoveForDirection(int direction)
{
    const Way* way = FindWay([direction](const Way& w) { return w.direction == direction; });
    return way ? way->move : nullptr;
}
