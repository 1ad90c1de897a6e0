// A fresh game for every test: program-start state, recorders emptied, recording callouts in.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/food.h"
#include "game/game_state.h"
#include "game/levels.h"
#include "tests/game/recorder.h"

// Puts the global game state, the recorders and the random source into a known condition before
// each test, and afterwards fails the test if any fault was recorded. The free functions let
// assertions compare and print cells and segments, and set up a serpent in the shared state.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameState = ProgramStartState();
        recorder::Reset();
        recorder::InstallRecordingCallouts();
        // A fixed seed makes food placement repeatable in tests that do not seed for themselves.
        SeedRandom(1);
    }

    // Sees only faults since the last recorder::Reset, so a reset in mid-test drops the earlier
    // ones.
    void TearDown() override { EXPECT_THAT(recorder::Faults(), ::testing::IsEmpty()); }
};

inline bool operator==(const CellPos& a, const CellPos& b) {
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const CellPos& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

inline bool operator==(const PixelSegment& a, const PixelSegment& b) {
    return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
}

inline std::ostream& operator<<(std::ostream& out, const PixelSegment& p) {
    return out << "{" << p.X1 << ", " << p.Y1 << ", " << p.X2 << ", " << p.Y2 << "}";
}

inline bool SameState(const GameState& a, const GameState& b) {
    if (a.serpent.length != b.serpent.length || a.serpent.heading != b.serpent.heading ||
        !(a.food == b.food) || a.score != b.score || a.levelIndex != b.levelIndex) {
        return false;
    }
    // Compares the entries beyond the length too, so a stray write there counts as a difference.
    for (int i = 0; i < MAX_SERPENT_CELLS; ++i) {
        if (!(a.serpent.cells[i] == b.serpent.cells[i])) {
            return false;
        }
    }
    return true;
}

// Lays the serpent in a straight line behind its head, trailing cell included.
inline void LayStraight(CellPos head, int length, Direction heading) {
    // The step from one cell to the next towards the tail, opposite to the heading. With head
    // (300, 300), length 5 and DIR_UP, cell 1 is (300, 310) and the trailing cell 5 is (300, 350).
    int dx = 0;
    int dy = 0;
    switch (heading) {
        case DIR_UP:
            dy = CELL_SIZE;
            break;
        case DIR_DOWN:
            dy = -CELL_SIZE;
            break;
        case DIR_LEFT:
            dx = CELL_SIZE;
            break;
        case DIR_RIGHT:
            dx = -CELL_SIZE;
            break;
    }
    gameState.serpent.length = length;
    gameState.serpent.heading = heading;
    // Writes length + 1 entries, so length must stay below MAX_SERPENT_CELLS; higher entries keep
    // their old values.
    for (int i = 0; i <= length; ++i) {
        gameState.serpent.cells[i] = {head.x + dx * i, head.y + dy * i};
    }
}
