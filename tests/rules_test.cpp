// The rules of one game, exercised on the document alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/document.h"
#include "test_support.h"

namespace
{

using Move = bool (QuorvelDocument::*)(bool&);

std::string Describe(const std::vector<Cell>& cells)
{
    std::string text;
    for (const Cell& cell : cells)
        text += "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ") ";
    return text;
}

// A cell that no case uses, to keep food out of the way.
const Cell kFarFood{3, 3};

const Move kMoves[] = {&QuorvelDocument::MoveLeft, &QuorvelDocument::MoveUp, &QuorvelDocument::MoveRight,
                       &QuorvelDocument::MoveDown};
const Cell kSteps[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// A player who heads for the food and avoids cells of the body (the tail
// moves on, so it is free).
Move ChooseMove(const QuorvelDocument& document, std::mt19937& random)
{
    const std::vector<Cell> cells = SnakeCells(document);
    const Cell head = cells.front();
    const Cell food = document.GetFood();
    int best = -1;
    int bestDistance = 1 << 20;
    const int first = static_cast<int>(random() % 4);
    for (int k = 0; k < 4; ++k)
    {
        const int i = (first + k) % 4;
        const Cell next{(head.x + kSteps[i].x + 25) % 25, (head.y + kSteps[i].y + 50) % 50};
        if (std::find(cells.begin(), cells.end() - 1, next) != cells.end() - 1)
            continue;
        const int distance = std::abs(next.x - food.x) + std::abs(next.y - food.y);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return kMoves[best < 0 ? first : best];
}

} // namespace

TEST(Rules, NewGameStartsInRow25HeadingLeft)
{
    QuorvelDocument document;
    EXPECT_EQ(Describe(SnakeCells(document)), Describe({{15, 25}, {16, 25}, {17, 25}}));
    EXPECT_EQ(document.GetScore(), 0u);
    EXPECT_FALSE(document.IsGameOver());
    EXPECT_GE(document.GetFood().x, 0);
    EXPECT_LT(document.GetFood().x, 25);
    EXPECT_GE(document.GetFood().y, 0);
    EXPECT_LT(document.GetFood().y, 50);
}

TEST(Rules, OneStep)
{
    struct Case
    {
        const char* name;
        std::vector<Cell> snake;
        Cell food;
        Move move;
        bool moved;
        std::vector<Cell> after;
        bool ate;
        unsigned score;
        bool over;
    };
    const std::vector<Cell> start{{15, 25}, {16, 25}, {17, 25}};
    // A hook: head (5,5) going down meets the body's cells around (5,6).
    const std::vector<Cell> hook = HookSnake();
    // clang-format off
    const std::vector<Case> cases{
        {"left", start, kFarFood, &QuorvelDocument::MoveLeft, true, {{14, 25}, {15, 25}, {16, 25}}, false, 0, false},
        {"up", start, kFarFood, &QuorvelDocument::MoveUp, true, {{15, 24}, {15, 25}, {16, 25}}, false, 0, false},
        {"down", start, kFarFood, &QuorvelDocument::MoveDown, true, {{15, 26}, {15, 25}, {16, 25}}, false, 0, false},
        {"reverse onto the neck", start, kFarFood, &QuorvelDocument::MoveRight, false, start, true, 0, false},
        {"wrap left", {{0, 10}, {1, 10}, {2, 10}}, kFarFood, &QuorvelDocument::MoveLeft, true,
         {{24, 10}, {0, 10}, {1, 10}}, false, 0, false},
        {"wrap right", {{24, 10}, {23, 10}, {22, 10}}, kFarFood, &QuorvelDocument::MoveRight, true,
         {{0, 10}, {24, 10}, {23, 10}}, false, 0, false},
        {"wrap up", {{5, 0}, {5, 1}, {5, 2}}, kFarFood, &QuorvelDocument::MoveUp, true, {{5, 49}, {5, 0}, {5, 1}},
         false, 0, false},
        {"wrap down", {{5, 49}, {5, 48}, {5, 47}}, kFarFood, &QuorvelDocument::MoveDown, true,
         {{5, 0}, {5, 49}, {5, 48}}, false, 0, false},
        {"reverse across the wrap", {{0, 10}, {24, 10}, {23, 10}}, kFarFood, &QuorvelDocument::MoveLeft, false,
         {{0, 10}, {24, 10}, {23, 10}}, true, 0, false},
        {"eat keeps the tail", start, {14, 25}, &QuorvelDocument::MoveLeft, true,
         {{14, 25}, {15, 25}, {16, 25}, {17, 25}}, true, 10, false},
        {"into the cell the tail leaves", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, kFarFood, &QuorvelDocument::MoveDown,
         true, {{5, 6}, {5, 5}, {6, 5}, {6, 6}}, false, 0, false},
        {"into the body", hook, kFarFood, &QuorvelDocument::MoveDown, true, {{5, 6}, {5, 5}, {6, 5}, {6, 6}, {5, 6}},
         false, 0, true},
        {"into the body onto food", hook, {5, 6}, &QuorvelDocument::MoveDown, true,
         {{5, 6}, {5, 5}, {6, 5}, {6, 6}, {5, 6}, {4, 6}}, true, 10, true},
        {"eating into the tail's cell", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, {5, 6}, &QuorvelDocument::MoveDown, true,
         {{5, 6}, {5, 5}, {6, 5}, {6, 6}, {5, 6}}, true, 10, true},
    };
    // clang-format on

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuorvelDocument document;
        QuorvelDocumentTestAccess::SetSnake(document, c.snake);
        QuorvelDocumentTestAccess::SetFood(document, c.food);

        // A refused move must leave the flag alone, so start it at true.
        bool ate = !c.moved;
        EXPECT_EQ((document.*c.move)(ate), c.moved);
        EXPECT_EQ(ate, c.ate);
        EXPECT_EQ(Describe(SnakeCells(document)), Describe(c.after));
        EXPECT_EQ(document.GetScore(), c.score);
        EXPECT_EQ(document.IsGameOver(), c.over);
        if (!c.ate || !c.moved)
        {
            EXPECT_EQ(document.GetFood(), c.food);
        }
    }
}

