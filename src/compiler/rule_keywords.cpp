// The words of the rule language, as data: the rule compiler reads nothing
// else to turn a word into an opcode, and the order is the search order.
#include "compiler.h"

// Conditions: the opcodes of while, if, or and and lines.
const rule_keyword CONDITION_KEYWORDS[CONDITION_KEYWORD_COUNT] = {
    {"begin", 'b', 0, 0, true},
    {"verb", 'v', ARG_VERB, 0, true},
    {"noun", 'n', ARG_NOUN, 0, true},
    {"noun2", '2', ARG_VARIABLE | ARG_NOUN, 0, true},  // a variable first, then a noun
    {"noun3", '3', ARG_NOUN, 0, true},
    {"anynoun", 'y', ARG_NOUN, 0, true},
    {"move", 'm', 0, 0, true},
    {"at", 'a', 0, 0, true},
    {"exist", 'e', 0, 0, true},
    {"isin", 'i', 0, 0, true},
    {"carried", 'c', 0, 0, true},
    {"worn", 'w', 0, 0, true},
    {"owned", 'o', 0, 0, true},
    {"here", 'h', 0, 0, true},
    {"present", 'p', 0, 0, true},
    {"dark", 'd', 0, 0, true},
    {"eq", '=', ARG_VARIABLE, 0, true},
    {"gt", '>', ARG_VARIABLE, 0, true},
    {"lt", '<', ARG_VARIABLE, 0, true},
    {"free", 'f', 0, 0, true},
    {"random", 'r', 0, 0, true},
    {"continued", '+', ARG_VARIABLE, 0, true},
};

// Actions: the opcodes of action lines. Verb and noun words are never
// resolved here; objects and locations are written as numbers.
const rule_keyword ACTION_KEYWORDS[ACTION_KEYWORD_COUNT] = {
    {"create", 'c', 0, 0, true},
    {"destroy", 'd', 0, 0, true},
    {"get", 'g', 0, 0, true},
    {"wear", 'w', 0, 0, true},
    {"put", 'p', 0, 0, true},
    {"moveall", 'v', 0, 0, true},
    {"swap", 's', 0, 0, true},
    {"go", 'l', 0, 0, true},
    {"at", 'a', 0, 0, true},
    {"exit", 'e', 0, 0, true},
    {"subst", 't', 0, 0, true},
    {"light", 'i', 0, 0, true},
    {"message", 'm', 0, 0, true},
    {"sysmsg", 'y', 0, 0, true},
    {"show", 'b', 0, 0, true},
    {"pause", 'u', 0, 0, true},
    {"quit", 'q', 0, 0, true},
    {"set", '=', ARG_VARIABLE, 1, true},     // "set x" alone sets x to 1
    {"reset", '=', ARG_VARIABLE, 0, false},  // "reset x" is "set x 0", never negated
    {"add", '+', ARG_VARIABLE, 0, true},
    {"sub", '-', ARG_VARIABLE, 0, true},
    {"mchoiche", '9', ARG_VARIABLE, 0, true},
    {"bchoiche", '2', ARG_VARIABLE, 0, true},
    {"redesc", 'r', 0, 0, true},
    {"cls", '_', 0, 0, true},
    {"halt", 'h', 0, 0, true},
    {"continue", 'o', 0, 0, true},
    {"break", '}', 0, 0, true},
};
