"""Headless Chromium through the repository and query pages as 张伟."""
import sys

from selenium.webdriver.common.by import By

import qmchrome

base, out = sys.argv[1], sys.argv[2]
driver = qmchrome.start(1000, 700)


def no_alert():
    try:
        text = driver.switch_to.alert.text
    except Exception:
        return
    raise AssertionError("a stored name ran a script: " + text)


try:
    qmchrome.log_in(driver, base, "张伟", "mima123", "/qmweb/login")

    driver.get(base + "/qmweb/organ")
    no_alert()
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "<script>alert(1)</script>.htm" in text and 'R&D "报告" <b>.txt' in text, text
    assert "财务" in text and "其它可访问文件:" in text, text
    driver.save_screenshot(out + "/6-repository-start.png")

    driver.find_element(By.LINK_TEXT, "公共资料").click()
    driver.find_element(By.LINK_TEXT, "月报").click()
    no_alert()
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "位置: 开始->公共资料->月报" in text and "销售月报.qry" in text, text
    driver.save_screenshot(out + "/7-repository-folder.png")

    driver.get(base + "/qmweb/organ?id1=0&id2=0")
    driver.find_element(By.PARTIAL_LINK_TEXT, "<script>").click()
    no_alert()
    assert driver.find_element(By.ID, "inner").text == "存放在资料库中的页面"
    driver.save_screenshot(out + "/8-query-html.png")

    driver.get(base + "/qmweb/query?filenum=12")
    driver.find_element(By.LINK_TEXT, "销售月报.qry").click()
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "错误" in text and "重试" in text, text
    driver.get(base + "/qmweb/organ")
    text = driver.find_element(By.TAG_NAME, "body").text
    assert "销售月报.qry | <script>alert(1)</script>.htm" in text, text
    driver.save_screenshot(out + "/9-recent-files.png")
    print("browser: repository and query pages as expected, no stored name ran a script")
finally:
    driver.quit()
