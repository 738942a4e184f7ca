# SPDX-License-Identifier: GPL-2.0-or-later
"""The web player in a real browser: Debian's chromium, driven through
chromium-driver by python3-selenium, with the page served on 127.0.0.1.

What the page shows is compared with the native program playing the same keys
headless: both draw through the same framebuffer code, so the canvas must
equal the native screenshot pixel for pixel at the same points of play.

The text view must hold the same lines as the transcript, and both views must
pass an accessibility audit with axe-core (installed from npm by
scripts/web.sh into QUV_AXE's folder).

Run by CTest with QUV_BINARY (the native quv), QUV_WEB_DIR (the built web
player), QUV_SOURCE_DIR, QUV_SCRATCH and QUV_AXE set. A missing browser,
driver, web build or axe-core fails the run.
"""
import base64
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import SCRATCH, Server, fresh_folder, installed_browser_problem, start_browser  # noqa: E402

QUV = os.environ.get("QUV_BINARY", "")
WEB = os.environ.get("QUV_WEB_DIR", "")
SOURCE = os.environ.get("QUV_SOURCE_DIR", "")
AXE = os.environ.get("QUV_AXE", "")
EXAMPLES = os.path.join(SOURCE, "examples")
WALKTHROUGH = open(os.path.join(EXAMPLES, "walkthrough.keys")).read() if SOURCE else ""
# Every wait ends as soon as what it waits for holds; the bound leaves room
# for a loaded machine (the sanitizer build runs beside other work).
SETTLE_SECONDS = 60


def demo_copy(name):
    """A folder holding the demo game's source and pictures."""
    folder = fresh_folder(name)
    shutil.copy(os.path.join(EXAMPLES, "demo.adv"), folder)
    shutil.copytree(os.path.join(EXAMPLES, "pictures"), os.path.join(folder, "pictures"))
    return folder


def site_with_demo(name, pictures=True):
    """A folder to serve: the web player beside the demo game's source."""
    folder = demo_copy(name)
    if not pictures:
        shutil.rmtree(os.path.join(folder, "pictures"))
    for entry in os.listdir(WEB):
        if os.path.isfile(os.path.join(WEB, entry)):  # the studio's folder is not the player's
            shutil.copy(os.path.join(WEB, entry), folder)
    return folder


