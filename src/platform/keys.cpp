// The key queue and the two ways the program reads keys.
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

constexpr int QUEUE_SIZE = 128;

static int queue[QUEUE_SIZE];
static int queue_first = 0;  // index of the oldest key
static int queue_count = 0;

void key_push(int code) {
    if (queue_count == QUEUE_SIZE) {  // full: the oldest key makes room
        queue_first = (queue_first + 1) % QUEUE_SIZE;
        --queue_count;
    }
    queue[(queue_first + queue_count) % QUEUE_SIZE] = code & 0xFFFF;
    ++queue_count;
}

int key_queue_room() { return QUEUE_SIZE - queue_count; }

static int queue_take() {
    int code = queue[queue_first];
    queue_first = (queue_first + 1) % QUEUE_SIZE;
    --queue_count;
    return code;
}

// No key can ever come: say so and end the run (the exit hook still finishes
// the transcript).
[[noreturn]] static void no_more_keys() {
    std::fflush(stdout);
    std::fprintf(stderr, "quv: the key script ended\n");
    platform_exit(2);
}

int key_read() {
    for (;;) {
        if (queue_count > 0) return queue_take();
        int code = 0;
        if (platform_headless()) {
            if (key_script_next(&code)) return code;
            no_more_keys();
        }
        if (platform_terminal()) {
            terminal_wait_for_keys();
            continue;
        }
        if (!window_shown()) no_more_keys();
        window_pump(500);
    }
}

int key_pressed() {
    window_pump(0);
    return queue_count > 0;
}
