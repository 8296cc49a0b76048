#!/usr/bin/python3
"""keldor-tbl view's page on a full image, in headless Chromium: its size,
the time until it shows the grid and the first messages, until every
message is laid out, and the time an edit takes to reach every message
and the next frame: the first after opening, of the most used code and of
a code of a few hundred uses, and the next ones. Each time is the median of RUNS.

usage: view_bench.py KELDOR_TBL WORKDIR [RUNS]"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    print("view bench: python3-selenium not found (apt-get install python3-selenium): skipped")
    sys.exit(0)

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
    print("view bench: chromium or chromedriver not found (apt-get install chromium chromium-driver): skipped")
    sys.exit(0)

tbl, work = os.path.abspath(sys.argv[1]), sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
os.makedirs(work, exist_ok=True)

# A full image whose three ranges hold random codes, one in eight of them
# 50, as a space is in a game's text; a table of a kanji for every code.
rng = random.Random(7)
image = bytearray([0x03]) * 0x90000
for first, last in ((0x80400, 0x87FFF), (0x88300, 0x8FED8), (0x77374, 0x77B72)):
    for offset in range(first, last + 1):
        image[offset] = 0x50 if rng.random() < 0.125 else rng.randrange(256)
with open(os.path.join(work, "full.smc"), "wb") as f:
    f.write(image)
kanji = (c for c in map(chr, range(0x4E00, 0x9FA0)) if len(c.encode("cp932", errors="ignore")) == 2)
with open(os.path.join(work, "full.txt"), "w", encoding="utf-8") as f:
    for code in range(256):
        if code > 0x08 and code != 0x45:
            f.write(f"{code:02X}={next(kanji)}\n")
subprocess.run([tbl, "view", "-t", "full.txt", "-o", "full.html", "full.smc"], cwd=work, check=True)
page = os.path.join(os.path.abspath(work), "full.html")

profile = tempfile.mkdtemp(prefix="view-bench-")
options = webdriver.ChromeOptions()
options.binary_location = CHROMIUM
for arg in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
            "--window-size=1400,1000"):
    options.add_argument(arg)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
driver.set_script_timeout(60)

EDIT = """const done = arguments[arguments.length - 1];
const input = document.querySelector(`#grid td[data-code="${arguments[0]}"] input`);
input.focus();
const start = performance.now();
input.value = input.value === "\u3000" ? "\u30FB" : "\u3000";
input.dispatchEvent(new Event("input"));
requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));"""

first, paint, whole, edits, typical, again = [], [], [], [], [], []
try:
    for _ in range(runs):
        driver.get("file://" + page)
        while driver.execute_script("return document.body.dataset.ready") != "all":
            pass
        body = driver.execute_script("return [document.body.dataset.firstMs, document.body.dataset.allMs,"
                                     "performance.getEntriesByName('first-contentful-paint')[0]?.startTime]")
        first.append(float(body[0]))
        whole.append(float(body[1]))
        if body[2] is not None:
            paint.append(float(body[2]))
        edits.append(driver.execute_async_script(EDIT, "50"))
        typical.append(driver.execute_async_script(EDIT, "9A"))
        again.extend(driver.execute_async_script(EDIT, code) for code in ("50", "50", "9A", "9A"))
        messages = driver.execute_script("return document.querySelectorAll('#messages .msg').length")
        spans = driver.execute_script("return document.querySelectorAll('#messages span[data-code=\"50\"]').length")
        some = driver.execute_script("return document.querySelectorAll('#messages span[data-code=\"9A\"]').length")
    version = driver.capabilities.get("browserVersion", "?")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)

print()
print(f"keldor-tbl view on a full image (65,496 message bytes, {messages} messages), Chromium {version}, "
      f"headless, median of {runs}:")
print()
print("| figure | value |")
print("|---|---:|")
print(f"| page size | {os.path.getsize(page):,} bytes |")
print(f"| grid and first messages built (ms since opened) | {statistics.median(first):.0f} |")
if paint:
    print(f"| first paint (ms since opened) | {statistics.median(paint):.0f} |")
print(f"| every message laid out (ms since opened) | {statistics.median(whole):.0f} |")
print(f"| the first edit of code 50, in {spans:,} places, to the next frame (ms) | {statistics.median(edits):.1f} |")
print(f"| then the first of code 9A, in {some:,} places (ms) | {statistics.median(typical):.1f} |")
print(f"| the next two of each (ms) | {statistics.median(again):.1f} |")
