"""A cinema's year of vouchers as a fixture: fourteen batches printed
over the year at three branches (two copied, two whose file times were
lost on a USB stick, two under DOS's capital short names) and twelve
monthly till exports (January to June as Excel's "Unicode text", UTF-16
with tabs; July to December as ';' CSV with a byte-order mark), with
vouchers redeemed again in a later month and in the same one. What
each answer should say comes from the generator's formula and the
choices made here alone."""

import calendar
import os
import random
import re

MULTIPLIER, INCREMENT = 214013, 2531011
UNDO = pow(MULTIPLIER, -1, 1 << 32)
ALPHABET = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
END = calendar.timegm((2026, 12, 31, 23, 59, 59))
BRANCHES = ("Nord", "Sued", "West")
LOST = (3, 8)       # batches whose file time was lost
COPIED = (2, 8)     # batches saved a second time as "... - Kopie.txt"
CAPITAL = (4, 6)    # batches under a DOS short name


def seed_second(seed, before):
    """The latest Unix second at or before before whose low 16 bits are seed."""
    return before - ((before - seed) % 65536)


def utc(t):
    import time
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t))


def holding(seed, entry):
    """Every (seed, entry) whose code is seed's entry-th: the state before
    that code, walked back a code at a time, is a seed wherever it is
    below 65536."""
    state = seed
    for _ in range(12 * (entry - 1)):
        state = (state * MULTIPLIER + INCREMENT) & 0xFFFFFFFF
    out = []
    for e in range(1, 501):
        if state < 65536:
            out.append((state, e))
        for _ in range(12):
            state = ((state - INCREMENT) * UNDO) & 0xFFFFFFFF
    return sorted(out)


def plain(cell):
    """The code a cell holds as the readers take it: blanks and dashes
    dropped, in capitals."""
    return re.sub(r"[- ]", "", cell.strip()).upper()


def make(d, formula_list, capitals_read):
    """Writes the year into d (Gutscheine/ and Kasse/); returns what the
    answers are checked against. capitals_read: whether *.txt matches
    GUTSCH~1.TXT, as on a system whose names match in any case."""
    rnd = random.Random(2026)
    for sub in ("Gutscheine", "Kasse"):
        os.makedirs(os.path.join(d, sub))
    batches, seeds = [], set()
    t = calendar.timegm((2025, 12, 1, 9, 0, 0))
    for k in range(14):
        t += 26 * 86400 + rnd.randrange(3600)
        while t % 65536 in seeds:
            t += 1
        seeds.add(t % 65536)
        seed = t % 65536
        if k in CAPITAL:
            name = "Gutscheine/GUTSCH~%d.TXT" % (CAPITAL.index(k) + 1)
        else:
            name = "Gutscheine/Filiale-%s_%s.txt" % (BRANCHES[k % 3], utc(t)[:10])
        codes = [c.decode() for c in formula_list(seed)]
        if k % 3 == 0:
            data = ("500\n" + "".join(c + "\n" for c in codes)).encode()
        elif k % 3 == 1:
            data = "".join(c + "\r\n" for c in codes).encode()
        else:
            data = ("\ufeff500\r\n" + "".join(c + "\r\n" for c in codes)).encode("utf-16-le")
        # A time of no list's second, three days and some after it.
        stamp = t + 3 * 86400 + 17 if k in LOST else t + k % 2
        names = [name] + ([name[:-4] + " - Kopie.txt"] if k in COPIED else [])
        for n in names:
            with open(os.path.join(d, n), "wb") as f:
                f.write(data)
            os.utime(os.path.join(d, n), (stamp if n == name else t + 10 * 86400 + 5,) * 2)
        read = k not in CAPITAL or capitals_read
        batches.append({"file": name, "copies": names[1:], "seed": seed, "printed": t, "codes": codes,
                        "read": read, "second": seed_second(seed, END) if k in LOST else t,
                        "made": "window" if k in LOST else "file"})
    # No code in two batches, so that each code's batch is plain.
    every = [c for b in batches for c in b["codes"]]
    assert len(set(every)) == len(every)
    exports = redemptions(d, batches, rnd)
    return {"batches": batches, "exports": exports}


def slipped(code, kind, rnd):
    """A till's slip of code: a symbol wrong, two neighbours swapped, one
    left out, one added, or a phone's full stop after it."""
    at = rnd.randrange(11)
    if kind == 0:
        return code[:at] + rnd.choice([c for c in ALPHABET.decode() if c != code[at]]) + code[at + 1:]
    if kind == 1:
        return code[:at] + code[at + 1] + code[at] + code[at + 2:]
    if kind == 2:
        return code[:at] + code[at + 1:]
    return code[:at] + chr(rnd.choice(ALPHABET)) + code[at:] if kind == 3 else code + "."


