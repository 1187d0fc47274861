"""Headless Chromium as a new user walks through a query site: the login, the main
page, the repository's disk 公共盘, the query 员工.QRY with its form and its rows, the
workbook 导出.QRY saved by the browser and opened by openpyxl, and the chart 薪资.CHT,
whose form is answered with its picture (saved as NAME-chart.jpg for the caller to
decode). The walk is made once for each NAME=BASE_URL given, as a user new to each
(no cookie kept); screenshots NAME-journey-*.png go to OUT_DIR.
Usage: journey.py OUT_DIR USER PASSWORD NAME=BASE_URL..."""
import atexit
import base64
import glob
import os
import shutil
import sys
import tempfile
import time

import openpyxl
from selenium.webdriver.common.by import By

import qmchrome

out, user, password = sys.argv[1:4]
sites = [arg.split("=", 1) for arg in sys.argv[4:]]
downloads = tempfile.mkdtemp(prefix="qm-e2e-downloads-")
atexit.register(shutil.rmtree, downloads, True)
driver = qmchrome.start(1000, 700, downloads)


def body():
    return driver.find_element(By.TAG_NAME, "body").text


def open_disk():
    """The repository from the page's own link, then the disk."""
    qmchrome.follow(driver, driver.find_element(By.LINK_TEXT, "文件"))
    qmchrome.follow(driver, driver.find_element(By.PARTIAL_LINK_TEXT, "公共盘"))


def choose_department(value):
    box = driver.find_element(By.NAME, "deptEditA")
    box.clear()
    box.send_keys(value)


def walk(name, base):
    def shot(step):
        driver.save_screenshot("%s/%s-journey-%s.png" % (out, name, step))

    def open_document(document, download=False):
        driver.get(base + "/qmweb/qmmain")
        open_disk()
        link = driver.find_element(By.LINK_TEXT, document)
        if download:
            link.click()   # a download leaves the page where it is
        else:
            qmchrome.follow(driver, link)

    driver.delete_all_cookies()
    driver.get(base + "/qmweb/qmmain")
    shot("1-login")
    qmchrome.log_in(driver, base, user, password, page=None)
    assert "公共盘" in body() and "管理盘" not in body(), body()
    shot("2-main")

    # The query: its form first, then the department's rows and the way back.
    open_disk()
    assert "员工.QRY" in body() and "导出.QRY" in body() and "薪资.CHT" in body(), body()
    shot("3-repository")
    qmchrome.follow(driver, driver.find_element(By.LINK_TEXT, "员工.QRY"))
    assert "部门" in body(), body()
    shot("4-form")
    choose_department("A")
    qmchrome.follow(driver, driver.find_element(By.NAME, "SubmitBtn"))
    cells = [td.text.strip() for td in driver.find_elements(By.CSS_SELECTOR, "table td")]
    assert "部门员工" in body() and "张三" in cells and "李四" in cells and "王五" not in cells, (cells, body())
    assert driver.find_elements(By.LINK_TEXT, "返回"), body()
    shot("5-result")

    # The workbook: saved by the browser, the rows the template was filled with.
    for old in glob.glob(downloads + "/*"):
        os.remove(old)
    started = time.time()
    open_document("导出.QRY", download=True)
    saved = []
    while time.time() - started < 60 and not saved:
        saved = [f for f in glob.glob(downloads + "/*") if not f.endswith(".crdownload")]
        time.sleep(0.2)
    assert saved, "no download: " + driver.page_source[:500]
    shot("6-after-download")
    sheet = openpyxl.load_workbook(saved[0], read_only=True).active
    rows = [list(r) for r in sheet.iter_rows(min_row=3, max_row=7, max_col=3, values_only=True)]
    assert rows == [[1, "张三", 100], [2, "李四", 200.5], [3, "王五", 300], [4, "O'Brien", 50],
                    [None, None, None]], rows

    # The chart: its query's form, then the picture. The bytes are fetched by the
    # page itself with the form's own fields, as its button posts them.
    open_document("薪资.CHT")
    choose_department("B")
    shot("7-chart-form")
    status, kind, data = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const form = document.querySelector('form');
        fetch(location.href, {method: 'POST', body: new URLSearchParams(new FormData(form))})
            .then(r => r.arrayBuffer().then(b => {
                let s = '';
                for (const c of new Uint8Array(b)) s += String.fromCharCode(c);
                done([r.status, r.headers.get('content-type'), btoa(s)]);
            }))
            .catch(e => done([0, String(e), '']));""")
    assert status == 200 and kind == "image/jpeg", (status, kind)
    with open("%s/%s-chart.jpg" % (out, name), "wb") as picture:
        picture.write(base64.b64decode(data))
    qmchrome.follow(driver, driver.find_element(By.NAME, "SubmitBtn"))
    size = None
    for _ in range(100):
        size = driver.execute_script(
            "var i = document.querySelector('img'); return i && i.complete ? [i.naturalWidth, i.naturalHeight] : null")
        if size:
            break
        time.sleep(0.1)
    assert size == [600, 480], (size, driver.page_source[:500])
    shot("8-chart")
    print("browser (%s): login, repository, form, rows, the workbook's %d rows and the chart's picture as expected"
          % (name, len(rows) - 1))


try:
    for name, base in sites:
        walk(name, base)
finally:
    driver.quit()
