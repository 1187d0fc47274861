"""Headless Chromium on a chart document of the query page: the page with its
picture, the picture alone, and a broken document's error paragraph.
Usage: charts.py BASE_URL OUT_DIR USER PASSWORD CHART_QUERY BROKEN_QUERY
(the queries as "id1=...&id2=..."). Run by tst_webcharts_host when QM_E2E_OUT is set."""
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

base, out, user, password, chart, broken = sys.argv[1:7]
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=900,800",
            "--user-data-dir=" + tempfile.mkdtemp(prefix="qm-e2e-chromium-")):
    options.add_argument(arg)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
try:
    driver.get(base + "/qmweb/qmmain")
    driver.find_element(By.NAME, "UserName").send_keys(user)
    driver.find_element(By.NAME, "Password").send_keys(password)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()

    driver.get(base + "/qmweb/query?" + chart)
    image = driver.find_element(By.CSS_SELECTOR, "img[src*='chart=1']")
    for _ in range(100):
        if driver.execute_script("return arguments[0].complete && arguments[0].naturalWidth", image):
            break
        time.sleep(0.1)
    size = driver.execute_script("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", image)
    assert size == [600, 480], size
    driver.save_screenshot(out + "/chart-page.png")

    driver.get(base + "/qmweb/query?" + chart + "&chart=1")
    driver.save_screenshot(out + "/chart-picture.png")

    driver.get(base + "/qmweb/query?" + broken)
    assert "错误" in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/chart-broken.png")
    print("browser: the chart page with its 600 x 480 picture, the picture alone, the error paragraph")
finally:
    driver.quit()