def redemptions(d, batches, rnd):
    """Twelve months of the tills' rows; returns each file's name and its
    rows' cells, row 2 the first after the header."""
    exports, used, fakes = [], [], set()
    for m in range(1, 13):
        month_end = calendar.timegm((2026, m + 1, 1, 0, 0, 0) if m < 12 else (2027, 1, 1, 0, 0, 0))
        ready = [b for b in batches if b["printed"] < month_end]
        cells = []
        for _ in range(60):
            b = rnd.choice(ready)
            cells.append(b["codes"][rnd.randrange(500)])
        for _ in range(2):
            fake = "".join(chr(rnd.choice(ALPHABET)) for _ in range(12))
            assert not any(fake in b["codes"] for b in batches)
            fakes.add(fake)
            cells.append(fake)
        if used:
            cells += rnd.sample(used, 3)
        cells += [slipped(rnd.choice(ready)["codes"][rnd.randrange(500)], k, rnd) for k in range(5)]
        cells.append(cells[rnd.randrange(10)])
        rnd.shuffle(cells)
        used += cells
        shown = []
        for c in cells:
            r = rnd.random() if len(c) == 12 else 1
            shown.append(c.lower() if r < 0.1 else "-".join((c[:4], c[4:8], c[8:])) if r < 0.2 else c)
        name = "Kasse/Einloesungen_2026-%02d.%s" % (m, "txt" if m <= 6 else "csv")
        sep = "\t" if m <= 6 else ";"
        text = "\ufeff" + sep.join(("Datum", "Gutscheincode", "Betrag")) + "\r\n" + "".join(
            sep.join(("%02d.%02d.2026" % (i % 28 + 1, m), c, "20,00")) + "\r\n" for i, c in enumerate(shown))
        with open(os.path.join(d, name), "wb") as f:
            f.write(text.encode("utf-16-le" if m <= 6 else "utf-8"))
        exports.append((name, shown))
    return exports


def batch_of(year):
    """Each code of a batch read, by code: the batch and the entry."""
    return {c: (b, e) for b in year["batches"] if b["read"] for e, c in enumerate(b["codes"], 1)}


def reads(exports):
    """Every code read, in order: (file, row, code); the cells that are no
    code are left out."""
    return [(name, row, plain(cell)) for name, cells in exports for row, cell in enumerate(cells, 2)
            if is_code(cell)]


def is_code(cell):
    t = plain(cell)
    return len(t) == 12 and all(c in ALPHABET.decode() for c in t)


def no_codes(year, exports, near):
    """What is said of each cell that is no code, in order, as the
    messages say it after the program's name: invalid, incomplete or not
    found, with the batch codes a slip from it."""
    ours = set(batch_of(year))
    out = []
    for name, cells in exports:
        for row, cell in enumerate(cells, 2):
            if is_code(cell):
                continue
            mean = did_you_mean(near(cell.encode(), {c.encode() for c in ours}))
            t = plain(cell)
            if len(t) != 11:
                out.append("%s:%d: invalid code '%s': expected 12 letters or digits%s" % (name, row, cell, mean))
            elif any(c.startswith(t) for c in ours):
                out.append("%s:%d: incomplete code '%s': 11 of 12 symbols%s" % (name, row, cell, mean))
            else:
                out.append("%s:%d: %s: not found%s" % (name, row, cell, mean))
    return out


def did_you_mean(codes):
    if not codes:
        return ""
    codes = [c.decode() for c in codes]
    return " (did you mean %s?)" % (codes[0] if len(codes) == 1 else ", ".join(codes[:-1]) + " or " + codes[-1])


def summary(year):
    """The summary's rows, its header first, over every export."""
    own = batch_of(year)
    rows = [["batch", "name", "seed", "second", "made", "found", "unredeemed", "repeats", "first_read",
             "last_read"]]
    # In the order given: the pattern's files by name.
    for b in sorted(year["batches"], key=lambda b: b["file"]):
        if not b["read"]:
            continue
        mine = [(f, r, c) for f, r, c in reads(year["exports"]) if c in own and own[c][0] is b]
        found = len({c for _, _, c in mine})
        at = ["%s:%d" % mine[i][:2] if mine else "" for i in (0, -1)]
        rows.append([b["file"], os.path.basename(b["file"]), str(b["seed"]), utc(b["second"]), b["made"],
                     str(found), str(500 - found), str(len(mine) - found)] + at)
    return rows


def sheet(year, month, formula_list, near):
    """The answer's cells of each row of the month's export, the months
    before it read as redemptions made before."""
    own = batch_of(year)
    ours = set(own)
    coded = {c.encode() for c in ours}
    first = {}
    for f, r, c in reads(year["exports"][:month - 1]):
        first.setdefault(c, "%s:%d" % (f, r))
    name, cells = year["exports"][month - 1]
    out = []
    for row, cell in enumerate(cells, 2):
        code = plain(cell)
        if not is_code(cell):
            status = "invalid" if len(code) != 11 else "incomplete" if any(c.startswith(code) for c in ours) \
                else "not found"
            slips = " ".join(x.decode() for x in near(cell.encode(), coded))
            out.append([cell, status, "", "", "", "", "", "", "", slips, ""])
            continue
        before = first.get(code, "")
        first.setdefault(code, "%s:%d" % (name, row))
        answer = ["", "", "", "", "", "", "", before, "", ""]
        if code in own:
            b, e = own[code]
            answer[:7] = ["found", str(b["seed"]), str(e), utc(b["second"]), "1", b["file"], b["made"]]
        else:
            lists = [(b["seed"], e) for b in year["batches"] for e, c in enumerate(b["codes"], 1) if c == code]
            if lists:
                places = holding(*lists[0])
                assert all(formula_list(s)[e - 1].decode() == code for s, e in places)
                s, e = places[0]
                answer[:5] = ["other list", str(s), str(e), utc(seed_second(s, END)), "1"]
                answer[9] = " ".join("%d:%d" % p for p in places[1:])
            else:
                answer[0] = "not found"
                answer[8] = " ".join(x.decode() for x in near(cell.encode(), coded))
        out.append([cell] + answer)
    return out
