"""Headless Chromium through the login page: the form, a failed login, the main page."""
import sys

from selenium.webdriver.common.by import By

import qmchrome

base, out = sys.argv[1], sys.argv[2]
driver = qmchrome.start(900, 600)
try:
    driver.get(base + "/qmweb/qmmain")
    driver.save_screenshot(out + "/3-login-page.png")

    def log_in(user, password):
        driver.find_element(By.NAME, "UserName").send_keys(user)
        driver.find_element(By.NAME, "Password").send_keys(password)
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()

    log_in("张伟", "wrong")
    assert "用户名或密码错误." in driver.page_source, driver.page_source
    driver.save_screenshot(out + "/4-failed-login.png")
    log_in("张伟", "mima123")
    assert "公共资料" in driver.page_source and "财务" not in driver.page_source, driver.page_source
    assert driver.current_url.endswith("/qmweb/qmmain"), driver.current_url
    driver.save_screenshot(out + "/5-main-page.png")
    print("browser: login page, failed login and main page as expected")
finally:
    driver.quit()
