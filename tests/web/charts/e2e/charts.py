"""Headless Chromium on a chart document of the query page: the page with its
picture, the picture alone, and a broken document's error paragraph.
Usage: charts.py BASE_URL OUT_DIR USER PASSWORD CHART_QUERY BROKEN_QUERY
(the queries as "id1=...&id2=..."). Run by tst_webcharts_host when QM_E2E_OUT is set."""
import os
import sys
import time

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../e2e"))
import qmchrome  # noqa: E402

base, out, user, password, chart, broken = sys.argv[1:7]
driver = qmchrome.start(900, 800)
try:
    qmchrome.log_in(driver, base, user, password)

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