TEST(Rules, EatingDrawsNewFoodColumnFirst)
{
    QuorvelDocument document;
    QuorvelDocumentTestAccess::SetFood(document, Cell{14, 25});

    std::srand(4242);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(4242);

    bool ate = false;
    ASSERT_TRUE(document.MoveLeft(ate));
    ASSERT_TRUE(ate);
    EXPECT_EQ(document.GetFood(), (Cell{first % 25, second % 50}));
}

// Each new game seeds the generator from the clock: the food is the first
// two draws of a seed taken while the game was made, and the generator goes
// on from there. The generator is seeded with something else first, so a
// game that left it alone would go on from that.
TEST(Rules, NewGameSeedsTheFoodFromTheClock)
{
    std::srand(4242);
    const std::time_t before = std::time(nullptr);
    const QuorvelDocument document;
    const std::time_t after = std::time(nullptr);
    const int next = std::rand();

    bool seeded = false;
    for (std::time_t t = before; t <= after && !seeded; ++t)
    {
        std::srand(static_cast<unsigned>(t));
        const int x = std::rand() % 25;
        const int y = std::rand() % 50;
        seeded = document.GetFood() == Cell{x, y} && std::rand() == next;
    }
    EXPECT_TRUE(seeded) << "the food " << document.GetFood() << " is not drawn from a seed of the clock";
}

TEST(Rules, EveryMoveIsRefusedAfterTheEnd)
{
    QuorvelDocument document;
    // Onto the food as it ends: a score to keep.
    QuorvelDocumentTestAccess::SetFood(document, Cell{5, 6});
    ASSERT_TRUE(EndGame(document));

    const std::vector<Cell> snake = SnakeCells(document);
    const Cell food = document.GetFood();
    for (Move move : {&QuorvelDocument::MoveLeft, &QuorvelDocument::MoveUp, &QuorvelDocument::MoveRight,
                      &QuorvelDocument::MoveDown})
    {
        for (bool before : {false, true})
        {
            bool flag = before;
            EXPECT_FALSE((document.*move)(flag));
            EXPECT_EQ(flag, before);
        }
    }
    EXPECT_EQ(Describe(SnakeCells(document)), Describe(snake));
    EXPECT_EQ(document.GetFood(), food);
    EXPECT_EQ(document.GetScore(), 10u);
    EXPECT_TRUE(document.IsGameOver());
}

// Long games of random play: after every step the snake's length and the
// score must match the food eaten, and while the game runs its cells must be
// distinct and on the board.
TEST(Rules, RandomGamesKeepTheInvariants)
{
    std::mt19937 random(20261215);
    size_t longest = 0;
    int ended = 0;
    for (int game = 0; game < 200; ++game)
    {
        SCOPED_TRACE("game " + std::to_string(game));
        QuorvelDocument document;
        std::srand(static_cast<unsigned>(random()));
        unsigned eaten = 0;
        for (int step = 0; step < 5000 && !document.IsGameOver(); ++step)
        {
            // Mostly steer for the food and away from the body, so that
            // snakes grow long; sometimes take any move at all.
            const Move move = random() % 30 == 0 ? kMoves[random() % 4] : ChooseMove(document, random);
            bool ate = false;
            if ((document.*move)(ate) && ate)
                ++eaten;

            const std::vector<Cell> cells = SnakeCells(document);
            ASSERT_EQ(cells.size(), 3u + eaten);
            ASSERT_EQ(document.GetScore(), 10u * eaten);
            if (document.IsGameOver())
                break;
            std::set<std::pair<int, int>> distinct;
            for (const Cell& cell : cells)
            {
                ASSERT_TRUE(cell.x >= 0 && cell.x < 25 && cell.y >= 0 && cell.y < 50) << cell;
                distinct.insert({cell.x, cell.y});
            }
            ASSERT_EQ(distinct.size(), cells.size()) << Describe(cells);
        }
        longest = std::max(longest, document.GetSnake().GetCount());
        ended += document.IsGameOver() ? 1 : 0;
    }
    // The games must have been long enough, and ended often enough, to mean something.
    EXPECT_GT(longest, 40u);
    EXPECT_GT(ended, 50);
}
