#!/usr/bin/env python3
"""The page, randlist.html, in a real headless Chromium, opened from a file.

usage: web_test.py PAGE

The lists and places it expects come from e2e.py's digests and formula,
not from the page. Needs Debian's chromium, chromium-driver and
python3-selenium; run with /usr/bin/python3, which sees the last.
"""

import hashlib
import json
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402  the lists' digests and the generator's formula

PAGE_MAX = 400 * 1024


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def browser(downloads, zone="Asia/Tokyo"):
    options = webdriver.ChromeOptions()
    for flag in ("--headless=new", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-quic", f"--user-data-dir={downloads}/profile"):
        options.add_argument(flag)
    # Chromium will not start as root without it; the page's users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    # Local times in the page are Tokyo's by default, so that they differ
    # from UTC.
    service = Service(os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver"),
                      env=dict(os.environ, TZ=zone))
    return webdriver.Chrome(service=service, options=options)


def wait(driver, condition, what, seconds=30, shown=None):
    try:
        return WebDriverWait(driver, seconds).until(lambda d: condition(d))
    except Exception:
        fail(f"waited {seconds} s for {what}" + (f"; shown: {shown(driver)!r}" if shown else ""))


def make_list(driver, kind, value, keep=False):
    driver.find_element(By.CSS_SELECTOR, f"input[name=when][value={kind}]").click()
    if kind != "now":
        field = driver.find_element(By.ID, "when-" + kind)
        driver.execute_script("arguments[0].value = arguments[1]", field, value)
    driver.execute_script("document.getElementById('list-status').textContent = ''")
    driver.find_element(By.ID, "make").click()
    wait(driver, lambda d: d.find_element(By.ID, "list-status").text != "", f"the list of {kind} {value}")
    listing = driver.find_element(By.ID, "list").get_property("value").encode()
    if not keep and driver.find_element(By.ID, "list-status").text.startswith("The list of"):
        forget_made(driver)
    return listing


def forget_made(driver):
    """A list made is ours: forgotten, for the checks of lists alone."""
    wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#ours li"), "the list made kept as ours")
    forget_batches(driver)


def answers(driver, cells=6):
    """The table's rows, each its first cells: row, code, answer, seed,
    entry and second by default."""
    # The rows past the first come a part at a time after the counts, and
    # the old rows, hidden at once, go a frame later.
    wait(driver, lambda d: d.execute_script("var t = document.getElementById('answers');"
                                            "return t.dataset.complete === 'yes' && t.tBodies.length === 1"),
         "every row of the table, and none of the last")
    # In one call: a call a cell takes a minute for a thousand rows.
    head, rows, statuses = driver.execute_script("""
      var rows = document.querySelectorAll('#answers tbody tr');
      return [Array.from(document.querySelectorAll('#answers thead th'), function (th) { return th.textContent; }),
        Array.from(rows, function (r) { return Array.from(r.cells, function (td) { return td.innerText; }); }),
        Array.from(rows, function (r) { return r.dataset.status; })];""")
    # In this order, whatever the table's, which shows the cells that
    # matter first.
    order = [next(i for i, h in enumerate(head) if h.startswith(name)) for name in
             ("Row", "Code", "Answer", "List", "Ticket", "Second", "First read", "Did you mean", "Batch")]
    # The answer by its status, which its words (check_words) say.
    return [tuple(status if i == order[2] else r[i] for i in order[:cells]) for r, status in zip(rows, statuses)]


def find_text(driver, text):
    driver.execute_script("arguments[0].value = arguments[1]", driver.find_element(By.ID, "codes"), text)
    driver.execute_script("document.getElementById('find-status').textContent = ''")
    driver.find_element(By.ID, "find").click()
    wait(driver, lambda d: d.find_element(By.ID, "find-status").text not in ("", "Looking..."), "answers")


def find_file(driver, path):
    driver.execute_script("document.getElementById('find-status').textContent = ''")
    driver.find_element(By.ID, "file").send_keys(path)
    wait(driver, lambda d: d.find_element(By.ID, "find-status").text not in ("", "Looking..."), "answers")


def latest(seed, now):
    return e2e.utc(e2e.latest(seed, now)).decode()


def main(page):
    page = os.path.abspath(page)
    size = os.path.getsize(page)
    if size > PAGE_MAX:
        fail(f"the page is {size} bytes, more than {PAGE_MAX}")
    print("ok the page is", size, "bytes")
    with tempfile.TemporaryDirectory() as d:
        driver = browser(d)
        try:
            open_page(driver, page)
            check_lists(driver, d)
            check_codes(driver, d)
            check_overlaps(driver)
            check_spreadsheet(driver, d)
            check_sheets(driver, d)
            check_batches(driver, d)
            check_batches_kept(driver, d)
            check_copies_and_unredeemed(driver, d)
            check_columns(driver, d)
            check_newer_answer(driver)
            check_zoned(driver, d)
            check_layout(driver, d)
            check_million(driver, d)
            check_large(driver, d)
            check_quiet(driver)
            check_ours(driver, page)
            check_tickets(driver, d)
            check_words(driver)
            check_phone(driver)
        finally:
            driver.quit()
        check_berlin(page, d)


def open_page(driver, page, workers=None, utc=True):
    """The page, ready, its answers' seconds in UTC unless utc is false
    (the browser's zone, the page's default)."""
    if workers is not None:
        driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": workers})
    driver.get("file://" + page)
    wait(driver, lambda dr: dr.execute_script("return document.body.dataset.ready") == "yes",
         "the module to start")
    driver.execute_script("document.getElementById('utc').checked = arguments[0]", utc)


def local_second(zone, text):
    """The first instant at which a clock in zone reads text, by Python's zoneinfo."""
    import datetime
    import zoneinfo
    wall = datetime.datetime.fromisoformat(text).replace(tzinfo=zoneinfo.ZoneInfo(zone), fold=0)
    return int(wall.timestamp())


def formula_listing(seed):
    return b"500\n" + b"".join(c + b"\n" for c in e2e.formula_list(seed))


def check_berlin(page, d):
    """A zone with clock changes, and the page's choices: in a browser of
    its own, with TZ=Europe/Berlin."""
    driver = browser(os.path.join(d, "berlin"), "Europe/Berlin")
    try:
        open_page(driver, page)
        check_fresh_page(driver)
        check_worker_failure(driver)
        check_local_times(driver)
        check_choices(driver)
        check_workers(driver, page)
    finally:
        driver.quit()


def check_fresh_page(driver):
    """Look again on a page that has looked for nothing yet: the codes pasted."""
    driver.execute_script("arguments[0].value = arguments[1]", driver.find_element(By.ID, "codes"), "2FYPZPDTACLK\n")
    driver.execute_script("document.getElementById('to').value = '@0'")
    driver.find_element(By.ID, "again").click()
    wait(driver, lambda dr: dr.find_element(By.ID, "find-status").text not in ("", "Looking..."), "answers")
    if answers(driver) != [("1", "2FYPZPDTACLK", "found", "0", "1", "1970-01-01T00:00:00Z")]:
        fail(f"look again on a fresh page: {answers(driver)}")
    driver.execute_script("document.getElementById('to').value = ''")
    print("ok look again with pasted codes, on a fresh page")


def check_old_pool_ended(driver, when):
    """Every worker of window.oldPool ended: none answers any more."""
    driver.execute_script("""window.heard = 0;
      window.oldPool.forEach(function (w) {
        w.onmessage = function () { window.heard++; };
        w.postMessage({ kind: "second", text: "@1", id: -1 });
      });""")
    time.sleep(1)
    if driver.execute_script("return window.heard") != 0:
        fail(f"{when}: a worker of the old pool still answers")


def check_worker_failure(driver):
    """A worker whose module stops (as one out of memory does) is named,
    every worker of its pool ends, and the page goes on with new ones."""
    driver.execute_script("document.getElementById('find-status').textContent = ''; window.oldPool = pool;"
                          "pool[0].postMessage({ kind: 'none', id: 0 });")
    wait(driver, lambda dr: dr.find_element(By.ID, "find-status").text.startswith("The page cannot do this: "),
         "a stopped worker named")
    check_old_pool_ended(driver, "a stopped worker")
    check_new_workers(driver, "after a stopped worker")
    print("ok a worker that stops is named, and new ones answer")


def check_new_workers(driver, when):
    """New workers, started after the others ended, answer."""
    wait(driver, lambda dr: dr.execute_script("return document.body.dataset.ready") == "yes", f"new workers {when}")
    find_text(driver, "2FYPZPDTACLK\n")
    if answers(driver)[0][:5] != ("1", "2FYPZPDTACLK", "found", "0", "1"):
        fail(f"{when}: {answers(driver)}")


def check_local_times(driver):
    """Local times of any year, by the zone's rules as zoneinfo has them:
    a local mean time of 1890, years past 2038, a time that the clock
    reads twice (the earlier) and one that it skips (none)."""
    for text in ("1890-06-01T12:53:28", "1900-01-01T00:00:00", "2040-07-01T12:00:00", "2026-10-25T02:30:00",
                 "2026-03-29T01:59:59", "2026-03-29T03:00:00"):
        seed = local_second("Europe/Berlin", text) % 65536
        if make_list(driver, "local", text) != formula_listing(seed):
            fail(f"the local time {text} in Berlin: not the list of seed {seed}")
        # Said back as typed, with the offset zoneinfo gives it.
        import datetime
        import zoneinfo
        offset = datetime.datetime.fromtimestamp(local_second("Europe/Berlin", text),
                                                 zoneinfo.ZoneInfo("Europe/Berlin")).strftime("%z")
        offset = offset[:3] + ":" + offset[3:5] + (":" + offset[5:] if offset[5:] else "")
        said = driver.find_element(By.ID, "list-status").text
        if said != f"The list of {text}{offset} (seed {seed}).":
            fail(f"the local time {text} in Berlin said back as {said!r}")
    make_list(driver, "local", "2026-03-29T02:30:00")
    if not driver.find_element(By.ID, "list-status").text.startswith("That is no date and time"):
        fail("2026-03-29T02:30:00 in Berlin, which the clock skips: " +
             driver.find_element(By.ID, "list-status").text)
    print("ok local times in Berlin: 1890, 1900, 2040, both clock changes")


def check_choices(driver):
    """Typing a time selects its choice; a window that ends before it
    starts is refused beside its fields."""
    driver.find_element(By.CSS_SELECTOR, "input[name=when][value=now]").click()
    field = driver.find_element(By.ID, "when-unix")
    field.clear()
    field.send_keys("65537")
    driver.execute_script("document.getElementById('list-status').textContent = ''")
    driver.find_element(By.ID, "make").click()
    wait(driver, lambda d: d.find_element(By.ID, "list-status").text != "", "the list of a typed second")
    if driver.find_element(By.ID, "list").get_property("value").encode() != formula_listing(1):
        fail("a second typed with 'now' chosen: not its list")
    forget_made(driver)
    driver.execute_script("document.getElementById('from').value = '@10'; document.getElementById('to').value = '@0'")
    find_text(driver, "2FYPZPDTACLK\n")
    why = "The window's start is later than its end."
    if driver.find_element(By.ID, "window-status").text != why or \
            driver.find_element(By.ID, "find-status").text != why:
        fail("a window that ends before it starts: " + driver.find_element(By.ID, "window-status").text)
    # Dates alone: the first second of the first day to the last of the
    # last; seed 65535's seconds are -1, 65535, ...
    driver.execute_script("document.getElementById('from').value = '1970-01-01Z'; "
                          "document.getElementById('to').value = '1970-01-01Z'")
    find_text(driver, "GOVMX3QQ7TI9\n")
    if answers(driver) != [("1", "GOVMX3QQ7TI9", "found", "65535", "1", "1970-01-01T18:12:15Z")]:
        fail(f"a window of dates alone: {answers(driver)}")
    driver.execute_script("document.getElementById('from').value = ''; document.getElementById('to').value = ''")
    print("ok a typed time selects its choice; a backward window refused; dates alone")


def check_workers(driver, page):
    """The search shared among 1 to 16 workers, their parts joined in
    order: the first and last seeds' first codes, then 300 codes of seed
    23912's list, each but the first also entry one less of 25844's (the
    two share 499 codes, e2e.py's -o rows), then codes in no list (e2e.py's
    spreadsheet in pieces has them): as many as it takes for the workers
    to share solving, then the pass (where more than two share it, as
    threads do). The first 1000 rows are the same for both."""
    codes = [b"2FYPZPDTACLK", b"GOVMX3QQ7TI9"] + e2e.formula_list(23912)[:300]
    when = {s: e2e.utc(e2e.latest(s, 0)).decode() for s in (0, 65535, 23912, 25844)}
    want = [("1", "2FYPZPDTACLK", "found", "0", "1", when[0]),
            ("2", "GOVMX3QQ7TI9", "found", "65535", "1", when[65535])]
    for n, c in enumerate(codes[2:], 1):
        want.append((str(n + 2), c.decode(), "found", "23912", str(n), when[23912]))
        if n > 1:
            want.append((str(n + 2), c.decode(), "found", "25844", str(n - 1), when[25844]))
    for n in range(len(codes) + 1, 1001):
        want.append((str(n), "ZZZZ%08d" % (n - len(codes) - 1), "not found", "", "", ""))
    want = want[:1000]
    for nowhere, way in ((3000, "solving"), (171000, "the pass")):
        text = "\n".join(c.decode() for c in codes + [b"ZZZZ%08d" % i for i in range(nowhere)])
        for workers in (1, 2, 6, 7, 9, 16):
            open_page(driver, page, workers)
            driver.execute_script("document.getElementById('to').value = '@0'")
            find_text(driver, text)
            if answers(driver) != want:
                got = answers(driver)
                fail(f"{way}, {workers} workers: {len(got)} rows, first differing "
                     f"{next((g, w) for g, w in zip(got + [None] * len(want), want) if g != w)}")
    print("ok solving and the pass shared among 1, 2, 6, 7, 9 and 16 workers, joined in order")


def check_large(driver, d):
    """As many codes as the command line takes: two million (the page
    had hung past 1.25 million), and a file of 3,000 whole lists."""
    path = os.path.join(d, "two-million.txt")
    with open(path, "wb") as f:
        f.write(b"".join(b"ZZZ%09d\n" % i for i in range(2000000)))
    find_file(driver, path)
    status = driver.find_element(By.ID, "find-status").text
    if not status.startswith("two-million.txt: 0 found, 2000000 not ours, 0 not codes.") or not status.endswith(
            " The answer has 2000001 rows, more than the 1048576 rows a spreadsheet holds."):
        fail(f"two million codes: {status!r}")
    path = os.path.join(d, "lists.txt")
    with open(path, "wb") as f:
        for seed in range(3000):
            f.write(formula_listing(seed))
    # The first worker's part of the pass made to come last: the parts
    # are joined by part, not as they come.
    driver.execute_script("""var w = pool[0], heard = w.onmessage;
      w.onmessage = function (e) {
        if (e.data.places)
          setTimeout(function () { heard(e); }, 300);
        else
          heard(e);
      };""")
    find_file(driver, path)
    status = driver.find_element(By.ID, "find-status").text
    found = status.split(": ", 1)[-1].split(" found")[0]
    if not found.isdigit() or int(found) < 1500000 or ", 0 not ours, 0 not codes." not in status or \
            "more than the 1048576 rows a spreadsheet holds." not in status:
        fail(f"3,000 lists: {status!r}")
    got = answers(driver)
    if got[0][:5] != ("2", e2e.formula_list(0)[0].decode(), "found", "0", "1"):
        fail(f"3,000 lists: the first row {got[0]}")
    print("ok two million codes, and 3,000 whole lists")


def check_lists(driver, d):
    for kind, value, seed in [("unix", "0", 0), ("unix", "-65535", 1), ("utc", "2027-01-01 00:00:00", 0xEC80),
                              ("utc", "2027-01-01T00:00:00Z", 0xEC80),
                              # 09:00:01 in Tokyo on 1 January 1970 is second 1.
                              ("local", "1970-01-01T09:00:01", 1)]:
        got = make_list(driver, kind, value)
        if hashlib.sha256(got).hexdigest() != e2e.LISTS[seed]:
            fail(f"{kind} {value}: not the list of seed {seed:#06x}")
    now = make_list(driver, "now", None)
    seconds = [int(time.time()) + k for k in (-2, -1, 0, 1)]
    if not any(hashlib.sha256(b"500\n" + b"".join(c + b"\n" for c in e2e.formula_list(t % 65536))).digest()
               == hashlib.sha256(now).digest() for t in seconds):
        fail("now: not the list of this second")
    print("ok lists of given seconds, local, UTC and Unix, and of now")
    # Downloads, byte for byte, LF and CR LF.
    make_list(driver, "unix", "0")
    list0 = b"500\n" + b"".join(c + b"\n" for c in e2e.formula_list(0))
    for button, name, want in [("save-lf", "randlist-1970-01-01T00-00-00Z.txt", list0),
                               ("save-crlf", "randlist-1970-01-01T00-00-00Z-crlf.txt", list0.replace(b"\n", b"\r\n"))]:
        driver.find_element(By.ID, button).click()
        path = os.path.join(d, name)
        wait(driver, lambda dr: os.path.exists(path) and os.path.getsize(path) == len(want), name)
        with open(path, "rb") as f:
            if f.read() != want:
                fail(f"{name}: not the list byte for byte")
    print("ok downloads, LF and CR LF")


def check_codes(driver, d):
    now = int(time.time())
    find_text(driver, "2FYPZPDTACLK\ny61x-k8tl-peee\nZZZZZZZZZZZ0\nAB/12\n")
    want = [("1", "2FYPZPDTACLK", "found", "0", "1", latest(0, now)),
            ("2", "Y61XK8TLPEEE", "found", "23912", "2", latest(23912, now)),
            ("2", "Y61XK8TLPEEE", "found", "25844", "1", latest(25844, now)),
            ("3", "ZZZZZZZZZZZ0", "not found", "", "", ""),
            ("4", "AB/12", "invalid", "", "", "")]
    got = answers(driver)
    # The page may have read the clock a second later.
    later = [w[:5] + ((latest(int(w[3]), now + 1),) if w[3] else ("",)) for w in want]
    if got != want and got != later:
        fail(f"pasted codes: {got}, expected {want}")
    print("ok pasted codes")
    # A file: seed 1's list in UTF-16, as PowerShell writes it.
    path = os.path.join(d, "codes-1.txt")
    with open(path, "wb") as f:
        f.write(("\ufeff500\r\n" + "".join(c.decode() + "\r\n" for c in e2e.formula_list(1))).encode("utf-16-le"))
    find_file(driver, path)
    got = answers(driver)
    want = [(str(n + 1), c.decode(), "found", "1", str(n)) for n, c in enumerate(e2e.formula_list(1), 1)]
    if [r[:5] for r in got] != want:
        fail(f"a file: {got[:3]}..., expected {want[:3]}...")
    status = driver.find_element(By.ID, "find-status").text
    if "codes-1.txt: 500 found" not in status:
        fail(f"a file: the status says {status!r}")
    print("ok a file, named by its name")
    # Three lists: more rows than the table shows, counted all the same.
    path = os.path.join(d, "codes-1-3.txt")
    codes = [c for s in (1, 2, 3) for c in e2e.formula_list(s)]
    with open(path, "wb") as f:
        f.write(b"".join(c + b"\n" for c in codes))
    find_file(driver, path)
    got = answers(driver)
    want = [(str(n), c.decode(), "found", str(1 + (n - 1) // 500), str(1 + (n - 1) % 500))
            for n, c in enumerate(codes[:1000], 1)]
    status = driver.find_element(By.ID, "find-status").text
    if [r[:5] for r in got] != want or "1500 found" not in status or "first 1000 of 1500 rows" not in status:
        fail(f"three lists: {got[:2]}... ({len(got)} rows), the status says {status!r}")
    print("ok three lists, the first 1000 rows shown")
    path = os.path.join(d, "empty.txt")
    with open(path, "wb") as f:
        f.write(b"500\n\n")
    find_file(driver, path)
    if driver.find_element(By.ID, "find-status").text != "empty.txt holds no code." or answers(driver):
        fail("a file with no code: " + driver.find_element(By.ID, "find-status").text)
    print("ok a file that holds no code")


def check_overlaps(driver):
    """The lists that share codes with a list: seeds 23912 and 25844 share
    499 codes, one a line ahead of the other (e2e.py's -o rows)."""
    for seed, other, offset in [(23912, 25844, 1), (25844, 23912, -1)]:
        make_list(driver, "unix", str(seed))
        driver.execute_script("document.getElementById('overlap-status').textContent = ''")
        driver.find_element(By.ID, "overlaps").click()
        wait(driver, lambda d: d.find_element(By.ID, "overlap-status").text != "", "the overlaps")
        rows = [tuple(td.text for td in r.find_elements(By.TAG_NAME, "td"))
                for r in driver.find_elements(By.CSS_SELECTOR, "#overlap-table tbody tr")]
        now = int(time.time())
        if [r[:1] + r[2:] for r in rows] != [(str(other), "499", str(offset))] or \
                rows[0][1] not in (latest(other, now), latest(other, now - 1)):
            fail(f"overlaps of {seed}: {rows}")
        bars = driver.find_elements(By.CSS_SELECTOR, "#overlap-picture svg rect.overlap")
        label = driver.find_element(By.CSS_SELECTOR, "#overlap-picture svg").get_attribute("aria-label")
        first = float(bars[0].get_attribute("x")) if len(bars) == 1 else None
        # Ahead, the bar starts at entry 2 (x 11.1); behind, at entry 1 (x 10).
        if len(bars) != 1 or "1 other list" not in label or (first > 10.5) != (offset > 0):
            fail(f"overlaps of {seed}: {len(bars)} bars, {label!r}, starting at {first}")
    print("ok the lists that share codes, as a table and bars")


def check_spreadsheet(driver, d):
    """tests/redeemed.csv with its column picked by its header, the window
    ending at second 0: the rows that randlist-find -F csv -b 0 writes for
    it, as e2e.py has them, downloaded byte for byte."""
    driver.execute_script("document.getElementById('to').value = '@0'")
    find_file(driver, e2e.REDEEMED)
    column = driver.execute_script("return document.getElementById('column').value")
    if column != "Voucher code":
        fail(f"a spreadsheet: the column picked is {column!r}")
    driver.find_element(By.ID, "save-csv").click()
    path = os.path.join(d, "randlist-answers-redeemed.csv")
    want = e2e.CSV_HEAD + e2e.REDEEMED_ROWS
    wait(driver, lambda dr: os.path.exists(path) and os.path.getsize(path) == len(want), "the CSV download")
    with open(path, "rb") as f:
        got = f.read()
    if got != want:
        fail(f"a spreadsheet: downloaded {got[:300]!r}, expected {want[:300]!r}")
    check_separator(driver, d, want)
    driver.execute_script("document.getElementById('to').value = ''")
    driver.execute_script("document.getElementById('column').value = ''")
    print("ok a spreadsheet's column in, its answers out as -F csv writes them, in the separator chosen")


def check_separator(driver, d, rows):
    """The separator chosen, as -d: the file read so, and the answers in
    it after the byte-order mark that the file had; rows are the answer in
    commas."""
    import csv
    import io
    with open(e2e.REDEEMED, "rb") as f:
        sent = f.read()
    for separator, name in ((",", "redeemed-commas.csv"), (";", "redeemed-semicolons.csv")):
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(sent.replace(b'","', b'"' + separator.encode() + b'"'))
        driver.execute_script("document.getElementById('separator').value = arguments[0]", separator)
        find_file(driver, path)
        driver.find_element(By.ID, "save-csv").click()
        saved = os.path.join(d, "randlist-answers-" + name)
        want = b"\xef\xbb\xbf" + rows.replace(b"redeemed.csv", name.encode()).replace(b",", separator.encode())
        wait(driver, lambda dr: os.path.exists(saved) and os.path.getsize(saved) == len(want), "the CSV download")
        with open(saved, "rb") as f:
            got = f.read()
        parsed = list(csv.reader(io.StringIO(got.decode("utf-8-sig"), newline=""), delimiter=separator))
        if got != want or parsed != list(csv.reader(io.StringIO(rows.decode().replace("redeemed.csv", name),
                                                                 newline=""))):
            fail(f"the answers in '{separator}': downloaded {got[:300]!r}, expected {want[:300]!r}")
        # The table read from the same answer: its rows' codes and statuses.
        shown = [(r[0], r[1], r[2]) for r in answers(driver, 3)]
        if shown != [(p[1], p[3] or (p[2] if p[4] == "invalid" else ""), p[4]) for p in parsed[1:]]:
            fail(f"the table of the answers in '{separator}': {shown}")
    driver.execute_script("document.getElementById('separator').value = ''")


def check_sheets(driver, d):
    """Spreadsheets as people save them: ';' and a quoted line end in a
    .CSV, a .tsv, and codes of which none is found. Rows by Python's csv."""
    import csv
    import io
    sheets = [("codes.CSV", "Datum;Gutscheincode;Betrag\r\n20.07.2026;2FYPZPDTACLK;50,00\r\n"
               "21.07.2026;GOVMX3QQ7TI9;\"1\r\n2\"\r\n", ";"),
              ("codes.tsv", "n\tcode\n1\tQTH9H59SOVJM\n", "\t"),
              # Header cells the picker offers as the reader matches them:
              # a line end inside quotes, no-break spaces around.
              ("lines.csv", "\"Voucher\ncode\",n\n2FYPZPDTACLK,1\n", ","),
              ("spaces.csv", "n,\u00a0code\u00a0\n1,GOVMX3QQ7TI9\n", ",")]
    driver.execute_script("document.getElementById('to').value = '@0'")
    for name, text, separator in sheets:
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(text.encode())
        find_file(driver, path)
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator))
        column = rows[0].index([c for c in rows[0] if "code" in c.lower()][0])
        picked = driver.execute_script("return document.getElementById('column').value")
        if picked != rows[0][column]:
            fail(f"{name}: the column picked is {picked!r}, its header cell {rows[0][column]!r}")
        want = []
        for n, row in enumerate(rows[1:], 2):
            (seed, entry), = [(s, e) for s, e in ((0, 1), (65535, 1), (0, 2))
                              if e2e.formula_list(s)[e - 1] == row[column].encode()]
            want.append((str(n), row[column], "found", str(seed), str(entry), e2e.utc(e2e.latest(seed, 0)).decode()))
        if answers(driver) != want:
            fail(f"{name}: {answers(driver)}, expected {want}")
    find_text(driver, "ZZZZZZZZZZZ0\n")
    if driver.find_element(By.ID, "find-status").text != "Pasted codes: 0 found, 1 not ours, 0 not codes.":
        fail("nothing found: " + driver.find_element(By.ID, "find-status").text)
    driver.execute_script("document.getElementById('to').value = ''")
    driver.execute_script("document.getElementById('column').value = ''")
    print("ok a ';' .CSV with a quoted line end, a .tsv, header cells as read, nothing found")


def check_batches(driver, d):
    """The shop's batches chosen beside its redemptions, as e2e.py's
    fixture has them: each row's answer in the table, from the formula's
    lists; the spreadsheet downloaded in its own form, its answer after
    each record."""
    import csv
    import io
    batches, rows, end, slipped = e2e.shop_fixture(d)
    driver.execute_script("document.getElementById('to').value = '@%d'" % end)
    driver.find_element(By.ID, "batches").send_keys("\n".join(os.path.join(d, b[0]) for b in batches))
    names = [os.path.basename(b[0]) for b in batches]
    wait(driver, lambda dr: dr.find_element(By.ID, "batches-status").text == "3 batches: " + ", ".join(names) + ".",
         "the batches read")
    find_file(driver, os.path.join(d, "einloesungen.csv"))
    want = [(w["row"], w["code"] or (cell.decode().strip() if w["status"] == "invalid" else ""), w["status"],
             w["seed"], w["entry"], w["second"], w["first_row"], w["suggest"],
             names[w["batch"]] if w["batch"] is not None else "")
            for (cell, _, _), w in zip(rows, e2e.shop_answers(batches, rows, end, slipped))]
    got = answers(driver, 9)
    if got != want:
        bad = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), 0)
        fail(f"the shop's batches: row {bad}: {got[bad] if bad < len(got) else None} against {want[bad]}")
    driver.find_element(By.ID, "save-sheet").click()
    path = os.path.join(d, "randlist-sheet-einloesungen.csv")
    wait(driver, lambda dr: os.path.exists(path) and os.path.getsize(path) > 0, "the spreadsheet's download")
    time.sleep(0.5)
    with open(path, "rb") as f:
        sheet = f.read()
    records = list(csv.reader(io.StringIO(sheet.decode("utf-8-sig"), newline=""), delimiter=";"))
    states = [r[3] for r in records[1:]]
    if not sheet.startswith(b"\xef\xbb\xbfDatum;Gutscheincode;Betrag;status;") or \
            states != [r[1] for r in rows] or [r[8] for r in records[1:]] != [w[8] for w in want]:
        fail(f"the shop's spreadsheet downloaded: {sheet[:200]!r}, states {states}")
    check_slip_buttons(driver, batches)
    # No batches again, for the checks after this.
    forget_batches(driver)
    driver.execute_script("document.getElementById('to').value = ''")
    driver.execute_script("document.getElementById('column').value = ''")
    print("ok the shop's batches: each code's batch, another list's, slips, repeats; its spreadsheet back")


