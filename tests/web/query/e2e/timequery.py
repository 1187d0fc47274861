"""Headless Chromium as a user runs a stored query whose form has a time control:
log in, the form, two dates added to the control's list, the rows of those days,
then SQL typed as a date, refused with its message.
Usage: timequery.py BASE_URL OUT_DIR USER PASSWORD QUERY (QUERY as "id1=...&id2=...").
Run by tst_webqueryhost's time conditions case when QM_E2E_OUT is set."""
import os
import sys

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../e2e"))
import qmchrome  # noqa: E402

base, out, user, password, query = sys.argv[1:6]
driver = qmchrome.start()


def open_form(who, dates):
    driver.get(base + "/qmweb/query?" + query)
    driver.find_element(By.NAME, "whoEditA").send_keys(who)
    for date in dates:
        box = driver.find_element(By.NAME, "TDateEdit")
        box.clear()
        box.send_keys(date)
        driver.find_element(By.NAME, "TDspAddBtn").click()


try:
    qmchrome.log_in(driver, base, user, password)

    open_form("DY in (5,7)", ["2004-1-5,7", "2004-2-5"])
    driver.save_screenshot(out + "/time-1-form.png")
    qmchrome.follow(driver, driver.find_element(By.NAME, "SubmitBtn"))
    cells = [td.text.strip() for td in driver.find_elements(By.CSS_SELECTOR, "table td")]
    assert [c for c in cells if c.isdigit()] == ["1", "2", "4"], (cells, driver.page_source[:1500])
    driver.save_screenshot(out + "/time-2-result.png")

    open_form("DY in (5,7)", ["2004-1-5) or (1=1"])
    qmchrome.follow(driver, driver.find_element(By.NAME, "SubmitBtn"))
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "日期[2004-1-5)or(1=1]无效." in text, text
    driver.save_screenshot(out + "/time-3-refused.png")
    print("browser: time list form, the rows of its days and SQL typed as a date refused")
finally:
    driver.quit()
