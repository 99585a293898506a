#!/usr/bin/env python3
"""Opens the built manual from file:// in headless Chromium, searches for a word and
checks that the entry is listed, then saves a screenshot of the results.

    search_from_file.py SITE_DIR WORD EXPECTED_TITLE [--screenshot PNG]

Chromium is driven over its DevTools pipe (file descriptors 3 and 4), so nothing
listens on a port. Exit code 0 when the result list names EXPECTED_TITLE, 1 when it
does not (the titles found are printed), 77 when Chromium is not installed."""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


class DevTools:
    def __init__(self, browser, profile):
        to_chrome_read, to_chrome_write = os.pipe()
        from_chrome_read, from_chrome_write = os.pipe()

        def hand_fds():  # pipes are made close-on-exec; the copies at 3 and 4 are not
            reading, writing = os.dup(to_chrome_read), os.dup(from_chrome_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--window-size=1200,900", "about:blank"],
            preexec_fn=hand_fds, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_read)
        os.close(from_chrome_write)
        self.out = os.fdopen(to_chrome_write, "wb")
        self.incoming = os.fdopen(from_chrome_read, "rb")
        self.buffer = b""
        self.next_id = 0

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        self.out.flush()
        while True:
            reply = self.read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.incoming.fileno(), 65536)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, BrokenPipeError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("word")
    parser.add_argument("title")
    parser.add_argument("--screenshot")
    options = parser.parse_args()
    browser = shutil.which("chromium")
    if not browser:
        print("chromium is not installed: the search check is skipped")
        return 77
    page = "file://" + os.path.join(os.path.abspath(options.site), "index.html") + "?q=" + options.word
    with tempfile.TemporaryDirectory(prefix="manual-chromium-") as profile:
        tools = DevTools(browser, profile)
        try:
            target = tools.call("Target.createTarget", url="about:blank")["targetId"]
            session = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
            tools.call("Page.enable", session)
            tools.call("Page.navigate", session, url=page)
            titles = []
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                result = tools.call("Runtime.evaluate", session, returnByValue=True, expression=
                                    "Array.from(document.querySelectorAll('.md-search-result__item h1,"
                                    " .md-search-result__item h2')).map(e => e.textContent.trim())")
                titles = result.get("result", {}).get("value") or []
                if options.title in titles:
                    break
                time.sleep(0.25)
            if options.screenshot:
                shot = tools.call("Page.captureScreenshot", session, format="png")
                with open(options.screenshot, "wb") as f:
                    f.write(base64.b64decode(shot["data"]))
        finally:
            tools.close()
    if options.title in titles:
        print("searching %r from file:// lists %r" % (options.word, options.title))
        return 0
    print("searching %r from file:// did not list %r; listed: %s" % (options.word, options.title, titles))
    return 1


if __name__ == "__main__":
    sys.exit(main())