def check_slip_buttons(driver, batches):
    """A symbol left out, one added and a phone's full stop, each offered
    the batch codes one slip from it as buttons; a button checks its code."""
    a = e2e.formula_list(batches[0][1])
    ours = [c for _, seed, _, _ in batches for c in e2e.formula_list(seed)]
    typed = [a[30][:3] + a[30][4:], a[40][:6] + b"X" + a[40][6:], a[41] + b"."]
    find_text(driver, "\n".join(t.decode() for t in typed) + "\n")
    want = [" ".join(c.decode() for c in e2e.near(t, ours)) for t in typed]
    got = [r[7] for r in answers(driver, 8)]
    if got != want or not all(want):
        fail(f"slips as buttons: {got} against {want}")
    driver.find_element(By.CSS_SELECTOR, "#answers button.suggest").click()
    wait(driver, lambda dr: answers(dr, 3) == [("1", want[0].split()[0], "found")], "the suggestion checked")


def choose_batches(driver, paths, status):
    """Batches chosen as files are, in the order given; waits for status."""
    # ChromeDriver adds files to those an input holds.
    driver.execute_script("document.getElementById('batches').value = '';"
                          "document.getElementById('batches-status').textContent = 'choosing'")
    driver.find_element(By.ID, "batches").send_keys("\n".join(paths))
    wait(driver, lambda dr: dr.find_element(By.ID, "batches-status").text == status, f"batches: {status!r}",
         shown=lambda dr: dr.find_element(By.ID, "batches-status").text)


