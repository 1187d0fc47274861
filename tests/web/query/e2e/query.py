"""Headless Chromium as a user runs a stored query: log in, the repository, the
query's form, its result table, then a chart whose query asks the same form and
answers with its picture.
Usage: query.py BASE_URL OUT_DIR USER PASSWORD QUERY CHART (the last two as
"id1=...&id2=..."). Run by tst_webqueryhost when QM_E2E_OUT is set."""
import os
import sys
import time

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../e2e"))
import qmchrome  # noqa: E402

base, out, user, password, query, chart = sys.argv[1:7]
driver = qmchrome.start()


def fill_and_submit(value):
    box = driver.find_element(By.NAME, "deptEditA")
    box.clear()
    box.send_keys(value)
    qmchrome.follow(driver, driver.find_element(By.NAME, "SubmitBtn"))


try:
    qmchrome.log_in(driver, base, user, password)
    driver.get(base + "/qmweb/organ")
    driver.save_screenshot(out + "/query-1-repository.png")

    driver.get(base + "/qmweb/query?" + query)
    driver.save_screenshot(out + "/query-2-form.png")
    fill_and_submit("A")
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "部门员工" in text and "张三" in text and "李四" in text and "王五" not in text, text
    driver.save_screenshot(out + "/query-3-result.png")
    qmchrome.follow(driver, driver.find_element(By.LINK_TEXT, "返回"))
    fill_and_submit("Z' or '1'='1")
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "没有找到" in text and "张三" not in text, text
    driver.save_screenshot(out + "/query-4-no-data.png")

    driver.get(base + "/qmweb/query?" + chart)
    fill_and_submit("B")
    time.sleep(0.5)
    size = driver.execute_script(
        "var i = document.querySelector('img'); return i ? [i.naturalWidth, i.naturalHeight] : null")
    assert size == [600, 480], (size, driver.page_source[:500])
    driver.save_screenshot(out + "/query-5-chart.png")
    print("browser: form, result table, no-data hint and the chart of the posted form as expected")
finally:
    driver.quit()
