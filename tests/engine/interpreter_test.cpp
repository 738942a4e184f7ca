// SPDX-License-Identifier: GPL-2.0-or-later
// The rule interpreter's block machine on hand-built tables: chains of
// condition lines, while loops and break, the three block kinds, continue,
// halt and quit, the depth limit, unbalanced blocks, and the replies of the
// actions pass.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

// Variables the rules below count and flag with.
constexpr int A = 3;
constexpr int B = 4;
constexpr int C = 5;
constexpr int N = 6;
constexpr int X1 = 7;
constexpr int X2 = 8;
constexpr int X3 = 9;

statement_record if_line(const std::vector<slot>& s) { return record(KIND_IF, s); }
statement_record or_line(const std::vector<slot>& s) { return record(KIND_OR, s); }
statement_record and_line(const std::vector<slot>& s) { return record(KIND_AND, s); }
statement_record while_line(const std::vector<slot>& s) { return record(KIND_WHILE, s); }
statement_record then_line(const std::vector<slot>& s) { return record(KIND_ACTION, s); }
statement_record open_block(char kind = KIND_BEGIN) { return record(kind); }
statement_record close_block() { return record(KIND_END); }

constexpr slot never{COND_EQ, FLAG, 1};  // FLAG stays 0 unless a rule sets it
constexpr slot always{COND_EQ, FLAG, 0};
slot set(int variable, int value) { return {ACT_SET, variable, value}; }
slot add(int variable, int value = 1) { return {ACT_ADD, variable, value}; }
slot is(int variable, int value) { return {COND_EQ, variable, value}; }

int value(int variable) { return db.variables[size_t(variable)].value; }

struct Interpreter : ::testing::Test {
    void SetUp() override {
        build_world();
        db.variables.resize(10);
    }
};

// Runs the actions pass for a command and returns what the player read.
std::string command(int verb, int noun1, int* result) {
    return conversation_of([&] { *result = run_actions(verb, noun1, 0, 0); });
}

TEST_F(Interpreter, AFalseConditionSuppressesOneLine) {
    db.events = {if_line({never}), then_line({set(A, 1)}), then_line({set(B, 1)})};
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(A), 0);
    EXPECT_EQ(value(B), 1);

    // A record of no known kind is passed over without ending the suppression.
    db.events = {if_line({never}), record('x', {set(C, 1)}), then_line({set(A, 1)}),
                 then_line({set(B, 2)})};
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(C), 0);
    EXPECT_EQ(value(A), 0);
    EXPECT_EQ(value(B), 2);

    // The truth value at the end of the pass is its result.
    db.events = {then_line({set(A, 5)}), if_line({never})};
    EXPECT_EQ(run_events(0), 0);
}

// if c1 / or c2 / and c3 means ((c1 or c2) and c3), lines strictly in order.
TEST_F(Interpreter, ConditionChains) {
    db.events = {if_line({is(X1, 1)}), or_line({is(X2, 1)}), and_line({is(X3, 1)}),
                 then_line({set(A, 1)})};
    for (int bits = 0; bits < 8; ++bits) {
        bool c1 = bits & 1, c2 = bits & 2, c3 = bits & 4;
        SCOPED_TRACE(bits);
        db.variables[X1].value = c1;
        db.variables[X2].value = c2;
        db.variables[X3].value = c3;
        db.variables[A].value = 0;
        run_events(0);
        EXPECT_EQ(value(A), (c1 || c2) && c3 ? 1 : 0);
    }

    // An and line cannot make a false chain true, an or line cannot make a
    // true one false.
    db.variables[A].value = 0;
    db.events = {if_line({never}), and_line({always}), then_line({set(A, 7)}),
                 if_line({always}), or_line({never}), then_line({set(B, 7)})};
    run_events(0);
    EXPECT_EQ(value(A), 0);
    EXPECT_EQ(value(B), 7);

    // Every line of a chain is evaluated, even once its outcome is settled.
    random_seed(5);
    for (int i = 0; i < 3; ++i) random_next();
    int fourth = random_next();
    random_seed(5);
    db.events = {if_line({{COND_RANDOM, 1, 1}}), or_line({{COND_RANDOM, 1, 1}}), and_line({{COND_RANDOM, 0, 1}}),
                 then_line({set(C, 1)})};
    run_events(0);
    EXPECT_EQ(random_next(), fourth);
    EXPECT_EQ(value(C), 0);
}