def forget_batches(driver):
    driver.find_element(By.ID, "forget-ours").click()
    wait(driver, lambda dr: dr.find_element(By.ID, "batches-status").text == "" and
         not dr.find_elements(By.CSS_SELECTOR, "#ours li"), "the batches forgotten")


def list_file(d, name, seed, second=None, codes=None):
    path = os.path.join(d, name)
    with open(path, "wb") as f:
        f.write(b"500\r\n" + b"".join(c + b"\r\n" for c in (codes or e2e.formula_list(seed))))
    if second is not None:
        os.utime(path, (second, second))
    return path


def check_batches_kept(driver, d):
    """The batches the page shows are the ones it searches with: chosen by
    name, whatever the order; after Cancel's new workers too; none of a
    choice with a file that is none; the answer done again once chosen;
    and a slip of a batch's code offered whatever the window."""
    other = e2e.formula_list(12345)[7].decode()
    a, b = list_file(d, "a.txt", 0, 0), list_file(d, "b.txt", 1, 1)
    driver.execute_script("document.getElementById('to').value = '@100'")
    find_text(driver, "2FYPZPDTACLK\n")
    choose_batches(driver, [b, a], "2 batches: a.txt, b.txt.")
    # The answer done again with them: its batch named.
    wait(driver, lambda dr: answers(dr, 9) == [("1", "2FYPZPDTACLK", "found", "0", "1", "1970-01-01T00:00:00Z", "", "",
                                                "a.txt")], "the answer again, with its batch")
    # A long search cancelled: new workers, which the batches reach too.
    path = os.path.join(d, "long.txt")
    with open(path, "wb") as f:
        f.write(b"".join(b"ZZZ%09d\n" % i for i in range(2000000)))
    driver.find_element(By.ID, "file").send_keys(path)
    wait(driver, lambda dr: not dr.find_element(By.ID, "working").get_property("hidden"), "the long search")
    driver.find_element(By.ID, "cancel").click()
    wait(driver, lambda dr: dr.execute_script("return document.body.dataset.ready") == "yes", "new workers")
    find_text(driver, other + "\n")
    status = driver.find_element(By.ID, "find-status").text
    if answers(driver, 3) != [("1", other, "other list")] or \
            status != "Pasted codes: 0 of ours, 1 another list's, 0 not ours, 0 not codes.":
        fail(f"batches after Cancel: {answers(driver, 3)}, {status!r}")
    if not driver.find_element(By.ID, "save-sheet").get_property("disabled"):
        fail("pasted codes: the sheet offered")
    # One file of the choice refused: none of it taken, here or in the workers.
    forget_batches(driver)
    short = list_file(d, "short.txt", 2, codes=e2e.formula_list(2)[:499])
    choose_batches(driver, [a, short], "short.txt: 499 codes, where a list has 500.")
    find_text(driver, "2FYPZPDTACLK\n")
    status = driver.find_element(By.ID, "find-status").text
    if answers(driver, 9) != [("1", "2FYPZPDTACLK", "found", "0", "1", "1970-01-01T00:00:00Z", "", "", "")] or \
            status != "Pasted codes: 1 found, 0 not ours, 0 not codes.":
        fail(f"a choice with a file refused: {answers(driver, 9)}, {status!r}")
    # A slip of a batch's code, its file's second outside the window.
    t = 1767225600
    code = e2e.formula_list(t % 65536)[0]
    slip = next(x for x in sorted(e2e.slips_of(code)) if x not in e2e.formula_list(t % 65536))
    choose_batches(driver, [list_file(d, "b1.txt", t % 65536, t + 1)], "1 batch: b1.txt.")
    driver.execute_script("document.getElementById('from').value = '2026-06-01T00:00:00Z';"
                          "document.getElementById('to').value = '2026-06-01T01:00:00Z'")
    find_text(driver, slip.decode() + "\n")
    if answers(driver, 8) != [("1", slip.decode(), "not found", "", "", "", "", code.decode())]:
        fail(f"a slip in a window: {answers(driver, 8)}")
    forget_batches(driver)
    driver.execute_script("document.getElementById('from').value = ''; document.getElementById('to').value = ''")
    print("ok batches by name, after Cancel, none of a refused choice, the answer again; a slip in a window")


