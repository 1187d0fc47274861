#!/usr/bin/python3
# Drives a rendered form page in headless Chromium. Phase "post": the tree fills its
# check table, the required box alerts, the time control adds and refuses a
# duplicate, and the form posts (the post is caught and written as name=value lines).
# Phase "restore": the page rendered again with those lines shows the values.
# Usage: form_pages.py PHASE PAGE.html OUT_DIR [POSTED_FILE]
import json
import sys
import time
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

phase, page, out = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


options = webdriver.ChromeOptions()
for a in ("--headless", "--no-sandbox", "--disable-gpu", "--window-size=1100,1400"):
    options.add_argument(a)
options.binary_location = "/usr/bin/chromium"
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
try:
    driver.get("file://" + page)
    errors = driver.get_log("browser") if hasattr(driver, "get_log") else []
    check(not [e for e in errors if e.get("level") == "SEVERE" and e.get("source") != "network"],
          "script errors: %s" % errors)
    check(driver.execute_script("return window.__xss === undefined"), "an item text ran as script")

    def alert_text(click):
        click()
        time.sleep(0.2)
        alert = driver.switch_to.alert
        text = alert.text
        alert.accept()
        return text

    def shop_rows():
        return [r.text for r in driver.find_elements(By.CSS_SELECTOR, "#shopChecks tr")]

    if phase == "post":
        # The first node (北京) is chosen at load: the shops of both districts.
        check(len(shop_rows()) == 3, "shops at load: %s" % shop_rows())
        check(driver.find_element(By.NAME, "shopCheckAll").is_displayed(), "select-all box of three shops")
        tree = Select(driver.find_element(By.NAME, "areaTree"))
        tree.select_by_visible_text("-朝阳")
        driver.execute_script("areaTreeGetData(null, form1.areaTree, null);")
        rows = shop_rows()
        check(rows == ["<img src=x onerror=window.__xss=1>"], "shops of 朝阳: %s" % rows)
        check(driver.execute_script("return window.__xss === undefined"), "a record text ran as script")
        check(not driver.find_element(By.NAME, "shopCheckAll").is_displayed(), "select-all box of one shop")
        check("全选" not in driver.find_element(By.ID, "shopChecks").find_element(By.XPATH, "../..").text,
              "the caption of a hidden select-all box")
        driver.save_screenshot(out + "/form-tree.png")
        submit = driver.find_element(By.NAME, "SubmitBtn")
        text = alert_text(submit.click)
        check(text == "时间不能为空.", "empty time list: %r" % text)
        driver.find_element(By.NAME, "tmDateEdit").send_keys("2026-1-1")
        driver.find_element(By.NAME, "tmHourEdit").send_keys("08")
        add = driver.find_element(By.NAME, "tmDspAddBtn")
        add.click()
        entries = [o.text for o in Select(driver.find_element(By.NAME, "tmDspValuesTimeList")).options]
        check(entries == ["2026-1-1;08时"], "time entries: %s" % entries)
        check(alert_text(add.click) == "不能重复增加.", "duplicate time entry")
        text = alert_text(submit.click)
        check(text == "备注不能为空.", "empty required box: %r" % text)
        note = driver.find_element(By.NAME, "noteEditA")
        note.send_keys("</script><script>window.__xss=2</script>")
        note.send_keys("\n第二行 '\"")
        driver.execute_script(
            "form1.submit = function () { window.__posted = Array.from(new FormData(form1))"
            ".map(function (e) { return e[0] + '=' + e[1]; }); };")
        Select(driver.find_element(By.NAME, "deptComboA")).select_by_index(1)
        driver.save_screenshot(out + "/form-filled.png")
        submit.click()
        posted = driver.execute_script("return window.__posted")
        check(posted is not None, "the form did not post")
        with open(sys.argv[4], "w", encoding="utf-8") as f:
            json.dump(posted or [], f, ensure_ascii=False)
    else:
        note = driver.find_element(By.NAME, "noteEditA").get_attribute("value")
        check(note == "</script><script>window.__xss=2</script>\n第二行 '\"", "restored note: %r" % note)
        entries = [o.text for o in Select(driver.find_element(By.NAME, "tmDspValuesTimeList")).options]
        check(entries == ["2026-1-1;08时"], "restored time entries: %s" % entries)
        dept = Select(driver.find_element(By.NAME, "deptComboA")).first_selected_option.text
        check(dept == "<img src=x onerror=window.__xss=1>", "restored combo: %r" % dept)
        tree = Select(driver.find_element(By.NAME, "areaTree")).first_selected_option.text
        check(tree == "-朝阳", "restored tree node: %r" % tree)
        check(shop_rows() == ["<img src=x onerror=window.__xss=1>"], "restored shops: %s" % shop_rows())
        check(driver.execute_script("return window.__xss === undefined"), "a restored value ran as script")
        driver.save_screenshot(out + "/form-restored.png")
finally:
    driver.quit()

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
