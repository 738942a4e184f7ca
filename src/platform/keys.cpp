// SPDX-License-Identifier: GPL-2.0-or-later
// The key queue, and the front end in use, which fills it.
//
// Everything runs on the program's one thread: key_read, key_pressed and
// platform_idle let the window's events in (repaints, keys, close requests)
// whenever the program looks at the keyboard or waits. SDL wants its events
// handled on the thread that made the window, and the program only ever waits
// in those three places, so a second thread would buy nothing but a lock
// around the queue.
#include <cstdio>

#include "internal.h"
#include "platform.h"

static int queue[KEY_QUEUE_SIZE];
static int queue_first = 0;  // index of the oldest key
static int queue_count = 0;

static const front_end* in_use = &window_front_end;

const front_end& active_front_end() { return *in_use; }

void use_front_end(const front_end& chosen) { in_use = &chosen; }

void key_push(int code) {
    if (queue_count == KEY_QUEUE_SIZE) {  // full: the oldest key makes room
        queue_first = (queue_first + 1) % KEY_QUEUE_SIZE;
        --queue_count;
    }
    queue[(queue_first + queue_count) % KEY_QUEUE_SIZE] = code & 0xFFFF;
    ++queue_count;
}

int key_queue_room() { return KEY_QUEUE_SIZE - queue_count; }

static int queue_take() {
    int code = queue[queue_first];
    queue_first = (queue_first + 1) % KEY_QUEUE_SIZE;
    --queue_count;
    return code;
}

// The exit hook still finishes the transcript.
void no_more_keys() {
    std::fflush(stdout);
    std::fprintf(stderr, "quv: the key script ended\n");
    platform_exit(2);
}

int key_read() {
    while (queue_count == 0) in_use->wait_for_keys();
    return queue_take();
}

int key_pressed() {
    in_use->poll();
    return queue_count > 0;
}

int platform_reads_lines() { return in_use->read_line ? 1 : 0; }

int platform_read_line(const std::vector<std::string>& history, std::vector<int>* keys) {
    keys->clear();
    if (!in_use->read_line || queue_count > 0) return 0;
    in_use->read_line(history, keys);
    return 1;
}

void platform_acknowledge() { in_use->acknowledge(); }

void acknowledge_with_one_character() { std::getchar(); }