def check_ours(driver, page):
    """A list made here is ours, by its download's name: a code of another
    list is not one of ours, one of it is; kept after a reload, forgotten
    by its button; where the browser keeps nothing, said once, and ours
    for the visit alone."""
    t = 1781870733
    second = e2e.utc(t).decode()
    name = "randlist-" + second.replace(":", "-") + ".txt"
    shown = lambda dr: [li.text for li in dr.find_elements(By.CSS_SELECTOR, "#ours li")]  # noqa: E731
    make_list(driver, "unix", str(t), keep=True)
    wait(driver, lambda dr: shown(dr) == [f"{name}, dated {second} Forget"], "the list made kept as ours",
         shown=shown)
    open_page(driver, page)
    if shown(driver) != [f"{name}, dated {second} Forget"] or \
            driver.find_element(By.ID, "batches-status").text != f"1 batch: {name}.":
        fail(f"our list after a reload: {shown(driver)}")
    other, own = e2e.formula_list(12345)[0].decode(), e2e.formula_list(t % 65536)[4].decode()
    find_text(driver, other + "\n" + own + "\n")
    got = [(r[1], r[2], r[3], r[4], r[5], r[8]) for r in answers(driver, 9)]
    if got[0][:2] != (other, "other list") or got[1] != (own, "found", str(t % 65536), "5", second,
                                                                          name):
        fail(f"a code of another list and one of ours: {got}")
    driver.find_element(By.CSS_SELECTOR, "#ours button.forget").click()
    wait(driver, lambda dr: shown(dr) == [] and dr.find_element(By.ID, "batches-status").text == "", "our list forgotten")
    open_page(driver, page)
    if shown(driver):
        fail(f"a list forgotten, after a reload: {shown(driver)}")
    blocked = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
      Object.defineProperty(window, 'localStorage', { get: function () {
        throw new DOMException('blocked', 'SecurityError'); } });"""})
    try:
        open_page(driver, page)
        said = driver.find_element(By.ID, "ours-status").text
        make_list(driver, "unix", str(t), keep=True)
        wait(driver, lambda dr: shown(dr) == [f"{name}, dated {second} Forget"], "a list ours without storage")
        if said != "This browser keeps nothing for this page: our lists are forgotten when it closes." or \
                driver.find_element(By.ID, "ours-status").text != said:
            fail(f"storage blocked: {said!r}")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", blocked)
    open_page(driver, page)
    if shown(driver) or driver.find_element(By.ID, "ours-status").text:
        fail(f"storage again after it was blocked: {shown(driver)}")
    print("ok a list made is ours: after a reload, another list's code not ours, forgotten; storage blocked said")


def printed(driver, d, name):
    """The print view as Chromium prints it, as a PDF file in d, and its pages."""
    import base64
    import subprocess
    pdf = driver.execute_cdp_cmd("Page.printToPDF", {"printBackground": True, "preferCSSPageSize": True})
    path = os.path.join(d, name + ".pdf")
    with open(path, "wb") as f:
        f.write(base64.b64decode(pdf["data"]))
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return path, int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))


def tickets_of(d, sheets):
    """Each ticket of the A4 sheets (PGM pictures at 150 dpi) as a picture
    of its own, by the sheet's 4 by 10 grid inside its 10 mm margins: the
    reader finds one QR code a picture, not 40 in a row."""
    out = []
    for name in sheets:
        with open(os.path.join(d, name), "rb") as f:
            magic, width, height, top, pixels = f.read().split(maxsplit=4)
        width, height, mm = int(width), int(height), 150 / 25.4
        for k in range(40):
            x, y = round((10 + 47.5 * (k % 4)) * mm), round((10 + 27 * (k // 4)) * mm)
            w, h = round(47.5 * mm), round(27 * mm)
            cell = b"".join(pixels[(y + r) * width + x:(y + r) * width + x + w] for r in range(h))
            path = os.path.join(d, "%s-%02d.pgm" % (name, k))
            with open(path, "wb") as f:
                f.write(b"P5 %d %d 255\n" % (w, h) + cell)
            out.append(path)
    return out


def check_tickets(driver, d):
    """Tickets printed from a list made: 13 sheets of 40 for its 500 codes,
    each number beside its code (the number its entry), in A4 and Letter;
    with QR codes, read back from the sheets as pictures, exactly the
    list's codes; and the list as numbered lines. Nothing of the form."""
    import re
    import subprocess
    t = 1781870733
    codes = [c.decode() for c in e2e.formula_list(t % 65536)]
    make_list(driver, "unix", str(t))
    driver.find_element(By.ID, "print-tickets").click()
    for paper, named in (("letter", "(letter)"), ("a4", "(A4)")):
        driver.execute_script("var p = document.getElementById('paper'); p.value = arguments[0];"
                              "p.dispatchEvent(new Event('change'))", paper)
        path, pages = printed(driver, d, "tickets-" + paper)
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout
        numbered = dict((int(n), c) for n, c in re.findall(r"\b(\d{1,3}) +([0-9A-Z]{12})\b", text))
        size = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        if pages != 13 or numbered != {n: c for n, c in enumerate(codes, 1)} or named not in size or \
                "Make the list" in text or text.count("(seed %d), sheet" % (t % 65536)) != 13:
            fail(f"tickets on {paper}: {pages} pages, {len(numbered)} numbered codes, {size!r}")
    driver.find_element(By.ID, "with-qr").click()
    path, pages = printed(driver, d, "tickets-qr")
    subprocess.run(["pdftoppm", "-r", "150", "-gray", path, os.path.join(d, "sheet")], check=True)
    sheets = sorted(f for f in os.listdir(d) if f.startswith("sheet") and f.endswith(".pgm"))
    read = subprocess.run(["zbarimg", "--raw", "-q"] + tickets_of(d, sheets), capture_output=True,
                          text=True).stdout.split()
    if pages != 13 or sorted(read) != sorted(codes):
        fail(f"QR codes: {pages} pages, {len(read)} read, {len(set(read) & set(codes))} of the list's")
    driver.find_element(By.ID, "print-back").click()
    driver.find_element(By.ID, "print-list").click()
    path, pages = printed(driver, d, "list")
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout
    lines = dict((int(n), c) for n, c in re.findall(r"\b(\d{1,3})\. +([0-9A-Z]{12})\b", text))
    if lines != {n: c for n, c in enumerate(codes, 1)}:
        fail(f"the list printed: {len(lines)} numbered lines, on {pages} pages")
    driver.find_element(By.ID, "print-back").click()
    if not driver.find_element(By.ID, "make").is_displayed():
        fail("the form after Back")
    print("ok tickets: 13 sheets of 40 on A4 and Letter, each number beside its code, their QR codes read back;"
          " the list as numbered lines")