TEST_F(Interpreter, BeginAndContinuedInTheEvents) {
    db.events = {if_line({{COND_BEGIN}}), then_line({set(A, 1)}), then_line({{ACT_CONTINUE}}),
                 if_line({{COND_CONTINUED}}), then_line({set(B, 1)})};
    run_events(0);
    EXPECT_EQ(value(A), 0);
    run_events(1);
    EXPECT_EQ(value(A), 1);
    EXPECT_EQ(value(B), 0);  // continued is never true in the events
}

TEST_F(Interpreter, WhileLoops) {
    // while lt n 3 / do add n 1: three times, then the pass goes on.
    std::vector<statement_record> rules = {while_line({{COND_LT, N, 3}}), then_line({add(N)}),
                                           if_line({is(N, 3)}), then_line({set(A, 1)})};
    db.events = rules;
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(N), 3);
    EXPECT_EQ(value(A), 1);

    // In the actions pass the loop overrides the end a depth-0 line asks for.
    build_world();
    db.variables.resize(10);
    db.actions = rules;
    int result = -5;
    EXPECT_EQ(command(50, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value(N), 3);
    EXPECT_EQ(value(A), 1);

    // A loop over a block jumps back from its closer, past the end the
    // closer of an entered depth-1 block would make.
    rules = {while_line({{COND_LT, N, 3}}), open_block(), then_line({add(N)}), then_line({add(B)}),
             close_block(), if_line({is(N, 3)}), then_line({set(A, 1)})};
    for (bool actions : {false, true}) {
        SCOPED_TRACE(actions);
        build_world();
        db.variables.resize(10);
        if (actions)
            db.actions = rules, run_actions(50, 0, 0, 0);
        else
            db.events = rules, run_events(0);
        EXPECT_EQ(value(N), 3);
        EXPECT_EQ(value(B), 3);
        EXPECT_EQ(value(A), 1);
    }
}

TEST_F(Interpreter, BreakLeavesTheLoop) {
    std::vector<statement_record> rules = {
        while_line({{COND_LT, N, 10}}), open_block(),         then_line({add(N)}),
        if_line({is(N, 3)}),        then_line({{ACT_BREAK}}),   then_line({add(B)}),
        close_block(),              if_line({{COND_GT, N, 0}}), then_line({set(A, 1)})};
    for (bool actions : {false, true}) {
        SCOPED_TRACE(actions);
        build_world();
        db.variables.resize(10);
        if (actions)
            db.actions = rules, run_actions(50, 0, 0, 0);
        else
            db.events = rules, run_events(0);
        EXPECT_EQ(value(N), 3);
        EXPECT_EQ(value(B), 2);  // the rest of the block was passed over
        EXPECT_EQ(value(A), 1);
    }

    // A break at depth 0 has no block to leave.
    db.events = {then_line({{ACT_BREAK}}), then_line({set(C, 1)})};
    run_events(0);
    EXPECT_EQ(value(C), 1);
}

// Nested loops that end are never cut short, however many times they jump
// back: 1,100 outer rounds of 1,000 inner ones are 1,101,100 jumps. The if
// line after the inner loop forgets its loop start, so that the next round's
// first line does not jump back to it.
TEST_F(Interpreter, LoopsThatEndRunToTheirEnd) {
    std::vector<statement_record> rules = {
        then_line({set(A, 0), {ACT_CONTINUE}}),  // a continue, so the actions pass goes on
        while_line({{COND_LT, A, 1100}}),
        open_block(),
        then_line({add(A), set(B, 0)}),
        while_line({{COND_LT, B, 1000}}),
        then_line({add(B)}),
        if_line({always}),
        then_line({add(C)}),
        close_block(),
        if_line({is(A, 1100)}),
        then_line({set(X1, 1)})};
    for (bool actions : {false, true}) {
        SCOPED_TRACE(actions);
        build_world();
        db.variables.resize(10);
        int result = -5;
        if (actions)
            db.actions = rules, result = run_actions(50, 0, 0, 0);
        else
            db.events = rules, result = run_events(0);
        EXPECT_EQ(result, actions ? 0 : 1);
        EXPECT_EQ(value(A), 1100);
        EXPECT_EQ(value(B), 1000);
        EXPECT_EQ(value(C), 1100);
        EXPECT_EQ(value(X1), 1);
    }
}

