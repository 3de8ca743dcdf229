#!/usr/bin/env python3
"""Headless Chromium, driven by chromedriver over WebDriver, opens the citizens' page of
urbix-serve at a phone's width, picks a region, searches a block and reads its terms in the page;
then clicks a block on the map. Exit 77 (skipped) where chromium or chromium-driver is missing.
usage: chromium_client.py BIN_DIR [SCREENSHOT.png]"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serveprocess import Serve

DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
BROWSER = shutil.which("chromium") or "/usr/bin/chromium"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=30) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode()[:300]))

    def start(self, profile):
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": BROWSER,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
                     "--user-data-dir=" + profile, "--no-first-run", "--disable-extensions"]}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def s(self, path):
        return "/session/%s%s" % (self.session, path)

    def go(self, url):
        self.call("POST", self.s("/url"), {"url": url})

    def run(self, script, *args):
        return self.call("POST", self.s("/execute/sync"), {"script": script, "args": list(args)})

    def element(self, css):
        e = self.call("POST", self.s("/element"), {"using": "css selector", "value": css})
        return list(e.values())[0]

    def click(self, css):
        self.call("POST", self.s("/element/%s/click" % self.element(css)), {})

    def type(self, css, text):
        self.call("POST", self.s("/element/%s/value" % self.element(css)), {"text": text})

    def wait(self, script, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            v = self.run(script)
            if v:
                return v
            time.sleep(0.1)
        return None

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", self.s("/screenshot"))))

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", "/session/" + self.session)
            except Exception:
                pass


def main():
    if not (os.path.exists(DRIVER) and os.path.exists(BROWSER)):
        print("skipped: chromium and chromium-driver are not installed")
        return 77
    bin_dir = sys.argv[1]
    shot = sys.argv[2] if len(sys.argv) > 2 else None
    failures = []
    port = free_port()
    profile = tempfile.mkdtemp()
    driver = subprocess.Popen([DRIVER, "--port=%d" % port], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wd = WebDriver(port)
    try:
        with Serve(bin_dir, "--workers", "2") as serve:
            for _ in range(100):
                try:
                    urllib.request.urlopen(wd.base + "/status", timeout=1)
                    break
                except Exception:
                    time.sleep(0.1)
            wd.start(profile)
            wd.go(serve.base + "/")
            regions = wd.wait("return document.querySelectorAll('#Combo1 option').length > 1 && "
                              "document.querySelectorAll('#Combo1 option').length")
            print("regions in the chooser:", (regions or 1) - 1)
            if regions != 29:
                failures.append("the region chooser holds %s entries" % regions)
            # Region 300, block 82, as a citizen would: choose, type, press the button.
            wd.run("var c = document.getElementById('Combo1'); c.value = '300';"
                   "c.dispatchEvent(new Event('change'));")
            wd.type("#otsearch", "82")
            wd.click("#searchot")
            title = wd.wait("var t = document.getElementById('terms');"
                            "return !t.hidden && document.getElementById('title').textContent")
            print("terms shown for:", title)
            expected = json.load(urllib.request.urlopen(serve.base + "/api/blocks/82/terms"))["terms"]
            shown = wd.run("return Array.from(document.querySelectorAll('#sections td.v')).map("
                           "function (c) { return [c.dataset.label, c.textContent]; })") or []
            shown = dict(shown)
            want = {t["label"]: t["caption"] for t in expected if t["caption"].strip()}
            print("terms in the page: %d of %d" % (len(shown), len(want)))
            if not title or "82" not in title:
                failures.append("no terms title for block 82")
            if shown != want:
                failures.append("the page's terms differ from the API's")
            links = wd.run("return [document.getElementById('termspdf').href, document.getElementById('extractpdf').href]")
            for link in links or []:
                with urllib.request.urlopen(link) as r:
                    if r.headers.get("Content-Type") != "application/pdf":
                        failures.append("link %s is no PDF" % link)
            # The page fits a phone: nothing wider than the window.
            overflow = wd.run("return document.documentElement.scrollWidth > window.innerWidth")
            if overflow:
                failures.append("the page is wider than a phone's screen")
            if shot:
                wd.wait("return document.querySelectorAll('.leaflet-tile-loaded').length > 0")
                time.sleep(0.5)
                wd.screenshot(shot)
            # A click on another block of the map shows that block's terms.
            wd.run("window.scrollTo(0, 0);")
            before = title
            after = None
            mapbox = wd.element("#map")
            for dx, dy in ((0, 110), (0, -110), (-150, 0), (150, 0), (60, 40), (-70, 50)):
                wd.call("POST", wd.s("/actions"), {"actions": [{
                    "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                    "actions": [{"type": "pointerMove", "duration": 0, "x": dx, "y": dy,
                                 "origin": {"element-6066-11e4-a52e-4f735466cecf": mapbox}},
                                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})
                after = wd.wait("var t = document.getElementById('title').textContent;"
                                "return t !== %s && t" % json.dumps(before), timeout=3)
                if after:
                    break
            print("after a click on the map:", after)
            if not after:
                failures.append("a click on the map showed no block's terms")
    finally:
        wd.quit()
        driver.terminate()
        driver.wait(10)
        shutil.rmtree(profile, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
