# SPDX-License-Identifier: GPL-2.0-or-later
"""What the browser tests share: Debian's chromium driven through
chromium-driver by python3-selenium, a static web server on 127.0.0.1 and
scratch folders under QUV_SCRATCH."""
import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SCRATCH = os.environ.get("QUV_SCRATCH", tempfile.gettempdir())
CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def fresh_folder(name):
    path = os.path.join(SCRATCH, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


class Quiet(http.server.SimpleHTTPRequestHandler):
    """Serves files without logging, WebAssembly and scripts with their own
    types, and notes the path of every request in `requests` when given."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def __init__(self, *args, requests=None, **kwargs):
        self.noted = requests
        super().__init__(*args, **kwargs)

    def do_GET(self):
        if self.noted is not None:
            self.noted.append(self.path.split("?")[0])
        super().do_GET()

    def log_message(self, *args):
        pass


class Server:
    """A static web server for one folder on 127.0.0.1, on a free port; it
    notes the path of every request in `requests`."""

    def __init__(self, folder):
        self.requests = []
        handler = functools.partial(Quiet, directory=folder, requests=self.requests)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def installed_browser_problem():
    """Why the browser cannot run here ("" when it can): a missing browser
    fails a test, it never skips one."""
    for path, what in [(CHROMIUM, "chromium"), (DRIVER, "chromium-driver")]:
        if not os.access(path, os.X_OK):
            return what + " is not installed (scripts/setup.sh installs it)"
    return ""


def start_browser(downloads, window="1024,800"):
    """Headless chromium with a profile of its own, saving downloads into
    `downloads` without asking; its console is kept for the tests to read."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + tempfile.mkdtemp(prefix="quv-chromium-", dir=SCRATCH),
                 "--window-size=" + window]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    browser = webdriver.Chrome(service=Service(DRIVER), options=options)
    browser.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return browser
