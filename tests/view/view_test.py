#!/usr/bin/python3
"""keldor-tbl view's page in a real browser, headless Chromium driven by
Selenium: its grid, messages and uses against what dump --grid, keldorax and
scan write for the same image and table; edits, undo, a reload and the table
saved; a table that spells markup; and not one request.

usage: view_test.py KELDOR_TBL KELDORAX GLYPH_PAGE
Exits 77 (skipped) where Selenium, Chromium or ChromeDriver is missing."""

import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SKIP = 77
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("view_test: python3-selenium not found (apt-get install python3-selenium): skipped")
    sys.exit(SKIP)
for needed in (CHROMIUM, CHROMEDRIVER):
    if not os.access(needed, os.X_OK):
        print(f"view_test: {needed} not found (apt-get install chromium chromium-driver): skipped")
        sys.exit(SKIP)

TBL, KELDORAX, GLYPH_PAGE = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]

FULL_IMAGE = 0x90000
RANGES = (0x80400, 0x88300, 0x77374)  # first offsets, in the order of the walk
FRAME = "\uff1d" * 10
EVENT_HEADING = FRAME + "\u3000イベントメッセージ出力\u3000" + FRAME + "\n"
BATTLE_HEADING = "\n\n\n" + FRAME + "\u3000戦闘中のメッセージ出力\u3000" + FRAME + "\n"

# A small table: find's and guess's marks, single- and double-byte entries.
TABLE = """# a table made for the test
0A=あ
0C=い
0E=う
1B=こ
50=A
B3=\u3000
B5=。
C7=HP
# unsure, check these first: 13, 15
13=か
15=き
# from the run, not seen in a hit: 40-41
40=ま
41=み
"""

# Messages of each range: codes with and without an entry, HeroName, NewLine,
# Item, a run of filler inside a message, the padding after them.
MESSAGES = (
    [0x0A, 0x0C, 0xB3, 0x13, 0x15, 0xB5, 0x01, 0x04, 0x02, 0x1B, 0x00,
     0x0A, 0x07, 0x60, 0x00,
     0x13, 0x0A, 0x13, 0x0A, 0x00],
    [0x40, 0x41, 0xC7, 0x50, 0x00, 0x15, 0x15, 0x00],
    [0x13, 0xB3, 0x0E, 0x00] + [0x0A] * 20 + [0x1B, 0x00],
)

# Entries that spell markup when read one after another.
MARKUP = ["<i", "mg", " s", "rc", "=x", " o", "ne", "rr", "or", "=a", "le", "rt", "(1", ")>",
          "</", "sc", "ri", "pt", ">", "&l", "t;", "\\\\", "\"'"]


def image_of(ranges):
    data = bytearray([0x03]) * FULL_IMAGE
    for first, codes in zip(RANGES, ranges):
        data[first:first + len(codes)] = bytes(codes)
    return bytes(data)


# The most a run may write to a file, its output included, and its CPU seconds.
OUTPUT_CAP = 16 << 20
CPU_SECONDS = 60


def bounded():
    resource.setrlimit(resource.RLIMIT_FSIZE, (OUTPUT_CAP, OUTPUT_CAP))
    resource.setrlimit(resource.RLIMIT_CPU, (CPU_SECONDS, CPU_SECONDS))


