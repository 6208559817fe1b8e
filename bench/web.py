#!/usr/bin/env python3
"""Times the page in headless Chromium, from a click (or a file chosen) to
the answer shown, by the page's own clock: one code, 1,000 codes of two
lists, and a million codes from a file, the median of a few runs each.

usage: web.py PAGE RESULTS   (run with /usr/bin/python3, which sees Debian's selenium)
"""

import json
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import e2e  # noqa: E402
import web_test  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

def timed(driver, start):
    driver.set_script_timeout(120)
    driver.execute_script("window.benchResult = null;")
    driver.execute_script("""
      var status = document.getElementById('find-status');
      var t0 = null, go = function () { t0 = performance.now(); };
      document.getElementById('find').addEventListener('click', go, { once: true });
      document.getElementById('file').addEventListener('change', go, { once: true });
      status.textContent = '';
      var obs = new MutationObserver(function () {
        if (t0 !== null && status.textContent && status.textContent !== 'Looking...') {
          obs.disconnect();
          window.benchResult = performance.now() - t0;
        }
      });
      obs.observe(status, { childList: true, characterData: true, subtree: true });
    """)
    start()
    web_test.wait(driver, lambda d: d.execute_script("return window.benchResult") is not None, "an answer", 120)
    return driver.execute_script("return window.benchResult")


def main(page, results):
    codes1000 = "\n".join(c.decode() for s in (12345, 54321) for c in e2e.formula_list(s))
    with tempfile.TemporaryDirectory() as d:
        million = os.path.join(d, "million.txt")
        with open(million, "wb") as f:
            f.write(b"".join(c + b"\n" for s in range(1000, 2000) for c in e2e.formula_list(s)))
            f.write(b"".join(b"ZZZ%09d\n" % i for i in range(500000)))
        driver = web_test.browser(d)
        try:
            driver.get("file://" + os.path.abspath(page))
            web_test.wait(driver, lambda dr: dr.execute_script("return document.body.dataset.ready") == "yes",
                          "the module")

            def paste(text):
                def go():
                    driver.execute_script("arguments[0].value = arguments[1]",
                                          driver.find_element(By.ID, "codes"), text)
                    driver.execute_script("document.getElementById('find').click()")
                return go
            first = timed(driver, paste("Y61XK8TLPEEE"))
            one = [timed(driver, paste("Y61XK8TLPEEE")) for _ in range(5)]
            thousand = [timed(driver, paste(codes1000)) for _ in range(5)]
            whole = [timed(driver, lambda: driver.find_element(By.ID, "file").send_keys(million)) for _ in range(3)]
        finally:
            driver.quit()
    out = {"first code": first, "one code": statistics.median(one), "1000 codes": statistics.median(thousand),
           "1000000 codes from a file": statistics.median(whole)}
    with open(results, "w") as f:
        json.dump(out, f)
    print("| the page, in headless Chromium | value | target |")
    print("|---|---|---|")
    print(f"| the first code after loading (the tables built) | {first:.1f} ms | |")
    print(f"| one code, median of 5 | {out['one code']:.1f} ms | at most 20 ms |")
    print(f"| 1,000 codes, median of 5 | {out['1000 codes']:.1f} ms | at most 15 ms |")
    print(f"| 1,000,000 codes from a file, median of 3 | {out['1000000 codes from a file'] / 1000:.2f} s | at most 3 s |")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