def answer_words(driver):
    return driver.execute_script("""return Array.from(document.querySelectorAll(
      '#answers tbody td:nth-child(2)'), function (td) { return td.innerText; });""")


def check_words(driver):
    """The answers in words, in the table and the counts: without lists of
    ours, where a code is; with them, whether it is one of our tickets."""
    driver.execute_script("document.getElementById('to').value = '@0'")
    find_text(driver, "2FYPZPDTACLK\nZZZZZZZZZZZ0\nAB/12\n2FYPZ\n")
    want = ["in the list of 1970-01-01T00:00:00Z, no. 1", "not one of our tickets", "not a code", "too short"]
    status = driver.find_element(By.ID, "find-status").text
    if answer_words(driver) != want or status != "Pasted codes: 1 found, 1 not ours, 1 too short, 1 not codes.":
        fail(f"words without lists of ours: {answer_words(driver)}, {status!r}")
    driver.execute_script("document.getElementById('to').value = ''")
    t = 1781870733
    make_list(driver, "unix", str(t), keep=True)
    wait(driver, lambda dr: dr.find_elements(By.CSS_SELECTOR, "#ours li"), "the list made kept as ours")
    find_text(driver, e2e.formula_list(t % 65536)[4].decode() + "\n" + e2e.formula_list(12345)[0].decode() + "\n")
    want = ["one of ours, ticket no. 5", "not one of our tickets (another list's)"]
    status = driver.find_element(By.ID, "find-status").text
    if answer_words(driver) != want or status != "Pasted codes: 1 of ours, 1 another list's, 0 not ours, 0 not codes.":
        fail(f"words with a list of ours: {answer_words(driver)}, {status!r}")
    forget_batches(driver)
    print("ok the answers in words, with lists of ours and without")


