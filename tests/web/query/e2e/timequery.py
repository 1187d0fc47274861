"""Headless Chromium as a user runs a stored query whose form has a time control:
log in, the form, two dates added to the control's list, the rows of those days,
then SQL typed as a date, refused with its message.
Usage: timequery.py BASE_URL OUT_DIR USER PASSWORD QUERY (QUERY as "id1=...&id2=...").
Run by tst_webqueryhost's time conditions case when QM_E2E_OUT is set."""
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

base, out, user, password, query = sys.argv[1:6]
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=900,700",
            "--user-data-dir=" + tempfile.mkdtemp(prefix="qm-e2e-chromium-")):
    options.add_argument(arg)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def open_form(who, dates):
    driver.get(base + "/qmweb/query?" + query)
    driver.find_element(By.NAME, "whoEditA").send_keys(who)
    for date in dates:
        box = driver.find_element(By.NAME, "TDateEdit")
        box.clear()
        box.send_keys(date)
        driver.find_element(By.NAME, "TDspAddBtn").click()


try:
    driver.get(base + "/qmweb/qmmain")
    driver.find_element(By.NAME, "UserName").send_keys(user)
    driver.find_element(By.NAME, "Password").send_keys(password)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()

    open_form("DY in (5,7)", ["2004-1-5,7", "2004-2-5"])
    driver.save_screenshot(out + "/time-1-form.png")
    driver.find_element(By.NAME, "SubmitBtn").click()
    cells = [td.text.strip() for td in driver.find_elements(By.CSS_SELECTOR, "table td")]
    assert [c for c in cells if c.isdigit()] == ["1", "2", "4"], (cells, driver.page_source[:1500])
    driver.save_screenshot(out + "/time-2-result.png")

    open_form("DY in (5,7)", ["2004-1-5) or (1=1"])
    driver.find_element(By.NAME, "SubmitBtn").click()
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "日期[2004-1-5)or(1=1]无效." in text, text
    driver.save_screenshot(out + "/time-3-refused.png")
    print("browser: time list form, the rows of its days and SQL typed as a date refused")
finally:
    driver.quit()
