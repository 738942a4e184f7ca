# SPDX-License-Identifier: GPL-2.0-or-later
"""Figures of the studio against its budgets, in headless chromium:

- from opening the studio to its first screen (the start page, ready to use;
  budget: 1.5 s), and to a new project's first check;
- the studio's files and the player's that it loads, after gzip (budget:
  1.5 MB in all);
- a check of the starting game after a keystroke, from the edit to the
  findings in the editor (budget: 50 ms);
- a restart with a replay of 100 typed commands against the old and the new
  version, with the changed replies listed (budget: 200 ms).

    scripts/web.sh && /usr/bin/python3 bench/studio_bench.py [BUILD]

BUILD is the native build folder (default build), with the studio in
BUILD/web/studio.
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
scratch = tempfile.mkdtemp(prefix="quv-studio-bench-")
os.environ.update(QUV_BINARY=os.path.join(build, "quv"), QUV_WEB_DIR=os.path.join(build, "web"),
                  QUV_SCRATCH=scratch)
sys.path.insert(0, os.path.join(root, "tests", "studio"))
import studio_test  # noqa: E402  (the browser tests' server and browser)

RUNS = 9
COMMANDS = 100
BUDGETS = {"first screen (ms)": 1500, "files gzip'd (KB)": 1500, "check after a keystroke (ms)": 50,
           "restart with replay of 100 commands (ms)": 200}


def gzipped_sizes(folder):
    sizes = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                sizes[os.path.relpath(path, folder)] = len(gzip.compress(f.read(), 9))
    return sizes


def wait(browser, script, seconds=60):
    import time
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = browser.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise SystemExit("timed out: " + script)


def main():
    site = os.path.join(scratch, "site")
    subprocess.run([os.path.join(build, "quv"), "--export-studio=" + site], check=True, stdout=subprocess.DEVNULL)
    sizes = gzipped_sizes(site)
    total = sum(sizes.values())
    server = studio_test.Server(site)
    figures = {}
    first_screens = []
    try:
        for run in range(3):
            browser = studio_test.start_browser(os.path.join(scratch, "downloads"))
            try:
                browser.get(server.url + "studio/index.html")
                first_screens.append(wait(browser, "return window.studio && studio.ready && performance.now()"))
                if run == 0:
                    figures.update(project_figures(browser))
            finally:
                browser.quit()
    finally:
        server.stop()
    figures["first screen (ms)"] = statistics.median(first_screens)
    figures["files gzip'd (KB)"] = total / 1000
    print("Files after gzip -9 (KB):")
    for name, size in sorted(sizes.items(), key=lambda item: -item[1])[:8]:
        print("  %-28s %7.1f" % (name, size / 1000))
    for name, value in figures.items():
        budget = BUDGETS.get(name)
        verdict = "" if budget is None else ("  (budget %d: %s)" % (budget, "within" if value <= budget else "OVER"))
        print("%-44s %8.1f%s" % (name, value, verdict))


def project_figures(browser):
    figures = {}
    browser.find_element(studio_test.By.ID, "new-project").click()
    wait(browser, "return studio.project && studio.ready && studio.checked")
    figures["to a new project's first check (ms)"] = browser.execute_script("return performance.now()")
    # A keystroke: one character typed at the end of the main source, then the
    # check it starts, timed from the edit to the findings in the editor.
    checks = []
    for i in range(RUNS):
        checks.append(browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const view = studio.view;
            const started = performance.now();
            view.dispatch({ changes: { from: view.state.doc.length, insert: arguments[0] } });
            studio.checkNow().then(() => done(performance.now() - started));""", "\n|" if i % 2 == 0 else "x"))
    figures["check after a keystroke (ms)"] = statistics.median(checks)
    # A restart with 100 commands typed so far: an edit, then both replays.
    browser.execute_script("studio.play.keys = arguments[0].split('')", "n" * 2 + "look\n" * COMMANDS)
    restarts = []
    for i in range(5):
        browser.execute_script("""const view = studio.view;
            view.dispatch({ changes: { from: view.state.doc.length, insert: '\\n| edit ' + arguments[0] } });""", i)
        browser.execute_async_script("const done = arguments[0]; studio.restart().then(() => done())")
        restarts.append(browser.execute_script("return studio.lastReplayMs"))
        turns = browser.execute_script("return document.querySelectorAll('#replay li').length")
        assert turns > COMMANDS, turns
    figures["restart with replay of 100 commands (ms)"] = statistics.median(restarts)
    return figures


if __name__ == "__main__":
    main()
