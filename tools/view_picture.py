#!/usr/bin/python3
"""Makes docs/view.png, README's picture of keldor-tbl view's page: the
sample's page with the table that find makes of two words, code B3 selected
and its entry typed in, as headless Chromium shows it.

usage: tools/view_picture.py KELDOR_TBL SAMPLE_DIR OUT.png"""

import os
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

tbl, sample, out = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp(prefix="view-picture-")
try:
    shutil.copy(os.path.join(sample, "sample.smc"), work)
    with open(os.path.join(work, "first.txt"), "wb") as table:
        subprocess.run([tbl, "find", "sample.smc", "こうげき", "ダメージ"], cwd=work, stdout=table, check=True)
    subprocess.run([tbl, "view", "-t", "first.txt", "sample.smc"], cwd=work, check=True)
    options = webdriver.ChromeOptions()
    for arg in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1400,1260"):
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    try:
        driver.get("file://" + os.path.join(work, "keldor-view.html"))
        field = driver.find_element(By.CSS_SELECTOR, '#grid td[data-code="B3"] input')
        field.click()
        field.send_keys("\u3000")
        driver.save_screenshot(out)
    finally:
        driver.quit()
finally:
    shutil.rmtree(work, ignore_errors=True)
