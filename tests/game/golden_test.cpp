// A scripted run of whole games, written as text and compared with a recorded trace, so a
// change of behaviour shows as a readable diff. After a deliberate change, regenerate with
//   KORVEL_UPDATE_GOLDEN=1 ./game_tests --gtest_filter='GoldenTrace.*'
// and read the diff before committing it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/game/rules_fixture.h"

namespace {

const char* const GOLDEN_PATH = KORVEL_SOURCE_DIR "/tests/game/golden/scripted_games.txt";

CellPos Moved(CellPos p, Direction heading) {
    switch (heading) {
        case DIR_UP:
            return {p.x, p.y - CELL_SIZE};
        case DIR_DOWN:
            return {p.x, p.y + CELL_SIZE};
        case DIR_LEFT:
            return {p.x - CELL_SIZE, p.y};
        case DIR_RIGHT:
            return {p.x + CELL_SIZE, p.y};
    }
    return p;
}

// A simple player: heads for the food by the shortest way, keeping off walls and its own body
// where it can, and never asks for the reverse.
Direction Pilot() {
    const Serpent& serpent = gameState.serpent;
    const ClientRect client = {0, 0, 800, 600};
    Direction best = serpent.heading;
    long bestCost = -1;
    for (Direction d : {serpent.heading, DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
        if (d == ReverseOf(serpent.heading)) {
            continue;
        }
        const CellPos next = Moved(serpent.cells[0], d);
        bool free = !IsBlocked(client, next.x, next.y, 0);
        for (int i = 0; i < serpent.length && free; ++i) {
            free = !(serpent.cells[i] == next);
        }
        const long cost = (free ? 0 : 100000) + std::labs(next.x - gameState.food.x) +
                          std::labs(next.y - gameState.food.y);
        if (bestCost < 0 || cost < bestCost) {
            best = d;
            bestCost = cost;
        }
    }
    return best;
}

const char* HeadingName(Direction d) {
    switch (d) {
        case DIR_UP:
            return "up";
        case DIR_DOWN:
            return "down";
        case DIR_LEFT:
            return "left";
        case DIR_RIGHT:
            return "right";
    }
    return "?";
}

Direction Perpendicular(Direction d) {
    return d == DIR_UP || d == DIR_DOWN ? DIR_LEFT : DIR_UP;
}

bool Posted(const char* message) {
    const std::vector<std::string>& log = recorder::Log();
    return std::find(log.begin(), log.end(), std::string("post ") + message) != log.end();
}

// Two games driven the way the playing screen drives the rules: a tick per timer message, a
// level-up reset after a tick that posted one, a new game with its intro (reset, seed, food)
// after a game over. The first game is played up to 300 points and then runs straight on into
// a wall; the second is played up to 50 points and then turned round onto itself with two quick
// keys. Only ticks that turn, eat or post are written, with the state after the tick.
std::string PlayTwoGames() {
    std::ostringstream trace;
    const std::uint32_t seeds[] = {1700000000, 1700000037};
    const int pilotUpTo[] = {300, 50};
    int tick = 0;
    for (int game = 0; game < 2; ++game) {
        if (game > 0) {
            ResetGame();
        }
        SeedRandom(seeds[game]);
        PlaceFood(recorder::Window());
        trace << "game " << game + 1 << ": seed " << seeds[game] << ", food " << gameState.food
              << "\n";
        for (int inGame = 0; inGame < 3000; ++inGame) {
            const Direction before = gameState.serpent.heading;
            if (gameState.score < pilotUpTo[game]) {
                SteerSerpent(Pilot());
            } else if (game == 1) {
                SteerSerpent(Perpendicular(before));
                SteerSerpent(ReverseOf(before));
            }
            recorder::Log().clear();
            StepGame(recorder::Window());
            ++tick;
            const std::vector<std::string>& log = recorder::Log();
            const bool plain = log == std::vector<std::string>{"draw", "status", "repaint"};
            if (plain && gameState.serpent.heading == before) {
                continue;
            }
            const Serpent& serpent = gameState.serpent;
            trace << tick << ":";
            for (const std::string& event : log) {
                trace << " " << event;
            }
            trace << " | head " << serpent.cells[0] << " " << HeadingName(serpent.heading)
                  << ", length " << serpent.length << ", score " << gameState.score << ", level "
                  << gameState.levelIndex + 1 << ", food " << gameState.food << "\n";
            if (Posted("UM_LEVEL_UP")) {
                ResetSerpent(true);
                trace << "level-up: serpent back on the start cell\n";
            }
            if (Posted("UM_GAME_OVER")) {
                trace << "game over\n";
                break;
            }
        }
    }
    return trace.str();
}

}  // namespace

using GoldenTrace = RulesTest;

TEST_F(GoldenTrace, TwoScriptedGames) {
    const std::string actual = PlayTwoGames();
    if (std::getenv("KORVEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GOLDEN_PATH, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << GOLDEN_PATH;
    }
    std::ifstream file(GOLDEN_PATH, std::ios::binary);
    ASSERT_TRUE(file.good()) << "missing " << GOLDEN_PATH;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(expected.str(), actual);
}