def check_phone(driver):
    """At 390x844, a phone's: the checks reached from the top, a code box
    that a phone's keyboard leaves as typed, tap targets of 44 px, and the
    answers as cards whose every field is on the screen, the first in view
    after the button, a suggestion a button that checks it; at 1280x800
    the same answers a table within the screen."""
    driver.execute_script("document.getElementById('to').value = '@0'; window.scrollTo(0, 0)")
    for width, height in ((390, 844), (1280, 800)):
        driver.set_window_size(width, height)
        size = f"{width}x{height}"
        link = driver.execute_script("""var a = document.querySelector('nav a[href="#find-title"]');
          return a && [a.textContent, a.getBoundingClientRect().bottom <= innerHeight];""")
        box = driver.execute_script("""var c = document.getElementById('codes');
          return [c.getAttribute('autocapitalize'), c.getAttribute('autocorrect'), c.getAttribute('spellcheck')];""")
        if link != ["Check tickets", True] or box != ["characters", "off", "false"]:
            fail(f"{size}: the link to the checks {link}, the code box {box}")
        find_text(driver, "2FYPZPDTACLK\n2FYPZPDTAC1K\nAB/12\n")
        answers(driver)  # every row drawn, the last answer's gone
        cards = driver.execute_script("""
          return Array.from(document.querySelectorAll('#answers tbody tr'), function (tr) {
            var r = tr.getBoundingClientRect(), cells = Array.from(tr.cells).filter(function (td) {
              return td.innerText !== ''; });
            return [r.top, cells.every(function (td) { var c = td.getBoundingClientRect();
              return c.left >= 0 && c.right <= innerWidth && c.width > 0; }),
              cells.map(function (td) { return getComputedStyle(td, '::before').content; })];
          }).concat([[document.documentElement.scrollWidth <= innerWidth, innerHeight]]);""")
        first, fits = cards[0][0], cards[-1]
        labels = [c[2] for c in cards[:-1]]
        phone = width < 600
        if not all(c[1] for c in cards[:-1]) or not fits[0] or not 0 <= first < fits[1] or \
                (phone and labels[0][:3] != ['"Code: "', '"Answer: "', '"Second: "']):
            fail(f"{size}: the answers' cards {cards}")
        if phone:
            small = driver.execute_script("""
              var targets = 'main button, main select, main input[type=text], nav a, main input[type=radio], ' +
                'main input[type=checkbox]';
              return Array.from(document.querySelectorAll(targets), function (e) {
                var t = e.type === 'radio' || e.type === 'checkbox' ? e.closest('label') : e;
                var r = t.getBoundingClientRect();
                return r.height > 0 && r.height < 44 ? (e.id || e.textContent || e.value) + ' ' + r.height : null;
              }).filter(function (x) { return x; });""")
            if small:
                fail(f"{size}: tap targets under 44 px: {small}")
            driver.find_element(By.CSS_SELECTOR, "#answers button.suggest").click()
            wait(driver, lambda dr: answers(dr, 3) == [("1", "2FYPZPDTACLK", "found")], f"{size}: the suggestion")
    driver.execute_script("document.getElementById('to').value = ''")
    print("ok a phone's 390x844: the checks from the top, the code box, 44 px targets, cards on the screen; "
          "1280x800's table")


