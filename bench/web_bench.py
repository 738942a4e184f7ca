# SPDX-License-Identifier: GPL-2.0-or-later
"""Figures of the web player against its budgets, in headless chromium:

- from opening the page to the demo game's first prompt over a 4 Mbit/s link
  with 40 ms latency (chromium's network emulation, the browser's cache off,
  a server without compression; budget: 1.5 seconds);
- quv.js and quv.wasm together: 250 KB after gzip, 650 KB as they are;
- one turn in the page against the same turn in the native headless build
  (budget: 2x).

    scripts/web.sh && /usr/bin/python3 bench/web_bench.py [BUILD]

BUILD is the native build folder (default build), with the player in BUILD/web.
Exits with status 1 when a figure is over its budget.
"""
import gzip
import os
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
scratch = tempfile.mkdtemp(prefix="quv-web-bench-")
os.environ.update(QUV_BINARY=os.path.join(build, "quv"), QUV_WEB_DIR=os.path.join(build, "web"),
                  QUV_SOURCE_DIR=root, QUV_SCRATCH=scratch)
sys.path.insert(0, os.path.join(root, "tests", "web"))
import web_test  # noqa: E402  (the browser tests' server, browser and folders)

TURNS = 3000
RUNS = 5
FIRST_PROMPT_BUDGET_MS = 1500
GZIP_BUDGET_KB = 250
RAW_BUDGET_KB = 650
TURN_BUDGET = 2.0
LINK = {"offline": False, "latency": 40, "downloadThroughput": 4_000_000 / 8, "uploadThroughput": 4_000_000 / 8}
# The commands are typed ahead, all at once, so the page draws its canvas only
# when the program waits again (and every 100 ms); typed one key at a time,
# every key also costs one canvas draw (about 0.2 ms).
COMMANDS = "n" + "look\n" * TURNS


def sizes(name):
    """(raw, gzip'd) bytes of one of the player's files."""
    with open(os.path.join(build, "web", name), "rb") as f:
        data = f.read()
    return len(data), len(gzip.compress(data, 9))


def wait_for(browser, condition, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        state = browser.execute_script("return window.quvPage ? quvPage.state() : null")
        if state and condition(state):
            return state
        time.sleep(0.01)
    raise RuntimeError("the page did not settle: %s" % state)


def first_prompt_ms(browser, url):
    """ms from opening the page to the first prompt over the slow link."""
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    browser.execute_cdp_cmd("Network.emulateNetworkConditions", LINK)
    try:
        browser.get(url)
        return wait_for(browser, lambda s: s["waitingForKey"])["firstKeyWait"]
    finally:
        browser.execute_cdp_cmd("Network.emulateNetworkConditions",
                                {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def turn_ms(browser, url):
    """ms per turn of one page load."""
    browser.get(url)
    wait_for(browser, lambda s: s["waitingForKey"])
    start = browser.execute_script(
        "const t = performance.now(); quvPage.push(...[...arguments[0]].map((c) => c === '\\n' ? 13 : 0x1000000 + c.codePointAt(0))); return t;",
        COMMANDS)
    state = wait_for(browser, lambda s: s["waitingForKey"] and s["lastKeyWait"] > start)
    played = browser.execute_script("return quvPage.transcript()").count(">look")
    if played < TURNS - 1:  # the last command's line is written when it scrolls up
        raise RuntimeError("the page played %d turns of %d" % (played, TURNS))
    return (state["lastKeyWait"] - start) / TURNS


def native_turn_ms(folder):
    def timed(keys):
        with open(os.path.join(folder, "keys"), "w") as f:
            f.write(keys)
        best = None
        for _ in range(RUNS):
            t = time.perf_counter()
            subprocess.run([os.path.join(build, "quv"), "--keys=keys", "--transcript=/dev/null", "--seed=1", "demo"],
                           cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            t = time.perf_counter() - t
            best = t if best is None else min(best, t)
        return best
    return (timed(COMMANDS) - timed("n")) * 1000 / TURNS


def main():
    (js, js_gz), (wasm, wasm_gz) = sizes("quv.js"), sizes("quv.wasm")
    site = web_test.site_with_demo("site")
    server = web_test.Server(site)
    browser = web_test.start_browser(scratch)
    url = server.url + "index.html?game=demo&seed=1"
    try:
        first = min(first_prompt_ms(browser, url) for _ in range(RUNS))
        page_turn = min(turn_ms(browser, url) for _ in range(RUNS))
    finally:
        browser.quit()
        server.stop()
    native = native_turn_ms(web_test.demo_copy("native"))
    figures = [
        ("first prompt      %7.0f ms   (4 Mbit/s, 40 ms; best of %d page loads; budget %d ms)"
         % (first, RUNS, FIRST_PROMPT_BUDGET_MS), first <= FIRST_PROMPT_BUDGET_MS),
        ("quv.js + quv.wasm %7.1f KB   gzip'd (%.1f + %.1f; budget %d KB)"
         % ((js_gz + wasm_gz) / 1000, js_gz / 1000, wasm_gz / 1000, GZIP_BUDGET_KB),
         js_gz + wasm_gz <= GZIP_BUDGET_KB * 1000),
        ("quv.js + quv.wasm %7.1f KB   as served (%.1f + %.1f; budget %d KB)"
         % ((js + wasm) / 1000, js / 1000, wasm / 1000, RAW_BUDGET_KB), js + wasm <= RAW_BUDGET_KB * 1000),
        ("turn in the page  %7.3f ms   (look, best of %d runs of %d turns)" % (page_turn, RUNS, TURNS), True),
        ("turn, native      %7.3f ms   headless; the page takes %.2fx (budget %.0fx)"
         % (native, page_turn / native, TURN_BUDGET), page_turn <= TURN_BUDGET * native),
    ]
    for line, within in figures:
        print(line + ("" if within else "   OVER BUDGET"))
    return 0 if all(within for _, within in figures) else 1


if __name__ == "__main__":
    sys.exit(main())
