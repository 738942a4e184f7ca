# SPDX-License-Identifier: GPL-2.0-or-later
"""The studio in a real browser: Debian's chromium driven through
chromium-driver by python3-selenium, with the built web folder (the player
and studio/ beside it) served on 127.0.0.1.

Each test serves the folder `quv --export-studio` writes from the built web
folder. Run by CTest with QUV_BINARY (the native quv), QUV_WEB_DIR (the
built web folder), QUV_SOURCE_DIR (for the accessibility audit's script) and
QUV_SCRATCH set,
and the case's name as the argument. A missing browser, driver or build
fails the run.
"""
import os
import subprocess
import sys
import time
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import Server, fresh_folder, installed_browser_problem, start_browser  # noqa: E402

QUV = os.environ.get("QUV_BINARY", "")
WEB = os.environ.get("QUV_WEB_DIR", "")
# The audit's script, installed with the studio's packages by its build.
AXE = os.path.join(os.environ.get("QUV_SOURCE_DIR", ""), "src", "platform", "web", "studio", "node_modules",
                   "axe-core", "axe.min.js")
# Every wait ends as soon as what it waits for holds; the bound leaves room
# for a loaded machine.
WAIT_SECONDS = 60


class Studio(unittest.TestCase):
    """One browser and one served web folder per test, starting on a new
    project made from the starting game."""

    def setUp(self):
        self.assertEqual(installed_browser_problem(), "")
        self.assertTrue(os.path.exists(AXE), "axe-core is not installed (scripts/web.sh installs it)")
        for name in ["quv.wasm", "studio/index.html", "studio/quv-tool.wasm", "studio/studio.js"]:
            self.assertTrue(os.path.exists(os.path.join(WEB, name)),
                            "%s is not built in %s (run scripts/web.sh)" % (name, WEB))
        name = self.id().split(".")[-1]
        site = fresh_folder(name + "-site")
        run = subprocess.run([QUV, "--export-studio=" + site], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("open studio/index.html", run.stdout)
        self.downloads = fresh_folder(name + "-downloads")
        self.browser = start_browser(self.downloads, window="1280,900")
        self.server = Server(site)
        self.extra_servers = []

    def tearDown(self):
        self.browser.quit()
        self.server.stop()
        for server in self.extra_servers:
            server.stop()

    # ------------------------------------------------------------ helpers

    def until(self, what, condition, seconds=WAIT_SECONDS):
        deadline = time.time() + seconds
        last = None
        while time.time() < deadline:
            last = condition()
            if last:
                return last
            time.sleep(0.05)
        self.fail("waited %d s for %s (last: %r)" % (seconds, what, last))

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def new_project(self):
        self.browser.get(self.server.url + "studio/index.html")
        self.until("the start page", lambda: self.js("return !!(window.studio && studio.ready)"))
        self.browser.find_element(By.ID, "new-project").click()
        self.until("the project", lambda: self.js("return !!(studio.project && studio.ready && studio.checked)"))

    def main_text(self):
        return self.js("return studio.contents()[studio.project.main]")

    def saved(self):
        return self.js("return !studio.files.get(studio.project.main).unsaved")

    def line_of(self, text):
        return self.main_text().split("\n").index(text) + 1

    def type_at_end(self, text):
        """Types into the editor at the end of the main source, as a user would."""
        self.js("studio.goTo(studio.project.main)")
        content = self.browser.find_element(By.CSS_SELECTOR, "#editor .cm-content")
        content.send_keys(Keys.CONTROL, Keys.END)
        content.send_keys(text)

    def keys(self, *keys):
        """Keys to whatever has the focus, as a user types them."""
        ActionChains(self.browser).send_keys(*keys).perform()

    def type_lines(self, lines):
        """Types lines as a user would, closing any completion list first."""
        for line in lines:
            self.keys(line)
            self.keys(Keys.ESCAPE, Keys.ENTER)

    def type_after(self, file, line_text, lines):
        """Types `lines` on new lines after the first line that reads `line_text`."""
        line = self.js("return studio.contents()[arguments[0]]", file).split("\n").index(line_text) + 1
        self.js("studio.goTo(arguments[0], arguments[1])", file, line)
        self.keys(Keys.END, Keys.ENTER)
        self.type_lines(lines)
        return line

    def replace_line(self, file, line_text, new_text):
        line = self.js("return studio.contents()[arguments[0]]", file).split("\n").index(line_text) + 1
        self.js("studio.goTo(arguments[0], arguments[1])", file, line)
        self.keys(new_text, Keys.ESCAPE)
        return line

    def findings_after_typing(self):
        """The findings of the first check that starts after this call."""
        serial = self.js("return studio.checkSerial")
        self.until("a check after the edit", lambda: self.js("return studio.checked") > serial)
        return self.js("return studio.findings")

    def game_state(self):
        return self.js("""const f = document.getElementById('game').contentWindow;
                          return f && f.quvPage ? f.quvPage.state() : null""")

    def settle_game(self):
        return self.until("the game to wait for a key",
                          lambda: (self.game_state() or {}).get("waitingForKey"))

    def play(self, *keys):
        """Keys typed into the play pane, as a player clicks it and types."""
        self.browser.find_element(By.ID, "game").click()
        ActionChains(self.browser).send_keys(*keys).perform()

    def transcript(self):
        return self.js("return document.getElementById('game').contentWindow.quvPage.transcript()")


def section_line(text, section, prefix):
    """The first line of `section` that starts with `prefix` (1-based)."""
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("["):
            inside = line.strip().lower() == section.lower()
        elif inside and line.startswith(prefix):
            return number, line
    raise AssertionError("no line %r in %s" % (prefix, section))


class Editing(Studio):
    def test_misspelt_keyword_is_found_at_its_line_and_goes_when_fixed(self):
        self.new_project()
        main = self.js("return studio.project.main")
        verb = self.js("return studio.names().verb[0]")
        at = self.type_after(main, "[Actions]", ["if verb " + verb, "then mesage 1"])
        typed_line = at + 2
        findings = self.findings_after_typing()
        hits = [f for f in findings if "mesage" in f["message"]]
        self.assertEqual(len(hits), 1, (findings, self.main_text().split("\n")[at - 1:at + 3]))
        self.assertEqual((hits[0]["file"], hits[0]["line"]), (main, typed_line))
        # The underline is on the word, with the message on hover, and the
        # problems list leads to the line.
        marked = self.until("the underline", lambda: self.browser.find_elements(By.CSS_SELECTOR, ".cm-lintRange"))
        self.assertIn("mesage", " ".join(m.text for m in marked))
        entry = [b for b in self.browser.find_elements(By.CSS_SELECTOR, "#problems button") if "mesage" in b.text][0]
        self.assertTrue(entry.text.startswith("%s:%d:" % (main, typed_line)), entry.text)
        self.js("studio.goTo(studio.project.main, 1)")
        entry.click()
        self.assertEqual(self.js("const s = studio.view.state; return s.doc.lineAt(s.selection.main.head).number"),
                         typed_line)
        # Fixed: the finding goes.
        self.replace_line(main, "then mesage 1", "then message 1")
        findings = self.findings_after_typing()
        self.assertFalse([f for f in findings if "mesage" in f["message"] or f["line"] == typed_line], findings)
        # Completion offers the keywords of the table and the game's numbered
        # messages with their texts.
        self.keys(Keys.END, Keys.ENTER, "then mes")
        options = self.until("the completions", lambda: self.browser.find_elements(
            By.CSS_SELECTOR, ".cm-tooltip-autocomplete li"))
        self.assertIn("message", [o.text.split()[0] for o in options])
        self.keys(Keys.ESCAPE, "sage ")
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys(" ").key_up(Keys.CONTROL).perform()
        _, first_message = section_line(self.main_text(), "[Messages]", "#")
        number, text = first_message[1:].split(",", 1)
        options = self.until("the message numbers", lambda: [o.text for o in self.browser.find_elements(
            By.CSS_SELECTOR, ".cm-tooltip-autocomplete li") if o.text.startswith(number)])
        self.assertIn(text[:20], options[0])

    def test_edits_survive_a_reload_and_a_second_tab_is_warned(self):
        self.new_project()
        main = self.js("return studio.project.main")
        self.type_after(main, "[Actions]", ["| kept over a reload"])
        self.until("the save", lambda: "| kept over a reload" in self.main_text() and self.saved())
        self.browser.refresh()
        self.until("the project again", lambda: self.js("return !!(window.studio && studio.ready && studio.project)"))
        self.assertIn("| kept over a reload", self.main_text())
        # A second tab's save reaches the first, which has nothing unsaved.
        first = self.browser.current_window_handle
        address = self.browser.current_url
        self.browser.switch_to.new_window("tab")
        self.browser.get(address)
        self.until("the second tab", lambda: self.js("return !!(window.studio && studio.ready && studio.project)"))
        self.type_after(main, "[Actions]", ["| from the second tab"])
        self.until("the second tab's save", lambda: "| from the second tab" in self.main_text() and self.saved())
        self.browser.switch_to.window(first)
        # Shown again, the tab reads the store (a headless browser need not
        # tell it that it is shown, so the test asks as that event would).
        self.js("return studio.followStore()")
        self.until("the first tab to follow", lambda: "| from the second tab" in self.main_text())
        # A tab with edits of its own that has not heard of the other's save
        # yet (its word is still on the way) is warned before its own save
        # would overwrite it, and can take the other version. The other
        # tab's save is written into the store here, unheard.
        self.js("studio.channel.close()")
        self.assertTrue(self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const key = [studio.project.id, studio.project.main];
            const opening = indexedDB.open('quv-studio', 1);
            opening.onerror = () => done(false);
            opening.onsuccess = () => {
              const db = opening.result;
              const t = db.transaction(['files'], 'readwrite');
              const files = t.objectStore('files');
              const got = files.get(key);
              got.onsuccess = () => files.put({...got.result, rev: got.result.rev + 1,
                                                content: got.result.content + '\\n| again from the second tab\\n'});
              t.oncomplete = () => { db.close(); done(true); };
              t.onerror = () => done(false);
            };"""))
        self.type_after(main, "[Actions]", ["| from the first tab"])
        self.until("the warning", lambda: self.js("return document.getElementById('conflict').open"))
        self.assertIn("another tab", self.browser.find_element(By.ID, "conflict-text").text)
        self.browser.find_element(By.CSS_SELECTOR, "#conflict button[value=theirs]").click()
        self.until("the other version", lambda: "| again from the second tab" in self.main_text())
        self.assertNotIn("| from the first tab", self.main_text())


class Playing(Studio):
    def to_first_prompt(self):
        """Plays past the opening screens and questions until the start
        location is shown (the game then reads a command)."""
        text = self.main_text()
        start = [line.split("=", 1)[1].strip() for line in text.split("\n") if line.startswith("StartLocation=")][0]
        _, entry = section_line(text, "[Locations]", "#%s," % start)
        name = entry.split(",")[1]
        for _ in range(6):
            self.settle_game()
            if name in self.transcript():
                return
            # A key ends an opening screen; "n" also answers the restore question.
            self.play("n")
            self.until("the key taken", lambda: self.game_state()["inputs"] == 0)
        self.fail("the start location %s is never shown: %s" % (name, self.transcript()))

    def test_a_command_plays_and_a_restart_marks_the_changed_reply(self):
        self.new_project()
        main = self.js("return studio.project.main")
        self.to_first_prompt()
        self.play("xyzzy" + Keys.ENTER)
        self.until("the reply", lambda: self.game_state()["waitingForKey"] and "xyzzy" in self.transcript())
        number, line = section_line(self.main_text(), "[Sysmsg]", "#1,")
        self.assertIn(line[3:], self.transcript().split("xyzzy", 1)[1])
        self.replace_line(main, line, "#1,Eh? Say that again.")
        ActionChains(self.browser).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys(Keys.ENTER) \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()
        changed = self.until("the replay list", lambda: self.browser.find_elements(By.CSS_SELECTOR, "#replay li.changed"))
        self.assertEqual(len(changed), 1, [c.text for c in changed])
        self.assertIn("xyzzy", changed[0].text)
        self.assertIn("(1 changed)", self.browser.find_element(By.ID, "replay-summary").text)
        # The pane plays the new version and is brought back to the same point.
        self.until("the replayed game", lambda: "Eh? Say that again." in (self.transcript() or ""))
        # A restart from the editor leaves the cursor there (the new game
        # takes none of the author's keys); one from the play pane's own
        # button puts it in the new game.
        self.assertTrue(self.js("return document.activeElement.classList.contains('cm-content')"),
                        self.js("return document.activeElement.outerHTML.slice(0, 80)"))
        self.browser.find_element(By.ID, "restart").click()
        self.until("the new game to take the keys", lambda: self.js("""const f = document.getElementById('game');
            return document.activeElement === f && ['keyboard', 'command'].includes(f.contentDocument.activeElement.id)"""))

    def test_a_map_box_leads_to_its_line(self):
        self.new_project()
        self.browser.find_element(By.ID, "tab-index").click()
        self.browser.find_element(By.ID, "make-index").click()
        boxes = self.until("the map", lambda: self.browser.find_elements(By.CSS_SELECTOR, "#index svg g.node a"))
        box = boxes[0]
        label = box.text.strip() or box.find_element(By.TAG_NAME, "text").text
        number = label.split(".")[0]
        expected, _ = section_line(self.main_text(), "[Locations]", "#%s," % number)
        self.js("studio.goTo(studio.project.main, 1)")
        box.click()
        self.until("the line", lambda: self.js(
            "const s = studio.view.state; return s.doc.lineAt(s.selection.main.head).number") == expected)

    def test_a_failing_and_a_passing_test_are_reported_with_their_lines(self):
        self.new_project()
        self.browser.find_element(By.ID, "new-file").click()
        name_box = self.browser.find_element(By.ID, "ask-input")
        name_box.clear()
        name_box.send_keys("extra.test", Keys.ENTER)
        number, line = section_line(self.main_text(), "[Sysmsg]", "#1,")
        self.until("the new tab", lambda: self.js("return studio.current") == "extra.test")
        self.type_lines(["* an unknown word is not understood", "> xyzzy", line[3:], "",
                         "* this one fails", "> xyzzy", "Nothing like this is ever said"])
        self.browser.find_element(By.ID, "tab-tests").click()
        self.until("the save", lambda: self.js("return !studio.files.get('extra.test').unsaved"))
        Select(self.browser.find_element(By.ID, "test-file")).select_by_visible_text("extra.test")
        self.browser.find_element(By.ID, "run-tests").click()
        summary = self.until("the report", lambda: "2 tests" in self.browser.find_element(By.ID, "test-summary").text
                             and self.browser.find_element(By.ID, "test-summary").text)
        self.assertIn("1 failed", summary)
        failures = self.browser.find_elements(By.CSS_SELECTOR, "#test-failures li")
        self.assertEqual(len(failures), 1, [f.text for f in failures])
        self.assertIn("extra.test:7", failures[0].text)
        links = failures[0].find_elements(By.TAG_NAME, "button")
        links[0].click()
        self.assertEqual(self.js("return studio.current"), "extra.test")
        self.assertEqual(self.js("const s = studio.view.state; return s.doc.lineAt(s.selection.main.head).number"), 7)
        # The game's line: where the text it showed is written.
        self.assertEqual(len(links), 2, failures[0].text)
        links[1].click()
        self.assertEqual(self.js("const s = studio.view.state; return s.doc.lineAt(s.selection.main.head).number"),
                         number)


class Publishing(Studio):
    def downloaded(self, suffix, wanted=lambda name: True):
        """The path of the finished download whose name ends with `suffix`."""
        def found():
            names = os.listdir(self.downloads)
            if any(n.endswith(".crdownload") for n in names):
                return None
            hits = [n for n in names if n.endswith(suffix) and wanted(n)]
            return hits and hits[0]
        return os.path.join(self.downloads, self.until("the download", found))

    def test_the_published_page_plays_from_a_server_and_the_project_opens_again(self):
        self.new_project()
        main = self.js("return studio.project.main")
        files = self.js("return Object.keys(studio.contents()).sort()")
        project_address = self.browser.current_url
        self.browser.find_element(By.ID, "tab-publish").click()
        self.browser.find_element(By.ID, "download-web").click()
        site = fresh_folder("published-site")
        with zipfile.ZipFile(self.downloaded("-web.zip")) as z:
            z.extractall(site)
        self.assertTrue(os.path.exists(os.path.join(site, main[:-4] + ".quv")), os.listdir(site))
        served = Server(site)
        self.extra_servers.append(served)
        self.browser.get(served.url + "index.html")
        self.until("the published game", lambda: self.js("return window.quvPage && quvPage.state().waitingForKey"))
        self.assertTrue(self.js("return quvPage.transcript()").strip())
        # The project zip holds every file and opens as a new project.
        self.browser.get(project_address)
        self.until("the project", lambda: self.js("return !!(window.studio && studio.ready && studio.project)"))
        self.browser.find_element(By.ID, "tab-publish").click()
        self.browser.find_element(By.ID, "download-project").click()
        project_zip = self.downloaded(".zip", lambda n: not n.endswith("-web.zip"))
        with zipfile.ZipFile(project_zip) as z:
            self.assertEqual(sorted(z.namelist()), files)
        self.browser.get(self.server.url + "studio/index.html")
        self.until("the start page", lambda: self.js("return !!(window.studio && studio.ready && !studio.project)"))
        self.browser.find_element(By.ID, "open-zip-file").send_keys(project_zip)
        self.until("the opened project", lambda: self.js("return !!(studio.project && studio.ready)"))
        self.assertEqual(self.js("return Object.keys(studio.contents()).sort()"), files)
        self.assertEqual(self.js("return studio.project.main"), main)


class Access(Studio):
    def test_no_serious_accessibility_finding_and_panes_stack_when_narrow(self):
        self.new_project()
        axe = open(AXE).read()
        self.js(axe)
        for tab in ["tab-play", "tab-index", "tab-tests", "tab-publish"]:
            self.browser.find_element(By.ID, tab).click()
            if tab == "tab-index":
                self.browser.find_element(By.ID, "make-index").click()
                self.until("the map", lambda: self.browser.find_elements(By.CSS_SELECTOR, "#index svg"))
            found = self.browser.execute_async_script("""
                const done = arguments[arguments.length - 1];
                axe.run(document, { resultTypes: ['violations'] }).then((r) => done(r.violations
                  .filter((v) => v.impact === 'serious' || v.impact === 'critical')
                  .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))));""")
            self.assertEqual(found, [], tab)
        # The keyboard alone: Escape then Tab leaves the editor (even with a
        # line selected, as a jump to a problem leaves it), and Tab goes on
        # to the game's panes.
        self.browser.find_element(By.ID, "tab-play").click()
        self.js("studio.goTo(studio.project.main, 1)")
        self.keys(Keys.ESCAPE, Keys.TAB)
        reached = []
        for _ in range(40):
            reached.append(self.js("const e = document.activeElement; return e.id || e.className || e.tagName"))
            if reached[-1] == "restart":
                break
            self.keys(Keys.TAB)
        self.assertNotEqual(reached[0], "cm-content", reached)
        self.assertIn("tab-play", reached)
        self.assertEqual(reached[-1], "restart", reached)
        self.browser.set_window_size(800, 1100)
        editor = self.browser.find_element(By.ID, "editor-pane").rect
        side = self.browser.find_element(By.ID, "side").rect
        self.assertGreaterEqual(side["y"], editor["y"] + editor["height"] - 1, (editor, side))


CASES = {"Editing": Editing, "Playing": Playing, "Publishing": Publishing, "Access": Access}

if __name__ == "__main__":
    case = CASES[sys.argv[1]]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    sys.exit(0 if result.wasSuccessful() else 1)