def check_copies_and_unredeemed(driver, d):
    """A batch's copy, as Windows names one, is one batch with it, named
    by the file whose time gives its list, and said so; our codes that no
    row read are offered as the command line's -F unredeemed has them."""
    import csv
    import io
    a, b = list_file(d, "a.txt", 0, 0), list_file(d, "b.txt", 1, 1)
    copy = list_file(d, "a - Kopie.txt", 0, 5000)
    choose_batches(driver, [a, copy, b], "3 batches: a - Kopie.txt, a.txt, b.txt. "
                   "1 file is a copy of another batch: a - Kopie.txt (of a.txt).")
    driver.execute_script("document.getElementById('to').value = '@100'")
    read = [c.decode() for c in e2e.formula_list(0)[:10] + e2e.formula_list(1)[:1]]
    find_text(driver, "\n".join(read) + "\n")
    if [r[8] for r in answers(driver, 9)] != ["a.txt"] * 10 + ["b.txt"]:
        fail(f"a batch and its copy: {answers(driver, 9)}")
    driver.find_element(By.ID, "save-unredeemed").click()
    path = os.path.join(d, "randlist-unredeemed-pasted.csv")
    wait(driver, lambda dr: os.path.exists(path) and os.path.getsize(path) > 0, "the unredeemed codes' download")
    time.sleep(0.5)
    with open(path, encoding="utf-8") as f:
        rows = list(csv.DictReader(io.StringIO(f.read(), newline="")))
    want = [(name, str(seed), str(entry), c.decode()) for name, seed in (("a.txt", 0), ("b.txt", 1))
            for entry, c in enumerate(e2e.formula_list(seed), 1) if c.decode() not in read]
    got = [(r["batch"], r["seed"], r["entry"], r["code"]) for r in rows]
    if got != want:
        fail(f"the unredeemed codes: {len(got)} rows, {got[:3]} against {want[:3]}")
    forget_batches(driver)
    driver.execute_script("document.getElementById('to').value = ''")
    print("ok a batch's copy one batch with it, said; our codes no row read downloaded")


def check_newer_answer(driver):
    """An answer given while an older one's rows are still being drawn:
    the table holds the newer one's rows alone."""
    codes = b"".join(c + b"\n" for s in (1, 2, 3) for c in e2e.formula_list(s)).decode()
    driver.execute_script("document.getElementById('to').value = '@0'")
    # The newer asked for as soon as the older's first rows are shown.
    driver.execute_script("""var status = document.getElementById('find-status');
      var seen = new MutationObserver(function () {
        if (!status.textContent.startsWith('Pasted codes: 1500 found'))
          return;
        seen.disconnect();
        document.getElementById('codes').value = '2FYPZPDTACLK';
        document.getElementById('find').click();
      });
      seen.observe(status, { childList: true, characterData: true, subtree: true });
      document.getElementById('codes').value = arguments[0];
      document.getElementById('find').click();""", codes)
    wait(driver, lambda dr: dr.find_element(By.ID, "find-status").text.startswith("Pasted codes: 1 found"),
         "the newer answer")
    time.sleep(0.5)
    rows = driver.execute_script("return document.querySelectorAll('#answers tbody tr').length")
    if answers(driver) != [("1", "2FYPZPDTACLK", "found", "0", "1", "1970-01-01T00:00:00Z")] or rows != 1:
        fail(f"a newer answer: {rows} rows, {answers(driver)[:3]}")
    driver.execute_script("document.getElementById('to').value = ''")
    print("ok a newer answer's rows alone, the older still being drawn")


def check_columns(driver, d):
    """A .csv of one column read as a spreadsheet, a column named Code
    chosen, and a cell with a backslash shown as it is."""
    for name, text, want in (("one.csv", b"Code\n2FYPZPDTACLK\n", ("2", "2FYPZPDTACLK", "found")),
                             ("two.csv", b"Datum,Code\n01.12.2026,2FYPZPDTACLK\n", ("2", "2FYPZPDTACLK", "found")),
                             ("slash.csv", b"Code\nAB\\CD\"E\n", ("2", "AB\\CD\"E", "invalid"))):
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(text)
        driver.execute_script("document.getElementById('to').value = '@0'")
        find_file(driver, path)
        picked = driver.execute_script("return document.getElementById('column').value")
        if picked != "Code" or answers(driver, 3) != [want]:
            fail(f"{name}: column {picked!r}, {answers(driver, 3)}")
    # Bytes that are no UTF-8 shown as U+FFFD, a long line cut.
    path = os.path.join(d, "bytes.txt")
    with open(path, "wb") as f:
        f.write(b"a\xffb\xe2\x82c\n" + b"x" * 300 + b"\n")
    find_file(driver, path)
    if answers(driver, 3) != [("1", "a\ufffdb\ufffdc", "invalid"), ("2", "x" * 256 + "...", "invalid")]:
        fail(f"bytes that are no UTF-8: {answers(driver, 3)}")
    # An empty cell is a row, and no code that is not one.
    path = os.path.join(d, "empty.csv")
    with open(path, "wb") as f:
        f.write(b"Code,n\n,1\n2FYPZPDTACLK,2\n")
    find_file(driver, path)
    status = driver.find_element(By.ID, "find-status").text
    if answers(driver, 3) != [("2", "", "empty"), ("3", "2FYPZPDTACLK", "found")] or \
            status != "empty.csv: 1 found, 0 not ours, 0 not codes.":
        fail(f"an empty cell: {answers(driver, 3)}, {status!r}")
    driver.execute_script("document.getElementById('column').value = ''; document.getElementById('to').value = ''")
    print("ok a one-column .csv, a column named Code, a backslash in a cell, bytes that are no UTF-8, an empty cell")


