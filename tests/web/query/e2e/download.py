"""Headless Chromium as a user downloads a query's filled workbook: log in, the
repository, the query, the workbook saved by the browser and opened by openpyxl.
Usage: download.py BASE_URL OUT_DIR USER PASSWORD QUERY ROWS (QUERY as
"id1=...&id2=..."; ROWS the result's rows). Run by tst_webqueryhost when
QM_E2E_OUT is set."""
import glob
import os
import sys
import tempfile
import time

import openpyxl
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../e2e"))
import qmchrome  # noqa: E402

base, out, user, password, query, rows = sys.argv[1:7]
downloads = tempfile.mkdtemp(prefix="qm-e2e-downloads-")
driver = qmchrome.start(900, 700, downloads)

try:
    qmchrome.log_in(driver, base, user, password)
    driver.get(base + "/qmweb/organ")
    driver.save_screenshot(out + "/download-1-repository.png")
    started = time.time()
    driver.get(base + "/qmweb/query?" + query)
    saved = []
    while time.time() - started < 120:
        saved = [f for f in glob.glob(downloads + "/*") if not f.endswith(".crdownload")]
        if saved:
            break
        time.sleep(0.2)
    assert saved, "no download: " + driver.page_source[:500]
    seconds = time.time() - started
    driver.save_screenshot(out + "/download-2-after.png")
    book = openpyxl.load_workbook(saved[0], read_only=True)
    sheet = book.active
    count = 0
    first = None
    for row in sheet.iter_rows(values_only=True):
        if count == 1:
            first = row
        count += 1
    assert count == int(rows) + 1, count
    print("browser: %s saved in %.1f s, %d rows after the header, first %s"
          % (os.path.basename(saved[0]), seconds, count - 1, first))
finally:
    driver.quit()
