"""Figures of the web player against its budgets, in headless chromium:

- from opening the page to the demo game's first prompt (budget: 1 second);
- quv.js and quv.wasm together after gzip (budget: 500 KB);
- one turn in the page against the same turn in the native headless build
  (budget: 3x).

    scripts/web.sh && /usr/bin/python3 bench/web_bench.py [BUILD]

BUILD is the native build folder (default build), with the player in BUILD/web.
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
# The commands are typed ahead, all at once, so the page draws its canvas only
# when the program waits again (and every 100 ms); typed one key at a time,
# every key also costs one canvas draw (about 0.2 ms).
COMMANDS = "n" + "look\n" * TURNS


def gzip_size(name):
    with open(os.path.join(build, "web", name), "rb") as f:
        return len(gzip.compress(f.read(), 9))


def wait_for(browser, condition, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        state = browser.execute_script("return window.quvPage ? quvPage.state() : null")
        if state and condition(state):
            return state
        time.sleep(0.01)
    raise RuntimeError("the page did not settle: %s" % state)


def page_figures(browser, url):
    """(ms to the first prompt, ms per turn) of one page load."""
    browser.get(url)
    state = wait_for(browser, lambda s: s["waitingForKey"])
    first = state["firstKeyWait"]
    start = browser.execute_script(
        "const t = performance.now(); quvPage.push(...[...arguments[0]].map((c) => c === '\\n' ? 13 : 0x1000000 + c.codePointAt(0))); return t;",
        COMMANDS)
    state = wait_for(browser, lambda s: s["waitingForKey"] and s["lastKeyWait"] > start)
    played = browser.execute_script("return quvPage.transcript()").count(">look")
    if played < TURNS - 1:  # the last command's line is written when it scrolls up
        raise RuntimeError("the page played %d turns of %d" % (played, TURNS))
    return first, (state["lastKeyWait"] - start) / TURNS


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
    js, wasm = gzip_size("quv.js"), gzip_size("quv.wasm")
    site = web_test.site_with_demo("site")
    server = web_test.Server(site)
    browser = web_test.start_browser(scratch)
    try:
        runs = [page_figures(browser, server.url + "index.html?game=demo&seed=1") for _ in range(RUNS)]
    finally:
        browser.quit()
        server.stop()
    first = min(r[0] for r in runs)
    page_turn = min(r[1] for r in runs)
    native = native_turn_ms(web_test.demo_copy("native"))
    print("first prompt      %7.0f ms   (best of %d page loads; budget 1000 ms)" % (first, RUNS))
    print("quv.js + quv.wasm %7.1f KB   gzip'd (%.1f + %.1f; budget 500 KB)" % ((js + wasm) / 1000, js / 1000, wasm / 1000))
    print("turn in the page  %7.3f ms   (look, best of %d runs of %d turns)" % (page_turn, RUNS, TURNS))
    print("turn, native      %7.3f ms   headless; the page takes %.1fx (budget 3x)" % (native, page_turn / native))


if __name__ == "__main__":
    main()
