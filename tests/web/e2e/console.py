"""Headless Chromium at the SQL console: mapped rows, a refusal, an error and a value
holding a script, each shown as text."""
import sys

from selenium.webdriver.common.by import By

import qmchrome

base, out, config = sys.argv[1], sys.argv[2], sys.argv[3]
driver = qmchrome.start(1000, 700)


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
    qmchrome.log_in(driver, base, "王小明", "secret", "/qmweb/dbexplore")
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