def native(keys, folder, game="demo"):
    """Plays `keys` headless with the native program in `folder`; returns the
    exit status, the transcript and the screenshot (or None)."""
    with open(os.path.join(folder, "keys"), "w") as f:
        f.write(keys)
    shot = os.path.join(folder, "scrshot.bmp")
    if os.path.exists(shot):
        os.remove(shot)
    run = subprocess.run([QUV, "--keys=keys", "--transcript=transcript", "--seed=1", game],
                         cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    with open(os.path.join(folder, "transcript"), encoding="utf-8") as f:
        transcript = f.read()
    picture = open(shot, "rb").read() if os.path.exists(shot) else None
    return run.returncode, transcript, picture


def bmp_pixels(bmp):
    """The 800x600 24-bit bottom-up BMP as RGB bytes, top row first."""
    offset = int.from_bytes(bmp[10:14], "little")
    width = int.from_bytes(bmp[18:22], "little")
    height = int.from_bytes(bmp[22:26], "little", signed=True)
    assert (width, height) == (800, 600), (width, height)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bmp[offset + y * 2400: offset + (y + 1) * 2400]
        rgb = bytearray(2400)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(bytes(rgb))
    return b"".join(rows)


class Page(unittest.TestCase):
    """One browser and one served folder per test."""

    site = None  # made by each test's set_up

    def setUp(self):
        self.assertEqual(installed_browser_problem(), "")
        self.assertTrue(os.path.exists(os.path.join(WEB, "quv.wasm")),
                        "the web player is not built in %s (run scripts/web.sh)" % WEB)
        self.downloads = fresh_folder(self.id().split(".")[-1] + "-downloads")
        self.browser = start_browser(self.downloads)
        self.server = None

    def tearDown(self):
        self.browser.quit()
        if self.server:
            self.server.stop()

    def serve(self, folder):
        self.server = Server(folder)

    def open(self, query=""):
        self.browser.get(self.server.url + "index.html" + query)

    def state(self):
        return self.browser.execute_script("return window.quvPage ? quvPage.state() : null")

    def settle(self, condition=lambda s: s["waitingForKey"] or s["exited"] or s["boxOpen"]):
        """Waits until the program waits for a key (or has ended, or shows a
        box) with every typed key taken; returns the page's state."""
        deadline = time.time() + SETTLE_SECONDS
        while time.time() < deadline:
            state = self.state()
            if state and condition(state):
                return state
            time.sleep(0.02)
        self.fail("the page did not settle: %s" % self.state())

    def type(self, keys):
        """Types keys the way a key script names them ({PrtSc} is Ctrl+Print
        Screen), waiting after each line and each screenshot."""
        lines = keys.split("\n")
        for number, line in enumerate(lines):
            chunks = line.split("{PrtSc}")
            for i, chunk in enumerate(chunks):
                if chunk:
                    ActionChains(self.browser).send_keys(chunk).perform()
                    self.settle()
                if i + 1 < len(chunks):
                    self.press_print_screen()
            if number + 1 < len(lines):
                ActionChains(self.browser).send_keys("\n").perform()
                self.settle()

    def console_errors(self):
        """What the page wrote to the console as errors since the last call."""
        return [e["message"] for e in self.browser.get_log("browser") if e["level"] == "SEVERE"]

    def wait_for(self, script, what, *args):
        """Waits until `script` returns something true; returns it."""
        deadline = time.time() + SETTLE_SECONDS
        while time.time() < deadline:
            value = self.browser.execute_script(script, *args)
            if value:
                return value
            time.sleep(0.05)
        self.fail(what)

    def audit(self, what):
        """axe-core's serious and critical findings on the page as it is."""
        self.assertTrue(os.path.isfile(AXE), "axe-core is not installed at %s (scripts/web.sh installs it)" % AXE)
        self.browser.execute_script(open(AXE, encoding="utf-8").read())
        found = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then((r) => done(r.violations.map((v) => "
            "[v.impact, v.id, v.help, v.nodes.map((n) => n.target.join(' ')).slice(0, 3)])),"
            " (e) => done([['critical', 'axe failed', String(e), []]]));")
        serious = [f for f in found if f[0] in ("serious", "critical")]
        self.assertEqual(serious, [], "accessibility findings in " + what)

    def type_in_text_view(self, keys):
        """Types keys into the text view's command input a line at a time, as
        a player would (a question's answer is a key of its own there)."""
        for line in keys.split("\n")[:-1] if keys.endswith("\n") else keys.split("\n"):
            command = self.browser.find_element(By.ID, "command")
            command.send_keys(line + "\n")
            self.settle()

    def press_print_screen(self):
        # WebDriver has no Print Screen key: the page gets the event a browser sends.
        self.browser.execute_script(
            "document.dispatchEvent(new KeyboardEvent('keydown', "
            "{key: 'PrintScreen', code: 'PrintScreen', ctrlKey: true, bubbles: true}))")
        self.settle()

    def canvas(self):
        """The canvas as RGB bytes, top row first."""
        data = self.browser.execute_script("""
            const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 800, 600).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);""")
        return base64.b64decode(data)

    def assert_screen(self, expected_bmp, what):
        self.assertIsNotNone(expected_bmp, "the native run took no screenshot at " + what)
        got, want = self.canvas(), bmp_pixels(expected_bmp)
        differ = sum(1 for i in range(0, len(want), 3) if got[i:i + 3] != want[i:i + 3]) if got != want else 0
        self.assertEqual(differ, 0, "pixels of the canvas that differ from the native screen at " + what)

    def downloaded(self, name):
        path = os.path.join(self.downloads, name)
        deadline = time.time() + SETTLE_SECONDS
        while time.time() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                return open(path, "rb").read()
            time.sleep(0.05)
        self.fail(name + " was not downloaded")

    def leaving_asks(self):
        """Whether the page asks before it is left. (WebDriver accepts that
        question by itself, so the page's handler is asked directly.)"""
        return self.browser.execute_script(
            "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
            "return e.defaultPrevented;")

    def reload_and_leave(self):
        """Loads the page again while a game runs, which asks first."""
        self.assertTrue(self.leaving_asks(), "leaving the page while a game runs asks nothing")
        self.browser.execute_script("window.quvOldPage = true; location.reload()")
        deadline = time.time() + SETTLE_SECONDS
        while self.browser.execute_script("return window.quvOldPage === true"):
            self.assertLess(time.time(), deadline, "the page did not load again")
            time.sleep(0.02)

    def choose_files(self, input_id, paths):
        """Chooses files in one of the page's hidden file inputs."""
        self.browser.execute_script("document.getElementById(arguments[0]).hidden = false", input_id)
        self.browser.find_element(By.ID, input_id).send_keys("\n".join(paths))


def walkthrough_points():
    """The walkthrough cut at a few points of play: (keys up to there, name),
    each just after the line that ends with the named command."""
    points = []
    lines = WALKTHROUGH.split("\n")
    for command in ["examine cloak", "wear cloak", "light lamp", "open door", "examine coin"]:
        index = next(i for i, line in enumerate(lines) if line.endswith(command))
        points.append(("\n".join(lines[:index + 1]) + "\n", command))
    return points


class Walkthrough(Page):
    def test_plays_the_demo_like_the_native_program(self):
        reference = demo_copy("walkthrough-native")
        self.serve(site_with_demo("walkthrough-site"))
        self.open("?game=demo&seed=1")
        state = self.settle()
        self.assertTrue(state["opened"])
        self.assertEqual(self.browser.title, "The Owl House")

        typed = ""
        for keys, name in walkthrough_points():
            self.type(keys[len(typed):])
            typed = keys
            _, _, shot = native(keys + "{PrtSc}", reference)
            self.assert_screen(shot, "'%s'" % name)
            if name == "wear cloak":
                self.browser.save_screenshot(os.path.join(SCRATCH, "web-player.png"))
            if name == "open door":
                self.press_print_screen()
                link = self.browser.find_element(By.CSS_SELECTOR, "#notice a[download='scrshot.bmp']")
                link.click()
                self.assertEqual(self.downloaded("scrshot.bmp"), shot)

        self.type(WALKTHROUGH[len(typed):])
        self.settle(lambda s: s["exited"])
        status, transcript, _ = native(WALKTHROUGH, reference)
        self.assertEqual(status, 0)
        self.assertEqual(self.browser.execute_script("return quvPage.transcript()"), transcript)
        self.browser.find_element(By.ID, "get-transcript").click()
        self.assertEqual(self.downloaded("transcript.txt").decode("utf-8"), transcript)
        self.assertFalse(self.leaving_asks(), "leaving the page still asks after the game ended")


class SavedGames(Page):
    def test_a_save_survives_a_reload_and_restores(self):
        reference = demo_copy("saves-native")
        self.serve(site_with_demo("saves-site"))
        before = "n\nwear cloak\nget cloak\nwear cloak\nnorth\nsave\n1"
        native(before, reference)
        _, native_transcript, restored = native("y1{PrtSc}", reference)

        self.open("?game=demo&seed=1")
        self.settle()
        self.type(before)
        self.assertIn("demo.sv1", self.browser.execute_script(
            "return Module.FS.readdir('.')") or [])
        self.reload_and_leave()
        self.settle()
        self.type("y1")
        self.assert_screen(restored, "the restored game")
        self.assertIn("Great Hall", self.browser.execute_script("return quvPage.transcript()"))

        # The saved game can be taken home and brought back.
        self.browser.find_element(By.ID, "show-files").click()
        link = self.browser.find_element(By.CSS_SELECTOR, "#file-list a[download='demo.sv1']")
        link.click()
        saved = self.downloaded("demo.sv1")
        self.assertEqual(saved, open(os.path.join(reference, "demo.sv1"), "rb").read())

        # Deleted from the browser, restoring fails; uploaded again, it works.
        self.browser.find_element(By.CSS_SELECTOR, "#file-list button").click()
        self.assertNotIn("demo.sv1", self.browser.execute_script("return Module.FS.readdir('.')"))
        # A browser names a second download of the same file "demo (1).sv1":
        # it is still slot 1's save.
        renamed = os.path.join(self.downloads, "demo (1).sv1")
        shutil.copy(os.path.join(self.downloads, "demo.sv1"), renamed)
        self.choose_files("upload-file", [renamed])
        deadline = time.time() + SETTLE_SECONDS
        while "demo.sv1" not in self.browser.execute_script("return Module.FS.readdir('.')"):
            self.assertLess(time.time(), deadline, "the uploaded saved game did not arrive")
            time.sleep(0.05)
        self.browser.find_element(By.CSS_SELECTOR, "#files button[value='close']").click()
        self.settle(lambda s: s["waitingForKey"] and not s["syncing"])
        self.reload_and_leave()
        self.settle()
        self.type("y1")
        self.assert_screen(restored, "the game restored from the uploaded file")


    def test_a_game_in_a_folder_saves_beside_itself(self):
        site = site_with_demo("saves-folder-site")
        os.makedirs(os.path.join(site, "games"))
        for entry in ["demo.adv", "pictures"]:
            shutil.move(os.path.join(site, entry), os.path.join(site, "games", entry))
        self.serve(site)
        self.open("?game=games/demo&seed=1")
        self.settle()
        self.type("n\nwear cloak\nget cloak\nwear cloak\nsave\n1")
        self.settle(lambda s: s["waitingForKey"] and not s["syncing"])
        self.assertIn("demo.sv1", self.browser.execute_script("return Module.FS.readdir('games')"))
        self.assertNotIn("games.sv1", self.browser.execute_script("return Module.FS.readdir('.')"))
        self.reload_and_leave()
        self.settle()
        self.type("y1i\n")
        transcript = self.browser.execute_script("return quvPage.transcript()")
        self.assertIn("cloak", transcript[transcript.rindex(">i"):])


class Messages(Page):
    def test_an_unknown_game_is_named_in_a_box(self):
        self.serve(site_with_demo("unknown-site"))
        self.open("?game=nosuch")
        state = self.settle(lambda s: s["boxOpen"])
        self.assertEqual(state["boxText"], "Error: Cannot find file nosuch.adv nor file nosuch.quv!")
        self.browser.find_element(By.ID, "box-ok").click()
        self.settle(lambda s: s["exited"])
        self.assertTrue(self.browser.find_element(By.ID, "ended").is_displayed())

    def test_a_missing_picture_is_named_on_the_page(self):
        self.serve(site_with_demo("no-pictures-site", pictures=False))
        self.open("?game=demo")
        state = self.settle()
        self.assertIn("pictures/", state["notice"])
        self.assertIn("HTTP 404", state["notice"])

    def test_a_damaged_game_from_disk_says_so_and_leads_back(self):
        broken = fresh_folder("broken-game")
        with open(os.path.join(broken, "demo.quv"), "wb") as f:
            f.write(b"not a game at all")
        self.serve(site_with_demo("broken-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.choose_files("open-file", [os.path.join(broken, "demo.quv")])
        self.wait_for("return window.quvPage && document.readyState === 'complete' && quvPage.state().boxOpen",
                      "the damaged game gave no box")
        box = self.state()["boxText"]
        self.assertTrue(box.startswith("Error: "), box)
        self.browser.find_element(By.ID, "box-ok").click()
        self.settle(lambda s: s["exited"])
        ended = self.browser.find_element(By.ID, "ended")
        self.assertIn(box[len("Error: "):], ended.text)
        # The page's own game of the same name is still there, a button away.
        self.browser.find_element(By.ID, "published").click()
        self.wait_for("return window.quvPage && quvPage.state().opened", "the published game did not start")
        self.settle()
        self.assertEqual(self.browser.title, "The Owl House")
        self.assertEqual([e for e in self.console_errors() if "ExitStatus" in e], [])

    def test_the_address_takes_only_what_a_player_may_set(self):
        self.serve(site_with_demo("address-site"))
        self.open("?game=demo&seed=1&keys=index.html&transcript=x")
        state = self.settle()
        self.assertIn("Ignored in the address: keys, transcript", state["notice"])
        button = self.browser.find_element(By.ID, "take-screenshot")
        self.assertFalse(button.is_enabled(), "Screenshot is offered at a question")
        self.assertIn("command", button.get_attribute("title"))
        self.type("n")
        self.assertTrue(button.is_enabled())
        self.type("quit\nynn")
        self.settle(lambda s: s["exited"])
        self.assertEqual([e for e in self.console_errors() if "ExitStatus" in e or "Uncaught" in e], [])
        # Full screen refused says so.
        self.browser.execute_script("Element.prototype.requestFullscreen = () => Promise.reject(new Error('denied'))")
        self.browser.find_element(By.ID, "full-screen").click()
        self.assertIn("refused full screen", self.state()["notice"])

    def test_a_player_that_cannot_start_says_so(self):
        for missing, words in [("quv.js", "could not be downloaded"), ("quv.wasm", "could not start")]:
            site = site_with_demo("no-" + missing.replace(".", "-") + "-site")
            os.remove(os.path.join(site, missing))
            self.serve(site)
            self.open("?game=demo")
            self.wait_for("return document.getElementById('notice').textContent.includes(arguments[0])",
                          "no word that the player is missing its " + missing, words)
            self.assertFalse(self.browser.find_element(By.ID, "loading").is_displayed())
            self.assertNotIn("ASSERTIONS", self.browser.find_element(By.TAG_NAME, "body").text)
            self.server.stop()
            self.server = None

    def test_a_page_opened_as_a_file_says_how_to_serve_it(self):
        site = site_with_demo("file-site")
        self.browser.get("file://" + os.path.join(site, "index.html"))
        notice = self.browser.find_element(By.ID, "notice")
        self.assertIn("web server", notice.text)
        self.assertIn("python3 -m http.server", notice.text)
        self.assertFalse(self.browser.find_element(By.ID, "loading").is_displayed())


class Keyboard(Page):
    def test_extra_keys_the_phone_keyboard_and_pasting(self):
        self.serve(site_with_demo("keyboard-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.type("nlook\n")
        ActionChains(self.browser).send_keys(Keys.ARROW_UP).perform()  # the last command again
        self.settle()
        self.type("\n")
        # A phone's keyboard types into the hidden input.
        self.browser.execute_script("""
            const input = document.getElementById('keyboard');
            input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: 'invx'}));
            input.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
            input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: 'entory'}));
            input.dispatchEvent(new InputEvent('input', {inputType: 'insertLineBreak'}));""")
        self.settle()
        # A pasted text is typed, line breaks as Enter.
        self.browser.execute_script("""
            const data = new DataTransfer();
            data.setData('text', 'north\\r\\nlook\\n');
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));""")
        self.settle()
        self.type("look\n")
        # Typed accents reach the command line as the font's letters.
        self.browser.execute_script("""
            const input = document.getElementById('keyboard');
            input.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: 'caf\u00e9 \u00bd'}));
            input.dispatchEvent(new InputEvent('input', {inputType: 'insertLineBreak'}));""")
        self.settle()
        lines = self.browser.execute_script("return quvPage.transcript()").split("\n")
        commands = [line for line in lines if line.startswith(">")]
        self.assertEqual(commands[:7],
                         [">look", ">look", ">inventory", ">north", ">look", ">look", ">caf\u00e9 \u00bd"])

    def test_pasting_from_the_keyboard_and_the_browsers_own_keys(self):
        self.serve(site_with_demo("paste-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.type("n")
        # Something to paste, copied with the keyboard from a field of the page.
        self.browser.execute_script("""
            const t = document.createElement('textarea');
            t.id = 'clip';
            t.value = 'look';
            document.body.append(t);
            t.select();""")
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
        self.browser.execute_script("document.getElementById('clip').remove(); document.getElementById('keyboard').focus()")
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("v").key_up(Keys.CONTROL).perform()
        self.type("\n")
        ActionChains(self.browser).key_down(Keys.SHIFT).send_keys(Keys.INSERT).key_up(Keys.SHIFT).perform()
        self.type("\n")
        # A paste far larger than any queue is typed in pieces, then what follows.
        self.browser.execute_script("""
            const data = new DataTransfer();
            data.setData('text', 'x'.repeat(70000) + '\\nlook\\n');
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));""")
        self.settle()
        commands = [l for l in self.browser.execute_script("return quvPage.transcript()").split("\n")
                    if l.startswith(">")]
        self.assertEqual(commands[:2], [">look", ">look"])
        self.assertTrue(commands[2].startswith(">xxxx"), commands[2][:20])
        self.assertEqual(commands[3], ">look")
        self.assertEqual(self.console_errors(), [])

        # The browser keeps its own keys; the game keeps its own.
        cases = [({"key": "r", "code": "KeyR", "metaKey": True}, False),
                 ({"key": "c", "code": "KeyC", "metaKey": True}, False),
                 ({"key": "v", "code": "KeyV", "metaKey": True}, False),
                 ({"key": "f", "code": "KeyF", "ctrlKey": True}, False),
                 ({"key": "p", "code": "KeyP", "ctrlKey": True}, False),
                 ({"key": "s", "code": "KeyS", "ctrlKey": True}, False),
                 ({"key": "F5", "code": "F5"}, False),
                 ({"key": "Tab", "code": "Tab"}, False),
                 ({"key": "Tab", "code": "Tab", "shiftKey": True}, False),
                 ({"key": "z", "code": "KeyZ", "ctrlKey": True}, True),
                 ({"key": "F12", "code": "F12"}, True),
                 ({"key": "a", "code": "KeyA"}, True)]
        for init, game_takes in cases:
            taken = self.browser.execute_script(
                "const e = new KeyboardEvent('keydown', Object.assign({bubbles: true, cancelable: true}, arguments[0]));"
                "document.getElementById('keyboard').dispatchEvent(e); return e.defaultPrevented;", init)
            self.assertEqual(taken, game_takes, init)
            self.settle()

    def test_the_wheel_pages_back_and_forth(self):
        self.serve(site_with_demo("wheel-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.type("n" + "look\n" * 20 + "exa")
        live = self.canvas()

        def wheel(delta_y):
            self.browser.execute_script(
                "document.getElementById('screen').dispatchEvent(new WheelEvent('wheel', "
                "{deltaY: arguments[0], deltaMode: 0, bubbles: true, cancelable: true}))", delta_y)
            self.settle()

        wheel(-300)
        self.assertNotEqual(self.canvas(), live, "the wheel did not page back")
        wheel(150)
        wheel(150)  # small steps add up to the same three notches
        self.assertEqual(self.canvas(), live, "the wheel did not page forward to the live view")
        wheel(-100)
        self.type("mine cloak\n")
        lines = self.browser.execute_script("return quvPage.transcript()").split("\n")
        self.assertIn(">examine cloak", lines, "what was typed before paging was lost")

    def test_f11_fills_the_screen_with_whole_pixels(self):
        self.serve(site_with_demo("full-screen-site"))
        self.open("?game=demo")
        self.settle()
        ActionChains(self.browser).send_keys(Keys.F11).perform()
        time.sleep(0.5)
        self.assertEqual(self.browser.execute_script(
            "return document.fullscreenElement && document.fullscreenElement.id"), "stage")
        # The largest picture of whole 800x600 multiples that fits, else one
        # shrunk to fit; centred either way.
        canvas, stage = self.browser.execute_script("""
            const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                                  return [r.left, r.top, r.width, r.height]; };
            return [box('screen'), box('stage')];""")
        scale = max(1, min(stage[2] // 800, stage[3] // 600)) if stage[2] >= 800 and stage[3] >= 600 \
            else min(stage[2] / 800, stage[3] / 600)
        self.assertAlmostEqual(canvas[2], 800 * scale, delta=0.1)
        self.assertAlmostEqual(canvas[3], 600 * scale, delta=0.1)
        self.assertAlmostEqual(canvas[0] - stage[0], (stage[2] - canvas[2]) / 2, delta=0.6)
        self.assertAlmostEqual(canvas[1] - stage[1], (stage[3] - canvas[3]) / 2, delta=0.6)


class GameFromDisk(Page):
    def test_a_game_file_from_the_players_disk_is_played(self):
        game = demo_copy("disk-game")
        subprocess.run([QUV, "--compile", "demo"], cwd=game, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        os.rename(os.path.join(game, "demo.quv"), os.path.join(game, "owl.quv"))
        site = fresh_folder("disk-site")  # the player alone: no game beside it
        for entry in os.listdir(WEB):
            if os.path.isfile(os.path.join(WEB, entry)):
                shutil.copy(os.path.join(WEB, entry), site)
        self.serve(site)
        self.open("?game=nothing-here&seed=1")
        self.settle(lambda s: s["boxOpen"])
        self.browser.find_element(By.ID, "box-ok").click()
        self.settle(lambda s: s["exited"])
        self.choose_files("open-file", [os.path.join(game, "owl.quv")])
        deadline = time.time() + SETTLE_SECONDS
        while "game=owl" not in self.browser.current_url:
            self.assertLess(time.time(), deadline, "the page did not start the opened game")
            time.sleep(0.05)
        state = self.settle()
        self.assertTrue(state["opened"])
        self.assertEqual(self.browser.title, "The Owl House")
        self.type("nlook\n")
        self.assertIn(">look", self.browser.execute_script("return quvPage.transcript()"))


    def test_a_source_with_warnings_plays_with_them_in_the_log(self):
        game = demo_copy("warning-game")
        with open(os.path.join(game, "demo.adv"), "a") as f:
            f.write("\n[Objects]\n#999999,lamp,0,0\n")
        os.rename(os.path.join(game, "demo.adv"), os.path.join(game, "warned.adv"))
        self.serve(site_with_demo("warning-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.choose_files("open-file", [os.path.join(game, "warned.adv")])
        self.wait_for("return location.search.includes('game=warned') && window.quvPage && quvPage.state().opened",
                      "the source with warnings did not play")
        self.settle()
        log = self.browser.find_element(By.ID, "log").get_attribute("textContent")
        self.assertIn("Warning 1 at line", log)
        self.assertNotIn("Press Enter", log)


class ExportedFolder(Page):
    def test_export_web_writes_a_folder_that_plays_the_game(self):
        game = demo_copy("export-game")
        folder = os.path.join(SCRATCH, "export-site")
        shutil.rmtree(folder, ignore_errors=True)
        run = subprocess.run([QUV, "--export-web=" + folder, "demo"], cwd=game,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in ["index.html", "player.js", "player.css", "quv.js", "quv.wasm", "demo.quv",
                     "pictures/entrance.png", "pictures/hall.png"]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        self.assertFalse(os.path.exists(os.path.join(folder, "demo.adv")))

        # The page plays the compiled game without being told its name.
        self.serve(folder)
        self.open("?seed=1")
        self.settle()
        keys, name = walkthrough_points()[1]
        self.type(keys)
        _, _, shot = native(keys + "{PrtSc}", demo_copy("export-native"))
        self.assert_screen(shot, "'%s' in the exported page" % name)
        # Only what the page needs: no source beside the compiled game, no
        # saved game from the server (restoring an empty slot asks nothing).
        self.type("restore\n7")
        self.assertNotIn("/demo.adv", self.server.requests)
        self.assertEqual([r for r in self.server.requests if re.search(r"\.sv[1-9]$", r)], [])
        for name in ["sw.js", "manifest.webmanifest", "favicon.png", "store.js", "text-view.js"]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        self.assertIn("/favicon.png", self.server.requests)

    def test_a_game_named_by_its_path_is_exported_under_its_own_name(self):
        game = demo_copy("export-by-path")
        folder = os.path.join(SCRATCH, "export-by-path-site")
        shutil.rmtree(folder, ignore_errors=True)
        run = subprocess.run([QUV, "--export-web=" + folder, os.path.join(game, "demo")], cwd=SCRATCH,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in ["demo.quv", "pictures/entrance.png", "pictures/hall.png"]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        self.assertFalse(os.path.exists(os.path.join(game, "demo.quv")))

        self.serve(folder)
        self.open("?seed=1")
        state = self.settle()
        self.assertTrue(state["opened"])
        self.type("nlook\n")
        self.assertIn(">look", self.browser.execute_script("return quvPage.transcript()"))

    def test_without_a_built_player_it_says_how_to_build_one(self):
        lonely = fresh_folder("lonely-bin")
        shutil.copy(QUV, lonely)
        run = subprocess.run([os.path.join(lonely, "quv"), "--export-web=" + os.path.join(lonely, "out"), "demo"],
                             cwd=demo_copy("lonely-game"), capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2)
        self.assertIn("Error: The web player is not built", run.stderr)
        self.assertIn("scripts/web.sh", run.stderr)
        self.assertFalse(os.path.exists(os.path.join(lonely, "out")))


class TextView(Page):
    def test_the_text_view_holds_the_walkthrough_as_the_transcript_has_it(self):
        reference = demo_copy("text-view-native")
        self.serve(site_with_demo("text-view-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.assertEqual(self.state()["view"], "canvas")
        self.browser.find_element(By.ID, "switch-view").click()
        self.assertEqual(self.browser.find_element(By.ID, "switch-view").get_attribute("aria-pressed"), "true")
        self.assertTrue(self.browser.find_element(By.ID, "story").is_displayed())
        self.assertFalse(self.browser.find_element(By.ID, "screen").is_displayed())
        self.assertEqual(self.browser.execute_script("return document.activeElement.id"), "command")
        label = self.browser.find_element(By.CSS_SELECTOR, "label[for='command']")
        self.assertTrue(label.is_displayed())

        # The restore question takes one key; the rest are commands.
        self.type_in_text_view(WALKTHROUGH)
        self.settle(lambda s: s["exited"])
        _, transcript, _ = native(WALKTHROUGH, reference)
        self.assertEqual(self.browser.execute_script("return quvPage.textLines()"), transcript.split("\n")[:-1])

        story = self.browser.find_element(By.ID, "story")
        self.assertEqual(story.get_attribute("role"), "log")
        self.assertEqual(story.get_attribute("aria-live"), "polite")
        headings = [h.text for h in story.find_elements(By.CSS_SELECTOR, "section.place h2")]
        self.assertIn("Great Hall\nScore: 0   Turns: 8", headings)
        pictures = story.find_elements(By.CSS_SELECTOR, "img.picture")
        self.assertGreater(len(pictures), 0, "no location picture in the text view")
        alts = [p.get_attribute("alt") for p in pictures]
        self.assertIn("Outside the Owl House", alts)
        self.assertIn("Great Hall", alts)
        self.assertTrue(self.browser.execute_script(
            "return arguments[0].every((p) => p.complete && p.naturalWidth === 382)", pictures))
        # What the program broke only to fit its screen reads as one
        # paragraph, which the page wraps to its own width; a break the game
        # asked for stays.
        paragraphs = [p.text for p in story.find_elements(By.CSS_SELECTOR, ".paragraph")]
        self.assertIn("A small adventure. Find the gold coin in the house, bring it out and drop it on the "
                      "doorstep, under the carved owl.", paragraphs)
        self.assertIn("THE OWL HOUSE", paragraphs)
        description = [p.text for p in story.find_elements(By.CSS_SELECTOR, "section.place .description .paragraph")]
        self.assertEqual(description[:3], ["You stand before an old stone house. A carved owl watches from above the "
                                           "doorway. A cold wind blows.", "You can see: a woollen cloak.", "Exits: north."])
        # A command typed in the input is in the log once, with its history.
        commands = [e.text for e in story.find_elements(By.CSS_SELECTOR, ".command")]
        self.assertEqual(commands[:2], [">examine cloak", ">get cloak"])
        # A status line alone whose turn counter alone moved on is shown but
        # not read out at every turn; the first change is heard.
        lone = [e.get_attribute("aria-hidden") for e in story.find_elements(By.CSS_SELECTOR, "div.status")]
        self.assertIn("true", lone)
        self.assertNotEqual(lone[0], "true")

        # The choice is remembered.
        self.browser.get(self.server.url + "index.html?game=demo&seed=1")
        self.settle()
        self.assertEqual(self.state()["view"], "text")

    def test_a_line_broken_to_fit_goes_on_its_paragraph_across_a_wait(self):
        """The bottom line of a text may be written only after the wait that
        showed it as pending: it still goes on its paragraph."""
        self.serve(site_with_demo("text-paragraph-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        paragraphs = self.browser.execute_script("""
            const story = document.createElement('div');
            const view = window.quvTextView({ story, input: document.createElement('input'),
                                              label: document.createElement('label'), push: () => {}, PAGE_TEXT: 0 });
            const LINE = 0, CONTINUES = 16, PENDING = 6;
            view.text(LINE, 'A text the program broke');
            view.text(PENDING, 'to fit.');
            view.flush(null, true);
            view.text(LINE | CONTINUES, 'to fit.');
            view.text(LINE, 'Another.');
            view.text(LINE | CONTINUES, 'And on.');
            view.flush(null, true);
            return [...story.querySelectorAll('.paragraph')].map((p) => p.textContent);""")
        self.assertEqual(paragraphs, ["A text the program broke to fit.", "Another. And on."])

    def test_history_and_font_size(self):
        self.serve(site_with_demo("text-history-site"))
        # The choice is set from a file of the site that starts no game.
        self.browser.get(self.server.url + "favicon.png")
        self.browser.execute_script("localStorage.setItem('quv-view', 'text')")
        self.open("?game=demo&seed=1")
        self.settle()
        self.type_in_text_view("nlook\n")
        command = self.browser.find_element(By.ID, "command")
        command.send_keys(Keys.ARROW_UP)
        self.assertEqual(command.get_attribute("value"), "look")
        command.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(command.get_attribute("value"), "")
        # The story follows the browser's font size.
        size = lambda: self.browser.execute_script(
            "return parseFloat(getComputedStyle(document.querySelector('#story .line')).fontSize)")
        before = size()
        self.browser.execute_script("document.documentElement.style.fontSize = '32px'")
        self.assertAlmostEqual(size(), before * 2, delta=0.5)


class Accessibility(Page):
    def test_both_views_pass_the_audit(self):
        self.serve(site_with_demo("audit-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.type("nlook\n")
        self.audit("the canvas view")
        self.browser.find_element(By.ID, "switch-view").click()
        self.type_in_text_view("examine cloak\n")
        self.audit("the text view")
        # Every control is reached with Tab from the game.
        reached = []
        for _ in range(12):
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            reached.append(self.browser.execute_script("return document.activeElement.id"))
        for control in ["switch-view", "full-screen", "open-game", "show-files", "get-transcript", "command"]:
            self.assertIn(control, reached)
        ActionChains(self.browser).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertNotEqual(self.browser.execute_script("return document.activeElement.id"), reached[-1])


class TwoTabs(Page):
    def test_two_tabs_saving_different_slots_keep_both(self):
        self.serve(site_with_demo("two-tabs-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        second = self.browser.current_window_handle
        self.open("?game=demo&seed=1")
        self.settle()

        for tab, slot in [(first, "1"), (second, "2")]:
            self.browser.switch_to.window(tab)
            self.type("nget cloak\nsave\n" + slot)
            self.settle(lambda s: s["waitingForKey"] and not s["syncing"])
        # A screenshot in the first tab writes only itself.
        self.browser.switch_to.window(first)
        self.press_print_screen()
        self.settle(lambda s: s["waitingForKey"] and not s["syncing"])

        for tab in [first, second]:
            self.browser.switch_to.window(tab)
            self.browser.find_element(By.ID, "show-files").click()
            names = self.wait_for(
                "const n = [...document.querySelectorAll('#file-list a')].map((a) => a.download);"
                "return n.includes('demo.sv1') && n.includes('demo.sv2') ? n : null;",
                "a tab does not list both saved games")
            self.assertIn("scrshot.bmp", names)
            self.browser.find_element(By.CSS_SELECTOR, "#files button[value='close']").click()
        # The second tab restores what the first saved without a reload.
        self.browser.switch_to.window(second)
        self.type("restore\n1")
        self.assertIn("Restore", self.browser.execute_script("return quvPage.transcript()"))
        self.assertNotIn("/demo.sv", " ".join(self.server.requests), "a saved game was asked of the server")


class Phone(Page):
    def setUp(self):
        super().setUp()
        self.browser.quit()
        self.browser = start_browser(self.downloads, window="390,844")
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                     {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tap(self, element_id):
        x, y = self.browser.execute_script(
            "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", element_id)
        for kind, points in [("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])]:
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        time.sleep(0.3)  # the mouse events a tap leaves behind

    def compose(self, steps, word):
        """A phone keyboard that composes a word: each step shown, then the
        word committed."""
        for step in steps:
            self.browser.execute_cdp_cmd("Input.imeSetComposition",
                                         {"text": step, "selectionStart": len(step), "selectionEnd": len(step)})
        self.browser.execute_cdp_cmd("Input.insertText", {"text": word})
        self.settle()

    def test_a_phone_types_commands_in_both_views(self):
        self.serve(site_with_demo("phone-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.assertEqual(self.browser.execute_script("return window.devicePixelRatio"), 3)
        self.assertEqual(self.state()["view"], "text", "a phone's page does not open in the text view")
        self.assertLessEqual(self.browser.execute_script("return document.documentElement.scrollWidth"), 390)
        self.tap("command")
        self.assertEqual(self.browser.execute_script("return document.activeElement.id"), "command")
        self.browser.execute_cdp_cmd("Input.insertText", {"text": "n"})  # the restore question
        self.settle()
        self.compose(["l", "lo", "loo"], "look")
        self.tap("command-send")
        self.settle()
        self.assertEqual(self.browser.execute_script("return document.activeElement.id"), "command")

        # The canvas view: the screen fits the width; a tap keeps the
        # keyboard's input focused, and a composed word is typed once.
        self.tap("switch-view")
        self.assertEqual(self.state()["view"], "canvas")
        width = self.browser.execute_script("return document.getElementById('screen').getBoundingClientRect().width")
        self.assertLessEqual(width, 390)
        self.assertGreater(width, 300)
        self.tap("screen")
        self.assertEqual(self.browser.execute_script("return document.activeElement.id"), "keyboard")
        self.compose(["i", "in", "inv"], "inv")
        self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Enter", "code": "Enter",
                                                                "windowsVirtualKeyCode": 13, "text": "\r"})
        self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Enter", "code": "Enter",
                                                                "windowsVirtualKeyCode": 13})
        self.settle()
        commands = [l for l in self.browser.execute_script("return quvPage.transcript()").split("\n")
                    if l.startswith(">")]
        self.assertEqual(commands[:2], [">look", ">inv"])


class Offline(Page):
    def test_an_offline_reload_plays(self):
        self.serve(site_with_demo("offline-site"))
        self.open("?game=demo&seed=1")
        self.settle()
        self.type("nnorth\n")  # the hall's picture is fetched too
        self.settle()
        self.wait_for("return quvPage.state().offlineReady", "the page never got ready for offline play")
        # The service worker keeps a picture once it was shown: wait until it has.
        deadline = time.time() + SETTLE_SECONDS
        while not self.browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "caches.keys().then((keys) => Promise.all(keys.map((k) => caches.open(k).then("
                "(c) => c.match(new URL('pictures/hall.png', location.href).href)))))"
                ".then((found) => done(found.some((r) => !!r)), () => done(false));"):
            self.assertLess(time.time(), deadline, "the hall's picture was never kept for offline play")
            time.sleep(0.1)
        self.server.stop()
        self.server = None
        self.browser.execute_script("window.quvOldPage = true; location.reload()")
        self.wait_for("return window.quvOldPage !== true && window.quvPage", "the page did not load offline")
        self.settle()
        self.type("nnorth\n")
        transcript = self.browser.execute_script("return quvPage.transcript()")
        self.assertIn("Great Hall", transcript)
        self.assertEqual(self.state()["notice"], "", "a file was missing offline")
        # A game that was never fetched cannot be had offline, and the page says why.
        self.browser.execute_script("window.onbeforeunload = null; location.search = '?game=elsewhere'")
        state = self.settle(lambda s: s["boxOpen"])
        self.assertIn("elsewhere", state["boxText"])
        self.assertIn("could not be downloaded", self.browser.find_element(By.ID, "box-extra").text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
