"""Headless Chromium at the SQL console: mapped rows, a refusal, an error and a value
holding a script, each shown as text."""
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

base, out, config = sys.argv[1], sys.argv[2], sys.argv[3]
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1000,700",
            "--user-data-dir=" + tempfile.mkdtemp(prefix="qm-e2e-chromium-")):
    options.add_argument(arg)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def run(sql, no_mapped=False):
    box = driver.find_element(By.NAME, "SQLField")
    box.clear()
    box.send_keys(sql)
    check = driver.find_element(By.NAME, "NoMapped")
    if check.is_selected() != no_mapped:
        check.click()
    driver.find_element(By.CSS_SELECTOR, "button[value=RunSQL]").click()


def set_no_run_sql(value):
    text = open(config, encoding="utf-8").read()
    text = text.replace("NoRunSQL=%d" % (1 - value), "NoRunSQL=%d" % value)
    open(config, "w", encoding="utf-8").write(text)


try:
    driver.get(base + "/qmweb/dbexplore")
    driver.find_element(By.NAME, "UserName").send_keys("王小明")
    driver.find_element(By.NAME, "Password").send_keys("secret")
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    assert driver.current_url.endswith("/qmweb/dbexplore"), driver.current_url

    run("select * from BIG where ID > 10 order by ID limit 12")
    assert "类别 1" in driver.page_source and "金额" in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/console-1-rows.png")
    run("select * from BIG where ID > 10 order by ID limit 12", no_mapped=True)
    assert ">kind<" in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/console-2-unmapped.png")
    run("update BIG set AMOUNT = AMOUNT where ID <= 3")
    assert "其中 3 条记录受影响" in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/console-3-update.png")
    run("selec * from BIG where NAME = 'it''s'")
    assert "错误" in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/console-4-error.png")
    run("select '<script>document.title=\"pwned\"</script>' as VALUE, 'a\"b''c&d' as QUOTES")
    assert driver.title != "pwned", driver.title
    cells = [td.text for td in driver.find_elements(By.CSS_SELECTOR, "td")]
    assert '<script>document.title="pwned"</script>' in cells and "a\"b'c&d" in cells, cells
    driver.save_screenshot(out + "/console-5-script-as-text.png")
    set_no_run_sql(1)
    run("delete from BIG")
    assert "对不起,此项功能目前禁用." in driver.page_source, driver.page_source
    assert driver.find_element(By.NAME, "SQLField").get_attribute("value") == "delete from BIG"
    driver.save_screenshot(out + "/console-6-refused.png")
    set_no_run_sql(0)
    print("browser: rows, unmapped rows, update, error, script as text and refusal as expected")
finally:
    driver.quit()