// A loop that can no longer end stops the pass as a halt would, whether it
// changes nothing, only prints, or counts round a 16-bit variable. The guard
// looks from the GUARD_FIRST_JUMP-th jump on, so a loop that only prints is
// stopped soon after that.
TEST_F(Interpreter, LoopsThatCanNeverEndStop) {
    struct Case {
        const char* what;
        std::vector<statement_record> rules;
        bool prints = false;
    } cases[] = {
        {"a loop that changes nothing", {while_line({always}), then_line({}), then_line({set(A, 1)})}},
        {"a loop that only prints",
         {while_line({always}), then_line({{ACT_MESSAGE, 1}}), then_line({set(A, 1)})}, true},
        {"a loop that counts for ever",
         {while_line({always}), then_line({add(N)}), then_line({set(A, 1)})}},
        {"a bare action line after a finished loop",
         {while_line({{COND_LT, N, 3}}), then_line({add(N)}), then_line({add(B)}),
          then_line({set(A, 1)})}},
        {"two counters going round 300 times 5 values",
         {while_line({always}), open_block(), then_line({add(N)}), if_line({is(N, 300)}),
          then_line({set(N, 0), add(B)}), if_line({is(B, 5)}), then_line({set(B, 0)}),
          close_block(), then_line({set(A, 1)})}},
        {"a loop going round two places",
         {while_line({always}), open_block(), if_line({{COND_AT, 3}}), then_line({{ACT_GO, 4}}),
          or_line({{COND_AT, 4}}), then_line({{ACT_GO, 3}}), close_block(), then_line({set(A, 1)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        db.variables.resize(10);
        db.events = c.rules;
        int result = -5;
        std::string reply = conversation_of([&] { result = run_events(0); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(value(A), 0);
        if (!c.prints) {
            EXPECT_EQ(reply, "");
            continue;
        }
        size_t shown = reply.empty() ? 0 : size_t(std::count(reply.begin(), reply.end(), '|')) + 1;
        EXPECT_GE(shown, size_t(GUARD_FIRST_JUMP));
        EXPECT_LT(shown, size_t(GUARD_FIRST_JUMP + 10));
        EXPECT_EQ(reply.find_first_not_of("G1|"), std::string::npos);
    }

    // In the actions pass: no built-in verb and no reply.
    build_world();
    db.variables.resize(10);
    db.actions = {while_line({always}), then_line({add(N)})};
    int result = -5;
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(db.player_location, 3);
}

TEST_F(Interpreter, HaltAndQuit) {
    db.events = {then_line({set(A, 1), {ACT_HALT}, set(B, 1)}), then_line({set(C, 1)})};
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(A), 1);
    EXPECT_EQ(value(B), 1);  // the line itself is performed whole
    EXPECT_EQ(value(C), 0);

    db.events = {open_block(), then_line({{ACT_QUIT}}), then_line({set(C, 2)}), close_block()};
    EXPECT_EQ(run_events(0), -1);
    EXPECT_EQ(value(C), 0);

    int result = -5;
    db.actions = {if_line({{COND_VERB, 1}}), open_block(KIND_FBEGIN), then_line({{ACT_HALT}}), close_block()};
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(db.player_location, 3);  // no built-in movement after a halt

    db.variables[A].value = 0;
    db.actions = {open_block(), then_line({{ACT_QUIT}, set(C, 3)}), then_line({set(A, 9)})};
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(value(C), 3);
    EXPECT_EQ(value(A), 0);
}

// The actions pass against one command: who answers it, and what the player
// reads. Verb 1 moves the player north from 3 to 4 when the built-in verbs get
// the command (reply M10); verb 50 has no built-in meaning.
TEST_F(Interpreter, WhoAnswersACommand) {
    struct Case {
        const char* what;
        std::vector<statement_record> rules;
        int verb, noun1;
        int result;
        const char* reply;
        int player;
        int a, b;
    } cases[] = {
        {"a depth-0 action line ends the command",
         {if_line({{COND_VERB, 1}}), then_line({set(A, 1)}), then_line({set(B, 1)})},
         1, 0, 0, "", 3, 1, 0},
        {"an action line without opcodes ends it too",
         {if_line({{COND_VERB, 1}}), then_line({}), then_line({set(B, 1)})}, 1, 0, 0, "", 3, 0, 0},
        {"no rule applies: the built-in verb",
         {if_line({{COND_VERB, 2}}), then_line({set(A, 1)})}, 1, 0, 1, "M10", 4, 0, 0},
        {"continue: later rules see it, then the built-in verb",
         {if_line({{COND_VERB, 1}}), then_line({set(A, 1), {ACT_CONTINUE}}), if_line({{COND_CONTINUED}}),
          then_line({set(B, 1), {ACT_CONTINUE}})},
         1, 0, 1, "M10", 4, 1, 1},
        {"a later rule may still end a continued command",
         {if_line({{COND_VERB, 1}}), then_line({{ACT_CONTINUE}}), if_line({{COND_CONTINUED}}), then_line({set(B, 1)})},
         1, 0, 0, "", 3, 0, 1},
        {"not understood", {if_line({{COND_VERB, 2}}), then_line({set(A, 1)})}, 50, 0, 0, "M1", 3, 0,
         0},
        {"verb and noun known, other conditions failed",
         {if_line({{COND_VERB, 50}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}), then_line({set(A, 1)})},
         50, 7, 0, "M8", 3, 0, 0},
        {"the match is remembered across later lines",
         {if_line({{COND_VERB, 50}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}), then_line({set(A, 1)}),
          if_line({never}), then_line({set(B, 1)})},
         50, 7, 0, "M8", 3, 0, 0},
        {"no reply once an action line ran",
         {if_line({{COND_VERB, 50}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}), then_line({set(A, 1)}),
          if_line({{COND_VERB, 50}}), then_line({set(B, 1), {ACT_CONTINUE}})},
         50, 7, 0, "", 3, 0, 1},
        {"rules inside a skipped block are not tested",
         {if_line({{COND_VERB, 2}}), open_block(), if_line({{COND_VERB, 50}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}),
          then_line({set(A, 1)}), close_block()},
         50, 7, 0, "M1", 3, 0, 0},
        {"neither verb nor noun: no rule is tried",
         {then_line({set(A, 1)})}, 0, 0, 0, "M1", 3, 0, 0},
        {"a noun without a verb is tried",
         {if_line({{COND_NOUN, 7}}), then_line({set(A, 1)})}, 0, 7, 0, "", 3, 1, 0},
        {"stray closers change nothing",
         {close_block(), close_block(), if_line({{COND_VERB, 1}}), then_line({set(A, 1)})},
         1, 0, 0, "", 3, 1, 0},
        {"a stray closer still forgets a continue",
         {if_line({{COND_VERB, 1}}), then_line({set(A, 1), {ACT_CONTINUE}}), close_block(), if_line({{COND_CONTINUED}}),
          then_line({set(B, 1)})},
         1, 0, 1, "M10", 4, 1, 0},
        {"a block left open: the pass runs out, the built-in verb answers",
         {if_line({{COND_VERB, 1}}), open_block(), then_line({set(A, 1)})}, 1, 0, 1, "M10", 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        db.variables.resize(10);
        db.actions = c.rules;
        int result = -5;
        EXPECT_EQ(command(c.verb, c.noun1, &result), c.reply);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(db.player_location, c.player);
        EXPECT_EQ(value(A), c.a);
        EXPECT_EQ(value(B), c.b);
    }
}

// The three kinds of block differ only in when they end the command.
TEST_F(Interpreter, BlockKinds) {
    struct Case {
        const char* what;
        char kind;
        std::vector<statement_record> inside;
        int result;
        const char* reply;
        int player;
        int n, b;
    };
    std::vector<statement_record> nothing_ran = {if_line({never}), then_line({add(N)})};
    std::vector<statement_record> two_lines = {then_line({add(N)}), then_line({add(N)})};
    std::vector<statement_record> continued = {then_line({add(N), {ACT_CONTINUE}})};
    Case cases[] = {
        {"plain, entered, nothing ran", KIND_BEGIN, nothing_ran, 1, "M10", 4, 0, 1},
        {"fbegin, entered, nothing ran", KIND_FBEGIN, nothing_ran, 0, "M1", 3, 0, 0},
        {"sbegin, entered, nothing ran", KIND_SBEGIN, nothing_ran, 1, "M10", 4, 0, 1},
        {"plain, two lines ran", KIND_BEGIN, two_lines, 0, "", 3, 2, 0},
        {"fbegin, two lines ran", KIND_FBEGIN, two_lines, 0, "", 3, 2, 0},
        {"sbegin ends after its first line", KIND_SBEGIN, two_lines, 0, "", 3, 1, 0},
        {"plain with a continue", KIND_BEGIN, continued, 1, "M10", 4, 1, 1},
        {"fbegin with a continue", KIND_FBEGIN, continued, 1, "M10", 4, 1, 1},
        {"sbegin with a continue", KIND_SBEGIN, continued, 1, "M10", 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        db.variables.resize(10);
        db.actions = {if_line({{COND_VERB, 1}}), open_block(c.kind)};
        for (const statement_record& r : c.inside) db.actions.push_back(r);
        db.actions.push_back(close_block());
        db.actions.push_back(if_line({{COND_VERB, 1}}));
        db.actions.push_back(then_line({add(B), {ACT_CONTINUE}}));
        int result = -5;
        EXPECT_EQ(command(1, 0, &result), c.reply);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(db.player_location, c.player);
        EXPECT_EQ(value(N), c.n);
        EXPECT_EQ(value(B), c.b);
    }

    // A block that was not entered never ends the command.
    for (char kind : {KIND_BEGIN, KIND_FBEGIN, KIND_SBEGIN}) {
        SCOPED_TRACE(kind);
        build_world();
        db.variables.resize(10);
        db.actions = {if_line({{COND_VERB, 2}}), open_block(kind), then_line({add(N)}), close_block()};
        int result = -5;
        EXPECT_EQ(command(1, 0, &result), "M10");
        EXPECT_EQ(value(N), 0);
    }

    // An fbegin block ends the command with M8 when a rule knew verb and noun.
    build_world();
    db.variables.resize(10);
    db.actions = {if_line({{COND_VERB, 50}}), open_block(KIND_FBEGIN),
                  if_line({{COND_VERB, 50}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}), then_line({add(N)}),
                  close_block()};
    int result = -5;
    EXPECT_EQ(command(50, 7, &result), "M8");
    EXPECT_EQ(result, 0);
}

TEST_F(Interpreter, NestedBlocks) {
    int result = -5;
    // A continue is cleared by the closer of its own block, so the enclosing
    // depth-1 block still ends the command.
    db.actions = {if_line({{COND_VERB, 1}}), open_block(), open_block(), then_line({add(N), {ACT_CONTINUE}}),
                  close_block(), close_block(), then_line({add(B)})};
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(db.player_location, 3);
    EXPECT_EQ(value(N), 1);
    EXPECT_EQ(value(B), 0);

    // Closers of deeper blocks never end the command, not even an fbegin's.
    build_world();
    db.variables.resize(10);
    db.actions = {open_block(), open_block(KIND_FBEGIN), if_line({never}), then_line({add(N)}),
                  close_block(), then_line({add(B)}), close_block(), then_line({add(C)})};
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(value(N), 0);
    EXPECT_EQ(value(B), 1);
    EXPECT_EQ(value(C), 0);

    // An sbegin block ends the command from any depth.
    build_world();
    db.variables.resize(10);
    db.actions = {open_block(), open_block(KIND_SBEGIN), then_line({add(N)}), then_line({add(N)}),
                  close_block(), close_block()};
    EXPECT_EQ(command(1, 0, &result), "");
    EXPECT_EQ(value(N), 1);
}

// At most 15 blocks are open; a sixteenth opener is ignored, and its closer
// closes the enclosing block instead. A closer at depth 0 is ignored.
TEST_F(Interpreter, DepthLimit) {
    std::vector<statement_record> rules = {close_block()};
    for (int i = 0; i < 15; ++i) rules.push_back(open_block());
    rules.push_back(if_line({never}));
    rules.push_back(open_block());  // the sixteenth: ignored, so no block is skipped
    rules.push_back(then_line({set(A, 1)}));
    rules.push_back(then_line({set(B, 1)}));
    for (int i = 0; i < 16; ++i) rules.push_back(close_block());
    rules.push_back(if_line({never}));
    rules.push_back(open_block());  // at depth 0 again: this block is skipped
    rules.push_back(then_line({set(C, 1)}));
    rules.push_back(close_block());
    db.events = rules;
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(A), 0);
    EXPECT_EQ(value(B), 1);
    EXPECT_EQ(value(C), 0);

    // The fifteenth opener still counts: a false condition skips its block.
    rules.clear();
    for (int i = 0; i < 14; ++i) rules.push_back(open_block());
    rules.push_back(if_line({never}));
    rules.push_back(open_block());
    rules.push_back(then_line({add(N)}));
    rules.push_back(then_line({add(N)}));
    for (int i = 0; i < 15; ++i) rules.push_back(close_block());
    db.events = rules;
    run_events(0);
    EXPECT_EQ(value(N), 0);

    // Blocks still open at the end of the table are abandoned.
    db.events = {if_line({always}), open_block(), open_block(), then_line({set(C, 2)})};
    EXPECT_EQ(run_events(0), 1);
    EXPECT_EQ(value(C), 2);
}

}  // namespace
