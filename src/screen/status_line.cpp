// SPDX-License-Identifier: GPL-2.0-or-later
// Which changes of the status line a player needs to hear. A status line
// that counts turns changes after every command; read out each time, it
// drowns what the game says. So the numbers in it are watched: a number that
// goes up by exactly one at every change of the line is taken for a turn
// counter, and a change of turn counters alone is not worth saying. Anything
// else (a score, a word, a number going back) is.
#include <string>
#include <vector>

#include "screen.h"

namespace {

// The line's numbers (runs of digits) and the rest, each number replaced by
// one '#'. A number too long to count with is part of the words.
void take_apart(const std::string& line, std::string* words, std::vector<long>* numbers) {
    constexpr size_t DIGITS_MAX = 9;
    words->clear();
    numbers->clear();
    for (size_t at = 0; at < line.size();) {
        size_t end = at;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        if (end == at || end - at > DIGITS_MAX) {
            words->append(line, at, end == at ? 1 : end - at);
            at = end == at ? at + 1 : end;
            continue;
        }
        numbers->push_back(std::stol(line.substr(at, end - at)));
        *words += '#';
        at = end;
    }
}

}  // namespace

bool status_line_heard(status_memory* memory, const std::string& line, bool learn) {
    std::string words;
    std::vector<long> numbers;
    take_apart(line, &words, &numbers);
    if (!memory->known || words != memory->words) {
        *memory = status_memory{true, words, numbers, std::vector<bool>(numbers.size(), true), 0};
        return true;
    }
    if (numbers == memory->numbers) return false;
    bool heard = memory->changes == 0 || !learn;
    for (size_t i = 0; i < numbers.size(); ++i) {
        long step = numbers[i] - memory->numbers[i];
        bool counted = memory->counting[i] && step == 1;
        if (step == -1 && memory->counting[i]) {
            heard = true;  // taken back (an undo): said, and still a counter
            continue;
        }
        if (!counted) heard = heard || step != 0;
        if (learn && !counted) memory->counting[i] = false;
    }
    memory->numbers = numbers;
    if (learn) ++memory->changes;
    return heard;
}