def run(args, cwd):
    """Runs args in cwd, its output through files of bounded size; fails unless it exits 0."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(args, cwd=cwd, stdout=out, stderr=err, preexec_fn=bounded, timeout=120)
        out.seek(0)
        err.seek(0)
        done.stdout, done.stderr = out.read(), err.read()
    if done.returncode != 0:
        raise AssertionError(f"{args} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    return done


def sjis_size(text):
    return sum(1 if ord(ch) < 0x80 or 0xFF61 <= ord(ch) <= 0xFF9F else 2 for ch in text)


# The page's messages as keldorax's plain text: entries and names as they
# show, a line end for WindowClose and NewLine, nothing for the other
# control codes and the codes without an entry; a folded run, as many times
# as it holds its code.
PLAIN_TEXT = """
const inputOf = (c) => document.querySelector(`#grid td[data-code="${c}"] input`).value;
const out = ["", "", ""];
for (const msg of document.querySelectorAll("#messages .msg")) {
    const r = Number(msg.dataset.range) - 1;
    for (const s of msg.querySelectorAll("span[data-code]")) {
        const c = parseInt(s.dataset.code, 16);
        const lineEnd = c === 0 || c === 1;
        if (s.classList.contains("fold")) {
            const control = document.querySelector(`#grid td[data-code="${s.dataset.code}"]`).classList.contains("control");
            out[r] += (lineEnd ? "\\n" : control ? "" : inputOf(s.dataset.code)).repeat(Number(s.dataset.count));
        } else if (s.classList.contains("ctl")) {
            out[r] += lineEnd ? "\\n" : "";
        } else if (!s.classList.contains("none")) {
            out[r] += s.textContent;
        }
    }
}
return out;
"""


class Browser:
    """A headless Chromium of its own profile, downloading into folder."""

    def __init__(self, folder):
        self.profile = tempfile.mkdtemp(prefix="view-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                    "--window-size=1400,1000"):
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root without it
        options.add_experimental_option("prefs", {"download.default_directory": folder,
                                                  "download.prompt_for_download": False})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})

    def open(self, page):
        self.driver.get("file://" + page)
        self.wait(lambda d: d.execute_script("return document.body.dataset.ready") == "all")

    def wait(self, condition):
        return WebDriverWait(self.driver, 20).until(condition)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cell(self, code):
        return self.driver.find_element(By.CSS_SELECTOR, f'#grid td[data-code="{code:02X}"]')

    def type_entry(self, code, text):
        field = self.cell(code).find_element(By.TAG_NAME, "input")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE)
        field.send_keys(text)
        field.send_keys(Keys.TAB)

    def requests(self):
        """Since the last call: the URLs of the requests that a document of
        file: made, and of any request at all to the network."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            url = message["params"]["request"]["url"]
            document = message["params"].get("documentURL", "")
            if document.startswith("file:") or not url.startswith(("chrome:", "data:", "about:")):
                urls.append(url)
        return urls

    def errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


class ViewTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="view-test-")
        self.downloads = os.path.join(self.dir, "downloads")
        os.mkdir(self.downloads)
        self.browser = None

    def tearDown(self):
        if self.browser:
            self.browser.quit()
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return path

    def page(self, image, table, name="game.smc"):
        self.write(name, image)
        self.write("table.txt", table)
        run([TBL, "view", "-t", "table.txt", "-o", "page.html", name], self.dir)
        self.browser = self.browser or Browser(self.downloads)
        path = os.path.join(self.dir, "page.html")
        self.browser.open(path)
        return path

    def keldorax_text(self, table_text):
        """keldorax's plain text of game.smc through table_text: ranges 1 and 2, and range 3."""
        self.write("now.txt", table_text)
        run([TBL, "build", "now.txt"], self.dir)
        raw = run([KELDORAX, "game.smc"], self.dir).stdout
        text = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], input=raw, capture_output=True,
                              check=True, timeout=60).stdout.decode()
        body = text.split(EVENT_HEADING, 1)[1]
        events, battle = body.split(BATTLE_HEADING, 1)
        return events, battle

    def page_text(self):
        ranges = self.browser.js(PLAIN_TEXT)
        return ranges[0] + ranges[1], ranges[2]

    def grid_text(self):
        """The page's grid as dump --grid writes it."""
        cells = self.browser.js("""return Array.from(document.querySelectorAll('#grid td[data-code]'), (td) =>
            [td.querySelector('.cell-mark').textContent, td.querySelector('input').value])""")
        out = "  " + "".join(f" {c:X}  " for c in range(16)) + "\n"
        for row in range(16):
            out += f"{row:X}x"
            for column in range(16):
                mark, text = cells[row * 16 + column]
                if mark in ("^", "."):
                    out += "   " + mark
                else:
                    out += " " + text + " " * (2 - sjis_size(text)) + (mark or " ")
            out += "\n"
        return out

    def test_page_shows_what_the_commands_write(self):
        self.page(image_of(MESSAGES), TABLE)
        grid = run([TBL, "dump", "--grid", "table.txt"], self.dir).stdout.decode()
        self.assertEqual(self.grid_text(), grid)
        self.assertEqual(self.page_text(), self.keldorax_text(TABLE))
        # Each code that scan lists: its count, its first use, and every message it stands in, marked.
        scan = run([TBL, "scan", "-t", "table.txt", "game.smc"], self.dir).stdout.decode()
        listed = [line.split() for line in scan.splitlines()
                  if line.startswith("# ") and " first at " in line and not line.startswith("# HeroName")]
        self.assertGreater(len(listed), 10)
        for words in listed:
            code = int(words[1].rstrip(":"), 16)
            self.browser.cell(code).click()
            title = self.browser.driver.find_element(By.ID, "uses-title")
            self.assertEqual(title.get_attribute("data-code"), f"{code:02X}")
            self.assertEqual(title.get_attribute("data-count"), words[2], title.text)
            self.assertIn("first at " + words[6].rstrip(":;"), title.text)
            shown = self.browser.js("""return Array.from(document.querySelectorAll('#uses .msg'),
                (m) => [m.dataset.offset, m.querySelectorAll('.hit').length])""")
            holding = self.browser.js("""return Array.from(document.querySelectorAll('#messages .msg'))
                .filter((m) => m.querySelector(`span[data-code="${arguments[0]}"]:not(.fold)`))
                .map((m) => m.dataset.offset)""", f"{code:02X}")
            self.assertEqual([offset for offset, _ in shown], holding)
            self.assertTrue(all(hits > 0 for _, hits in shown))
        # A code in the text selects it too.
        self.browser.driver.find_element(By.CSS_SELECTOR, '#messages span[data-code="C7"]').click()
        self.assertEqual(self.browser.driver.find_element(By.ID, "uses-title").get_attribute("data-code"), "C7")

    def test_edits_change_every_message_and_are_kept(self):
        page = self.page(image_of(MESSAGES), TABLE)
        self.browser.type_entry(0x13, "が")   # unsure, in four messages
        self.browser.type_entry(0x60, "ぬ")   # no entry before
        self.browser.type_entry(0x0A, "ア")   # inside a run of filler too
        edited = (TABLE.replace("13=か", "13=が").replace("0A=あ", "0A=ア") + "60=ぬ\n")
        self.assertEqual(self.page_text(), self.keldorax_text(edited))
        self.assertEqual(self.browser.js("return document.querySelectorAll('#messages .none').length"), 0)
        # Undo takes back the last edit alone.
        self.browser.driver.find_element(By.ID, "undo").click()
        after_undo = TABLE.replace("13=か", "13=が") + "60=ぬ\n"
        self.assertEqual(self.page_text(), self.keldorax_text(after_undo))
        self.assertEqual(self.browser.cell(0x0A).find_element(By.TAG_NAME, "input").get_attribute("value"), "あ")
        # A reload keeps the edits; one marked as sure is no longer unsure.
        self.browser.cell(0x15).click()
        self.browser.driver.find_element(By.ID, "confirm").click()
        self.browser.open(page)
        self.assertEqual(self.page_text(), self.keldorax_text(after_undo))
        self.assertEqual(self.browser.cell(0x15).find_element(By.CLASS_NAME, "cell-mark").text, "")
        self.assertEqual(self.browser.cell(0x41).find_element(By.CLASS_NAME, "cell-mark").text, "+")
        # Saved, the table builds and holds the edits, with its marks updated.
        self.browser.driver.find_element(By.ID, "save").click()
        saved = os.path.join(self.downloads, "game-table.txt")
        self.browser.wait(lambda d: os.path.exists(saved) and os.path.getsize(saved) > 0)
        time.sleep(0.2)  # past the download's rename into place
        run([TBL, "build", "-o", "saved.tbl", saved], self.dir)
        self.write("expected.txt", after_undo)
        run([TBL, "build", "-o", "expected.tbl", "expected.txt"], self.dir)
        with open(os.path.join(self.dir, "saved.tbl"), "rb") as a, \
                open(os.path.join(self.dir, "expected.tbl"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        with open(saved, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("\n# from the run, not seen in a hit: 40-41\n40=ま\n41=み\n", text)
        self.assertNotIn("# unsure", text)
        grid = run([TBL, "dump", "--grid", saved], self.dir).stdout.decode()
        self.assertEqual(self.grid_text(), grid)
        # A page of a table that has another entry where one was edited keeps that entry.
        self.write("table.txt", TABLE.replace("13=か", "13=く"))
        run([TBL, "view", "-t", "table.txt", "-o", "page.html", "game.smc"], self.dir)
        self.browser.open(page)
        self.assertEqual(self.page_text(), self.keldorax_text(TABLE.replace("13=か", "13=く") + "60=ぬ\n"))
        # An entry longer than a table holds is flagged.
        self.browser.type_entry(0x60, "ぬぬぬ")
        field = self.browser.cell(0x60).find_element(By.TAG_NAME, "input")
        self.assertIn("too-long", field.get_attribute("class"))
        self.browser.type_entry(0x60, "ab")
        self.assertNotIn("too-long", field.get_attribute("class"))

    def test_many_uses_come_in_parts(self):
        # 100 messages of 61 codes each hold 0A: more than the uses show at first.
        message = [0x0A, 0x0C] * 30 + [0x00]
        self.page(image_of([message * 100, [], []]), TABLE)
        self.browser.cell(0x0A).click()
        listed = lambda: self.browser.js("return document.querySelectorAll('#uses .msg').length")
        first = listed()
        self.assertGreater(first, 10)
        self.assertLess(first, 100)
        more = self.browser.driver.find_element(By.CSS_SELECTOR, "#uses button.more")
        self.assertEqual(more.text, f"Show the other {100 - first} messages")
        more.click()
        self.assertEqual(listed(), 100)
        self.assertEqual(self.browser.js("return document.querySelectorAll('#uses button').length"), 0)
        # Typed with the code still selected, the entry changes in every use listed.
        field = self.browser.cell(0x0A).find_element(By.TAG_NAME, "input")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("ア")
        self.assertEqual(listed(), 100)
        self.assertEqual(self.browser.js("return new Set(Array.from(document.querySelectorAll("
                                         "'#uses span[data-code=\"0A\"]'), (s) => s.textContent + s.className))"
                                         ".size"), 1)
        self.assertEqual(self.browser.js("return document.querySelector('#uses span[data-code=\"0A\"]').textContent"), "ア")
        self.assertEqual(self.browser.js("return document.querySelector('#uses span[data-code=\"0A\"]').className"), "hit")

    def test_markup_in_the_table_is_text(self):
        codes = list(range(0x20, 0x20 + len(MARKUP)))
        table = "".join(f"{c:02X}={text}\n" for c, text in zip(codes, MARKUP))
        self.page(image_of([codes[:14] + [0x00] + codes[14:] + [0x00], [], []]), table, name="<b>&x.smc")
        shown = self.browser.js("return Array.from(document.querySelectorAll('#messages .msg'), (m) => "
                                "Array.from(m.querySelectorAll('span[data-code]:not(.ctl):not(.fold)'), "
                                "(s) => s.textContent).join(''))")
        self.assertEqual(shown[0], "<img src=x onerror=alert(1)>")
        self.assertEqual(shown[1], "</script>&lt;\\\"'")
        self.assertEqual(self.browser.js("return document.querySelectorAll('img, iframe, object').length"), 0)
        self.assertEqual(self.browser.js("return document.scripts.length"), 2)
        self.assertEqual(self.browser.driver.find_element(By.ID, "title").text, "keldor-tbl view <b>&x.smc")
        self.browser.type_entry(0x20, "<script>")
        self.assertEqual(self.browser.js("return document.scripts.length"), 2)
        self.assertEqual(self.browser.errors(), [])
        # The policy is in force: a script that reached the page all the same would not run.
        ran = self.browser.js("""const s = document.createElement('script');
            s.textContent = 'window.ran = true';
            document.body.appendChild(s);
            return window.ran === true""")
        self.assertFalse(ran)
        self.assertTrue(any("Content Security Policy" in e["message"] for e in self.browser.errors()))

    def test_no_request_but_the_page(self):
        page = self.page(image_of(MESSAGES), TABLE)
        self.browser.type_entry(0x13, "が")
        self.browser.cell(0x13).click()
        urls = self.browser.requests()
        self.assertIn("file://" + page, urls)
        self.assertEqual([u for u in urls if u != "file://" + page], [])
        self.browser.driver.find_element(By.ID, "save").click()
        self.browser.wait(lambda d: os.path.exists(os.path.join(self.downloads, "game-table.txt")))
        self.assertEqual([u for u in self.browser.requests() if not u.startswith("blob:file://")], [])
        self.assertEqual(self.browser.errors(), [])

    def test_glyphs_given_are_drawn(self):
        path = os.path.join(self.dir, "glyphs.html")
        run([GLYPH_PAGE, path], self.dir)
        self.browser = Browser(self.downloads)
        self.browser.open(path)
        # The program gives code 0A a 3 x 2 glyph of ink 101 / 011, code 0B a blank one, no other.
        ink = self.browser.js("""const canvas = document.querySelector('#grid td[data-code="0A"] canvas');
            const g = canvas.getContext('2d');
            const dots = [];
            for (let y = 0; y < canvas.height / 2; ++y)
                for (let x = 0; x < canvas.width / 2; ++x) dots.push(g.getImageData(x * 2 + 1, y * 2 + 1, 1, 1).data[3] > 0 ? 1 : 0);
            return [canvas.width, canvas.height, dots];""")
        self.assertEqual(ink, [6, 4, [1, 0, 1, 0, 1, 1]])
        self.assertEqual(self.browser.js("return document.querySelectorAll('#grid canvas').length"), 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