def check_zoned(driver, d):
    """By default the answer's seconds are the browser's local time with
    its offset (Tokyo's here), in the table and in the CSV as
    randlist-find -F csv -z writes it."""
    driver.execute_script("document.getElementById('utc').checked = false;"
                          "document.getElementById('to').value = '@0'")
    find_text(driver, "2FYPZPDTACLK\n")
    want = [("1", "2FYPZPDTACLK", "found", "0", "1", "1970-01-01T09:00:00+09:00")]
    head = driver.find_element(By.ID, "second-head").text
    if answers(driver) != want or head != "Second (local time)":
        fail(f"local times: {answers(driver)}, {head!r}")
    path = os.path.join(d, "randlist-answers-pasted.csv")
    if os.path.exists(path):
        os.remove(path)
    driver.find_element(By.ID, "save-csv").click()
    csv_want = e2e.CSV_HEAD + b"-,1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T09:00:00+09:00,,\r\n"
    wait(driver, lambda dr: os.path.exists(path) and os.path.getsize(path) > 0, "the CSV download")
    time.sleep(0.5)
    with open(path, "rb") as f:
        got = f.read()
    if got != csv_want:
        fail(f"local times: downloaded {got!r}")
    driver.execute_script("document.getElementById('utc').checked = true;"
                          "document.getElementById('to').value = ''")
    print("ok seconds in the browser's zone by default, in the table and the CSV")


def check_layout(driver, d):
    """On a desktop (1280x800) and a phone (390x844): a UTF-16 .txt with
    tabs, as a spreadsheet saves it, offered its columns and named once
    read; Ctrl+Enter looks; the answer in view, the table's Second column
    on the screen or reached by scrolling inside the table, the page no
    wider than the screen; the overlaps picture's text at least 12 px."""
    from selenium.webdriver.common.keys import Keys
    for width, height in ((1280, 800), (390, 844)):
        driver.set_window_size(width, height)
        size = f"{width}x{height}"
        path = os.path.join(d, "export.txt")
        with open(path, "wb") as f:
            f.write("\ufeffDatum\tGutscheincode\r\n01.12.2026\t2FYPZPDTACLK\r\n".encode("utf-16-le"))
        driver.execute_script("document.getElementById('to').value = '@0'")
        find_file(driver, path)
        picked = driver.execute_script("return document.getElementById('column').value")
        named = driver.find_element(By.ID, "file-name").text
        if picked != "Gutscheincode" or answers(driver, 3) != [("2", "2FYPZPDTACLK", "found")] or "export.txt" not in named:
            fail(f"{size}: a .txt spreadsheet: column {picked!r}, {answers(driver)}, named {named!r}")
        fits = driver.execute_script("""
          var head = document.getElementById('second-head'), box = head.closest('.scroll');
          var r = head.getBoundingClientRect(), s = document.getElementById('find-status').getBoundingClientRect();
          return [document.documentElement.scrollWidth <= window.innerWidth,
            r.right <= window.innerWidth || box.scrollWidth > box.clientWidth,
            // Scrolled by whole pixels, a box of fractional height may end a fraction below.
            s.top >= 0 && s.bottom < window.innerHeight + 1, s.top, s.bottom, window.innerHeight, window.scrollY];""")
        if fits[:3] != [True, True, True]:
            fail(f"{size}: page within the screen, Second reachable, answer in view: {fits}")
        codes = driver.find_element(By.ID, "codes")
        driver.execute_script("arguments[0].value = 'GOVMX3QQ7TI9'; document.getElementById('find-status')"
                              ".textContent = ''", codes)
        codes.send_keys(Keys.CONTROL, Keys.ENTER)
        wait(driver, lambda dr: dr.find_element(By.ID, "find-status").text.startswith("Pasted codes: 1 found"),
             f"{size}: Ctrl+Enter")
        make_list(driver, "unix", "23912")
        driver.find_element(By.ID, "overlaps").click()
        wait(driver, lambda dr: dr.execute_script("return document.querySelectorAll('#overlap-picture text').length") > 1,
             f"{size}: the overlaps picture")
        px = driver.execute_script("""
          var svg = document.querySelector('#overlap-picture svg'), t = svg.querySelector('text');
          return parseFloat(getComputedStyle(t).fontSize) * svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;""")
        if px < 12:
            fail(f"{size}: the picture's text is {px:.1f} px")
    driver.set_window_size(1280, 800)
    driver.execute_script("document.getElementById('to').value = ''; document.getElementById('column').value = ''")
    print("ok 1280x800 and 390x844: a .txt spreadsheet's columns, Ctrl+Enter, the answer in view, "
          "Second reachable, the picture's text 12 px")


def check_million(driver, d):
    """Millions of codes: a progress bar, a page that answers meanwhile,
    and a cancel that leaves the page working. Five million, so that the
    search (a million take about a second) is still going when cancelled."""
    path = os.path.join(d, "million.txt")
    with open(path, "wb") as f:
        f.write(b"".join(b"ZZZ%09d\n" % i for i in range(5000000)))
    driver.execute_script("document.getElementById('find-status').textContent = ''")
    driver.find_element(By.ID, "file").send_keys(path)
    wait(driver, lambda dr: not dr.find_element(By.ID, "working").get_property("hidden") and
         float(dr.find_element(By.ID, "progress").get_property("value")) > 0, "the progress bar")
    # The page answers while the worker searches.
    t0 = time.time()
    driver.find_element(By.CSS_SELECTOR, "input[name=when][value=utc]").click()
    driver.execute_script("document.getElementById('when-utc').value = 'typed'")
    if time.time() - t0 > 1 or driver.execute_script("return document.getElementById('when-utc').value") != "typed":
        fail("a million codes: the page did not answer while searching")
    driver.execute_script("window.oldPool = pool")
    driver.find_element(By.ID, "cancel").click()
    status = driver.find_element(By.ID, "find-status").text
    if status != "Cancelled." or not driver.find_element(By.ID, "working").get_property("hidden"):
        fail(f"a million codes: after cancel the status says {status!r}")
    check_old_pool_ended(driver, "a million codes, cancelled")
    check_new_workers(driver, "after cancel")
    print("ok a million codes: progress, a page that answers, cancel")


def check_quiet(driver):
    """No request over a network, and nothing the policy refused."""
    for entry in driver.get_log("performance"):
        m = json.loads(entry["message"])["message"]
        if m["method"] == "Network.requestWillBeSent":
            url = m["params"]["request"]["url"]
            if url.split(":", 1)[0] in ("http", "https", "ws", "wss"):
                fail(f"a request to {url}")
    for entry in driver.get_log("browser"):
        if "Content Security Policy" in entry["message"] or entry["level"] == "SEVERE":
            fail(f"the browser's log: {entry['message']}")
    print("ok no network request, no policy violation")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
