"""Headless Chromium for the web's browser scripts: a private profile, a download
folder when one is asked for, and the login form filled as a user fills it."""
import atexit
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait


def start(width=900, height=700, downloads=None):
    """A new headless Chromium of that window size; downloads, when given, are
    saved to that folder without asking."""
    profile = tempfile.mkdtemp(prefix="qm-e2e-chromium-")
    atexit.register(shutil.rmtree, profile, True)
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=%d,%d" % (width, height),
                "--user-data-dir=" + profile):
        options.add_argument(arg)
    if downloads:
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if downloads:
        driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def log_in(driver, base, user, password, page="/qmweb/qmmain"):
    """Opens the page (the login form when nobody is logged in) and logs in."""
    if page:
        driver.get(base + page)
    driver.find_element(By.NAME, "UserName").send_keys(user)
    driver.find_element(By.NAME, "Password").send_keys(password)
    follow(driver, driver.find_element(By.CSS_SELECTOR, "button[type=submit]"))


def follow(driver, element):
    """Clicks a link or button that leads to a new page and waits for that page, so
    what is read next is never the old page still on the screen."""
    element.click()
    WebDriverWait(driver, 60).until(expected_conditions.staleness_of(element))
