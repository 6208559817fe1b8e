"""The Python module as installed (library_test.py runs pytest on it):
its answers against the generator's formula, its errors as exceptions."""
import collections.abc
import gc
import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
import randlist  # noqa: E402


def test_the_list_of_a_second_is_the_formulas():
    for second, seed in ((0, 0), (1, 1), (65536 + 0xA5A5, 0xA5A5), (-2, 0xFFFE)):
        assert randlist.list_of(second) == "500\n" + "".join(c.decode() + "\n" for c in e2e.formula_list(seed))


def test_answers_as_the_formulas_lists_have_them():
    shared = e2e.formula_list(23912)[1]
    codes = [e2e.formula_list(0)[0], shared, e2e.formula_list(12345)[250], b"ZZZZZZZZZZZ0"]
    finder = randlist.Finder(before=0)
    got = [(a.code, a.status, a.places) for a in finder.find([c.decode() for c in codes])]
    want = []
    for c in codes:
        places = [(s, e) for s in (0, 12345, 23912, 25844) for e, x in enumerate(e2e.formula_list(s), 1) if x == c]
        want.append((c.decode(), "found" if places else "not found", places))
    assert got == want
    a = finder.check(shared.decode())
    assert (a.seed, a.entry, a.second, a.seconds) == (23912, 2, e2e.seed_second(23912, 0), 1)


def test_batches_of_every_kind_and_their_slips(tmp_path):
    code = e2e.formula_list(0)[0].decode()
    listing = randlist.list_of(0).encode()
    path = tmp_path / "gutscheine-1.txt"
    path.write_bytes(randlist.list_of(7).encode())
    os.utime(path, (7, 7))
    finder = randlist.Finder(batches=[("given.txt", listing, 0), str(path)], before=100)
    a, b, c, d = finder.find([code[:4] + "-" + code[4:8] + "-" + code[8:], e2e.formula_list(7)[3].decode(),
                              code[:11], code + "."])
    assert (a.status, a.batch, a.made, a.second, a.places) == ("found", "given.txt", "given", 0, [(0, 1)])
    assert (b.status, b.batch, b.made, b.entry, b.second) == ("found", str(path), "file", 4, 7)
    assert (c.status, c.suggest, d.status, d.suggest) == ("incomplete", [code], "invalid", [code])
    other = finder.check(e2e.formula_list(12345)[0].decode())
    assert (other.status, other.batch, other.made) == ("other list", None, None)


def test_every_code_given_has_its_answer_in_order():
    # A blank and a list's count and "# made" lines are what a caller gave, as any other text.
    code = e2e.formula_list(0)[0].decode()
    texts = ["", "   ", "500", "# made 1970-01-01T00:00:00Z", code, "AB/12"]
    answers = randlist.Finder(before=0).find(texts)
    assert [(a.code, a.status) for a in answers] == [
        ("", "empty"), ("   ", "empty"), ("500", "incomplete"), (texts[3], "invalid"), (code, "found"),
        ("AB/12", "invalid")]
    assert randlist.Finder(before=0).check("").status == "empty"


def test_answers_are_a_sequence_that_outlives_its_finder():
    codes = [e2e.formula_list(seed)[0].decode() for seed in (0, 1, 2)]
    finder = randlist.Finder(batches=[("b0.txt", randlist.list_of(0).encode(), 0)], before=2)
    answers = finder.find(codes)
    del finder
    gc.collect()
    assert isinstance(answers, collections.abc.Sequence) and len(answers) == 3
    assert [(a.code, a.seed, a.batch) for a in answers] == [(codes[0], 0, "b0.txt"), (codes[1], 1, None),
                                                           (codes[2], 2, None)]
    assert (answers[-1].code, [a.code for a in answers[::2]]) == (codes[2], [codes[0], codes[2]])
    with pytest.raises(IndexError):
        answers[3]


def test_many_codes_on_threads_are_answered_each_in_its_place():
    # Enough codes for the reading and the answers to be shared among threads,
    # with texts that are no code among them, so that a share out of place shows.
    codes, want = [], []
    for seed in range(40):
        for entry, code in enumerate(e2e.formula_list(seed), 1):
            codes.append(code.decode().lower() if entry % 7 == 0 else code.decode())
            want.append(("found", seed, entry))
            if entry % 100 == 0:
                codes += ["", "AB/12", code.decode()[:5]]
                want += [("empty", None, None), ("invalid", None, None), ("incomplete", None, None)]
    answers = randlist.Finder(after=0, before=39, threads=4).find(codes)
    assert [(a.status, a.seed, a.entry) for a in answers] == want
    assert [a.code for a in answers[::1001]] == [c.upper() if len(c) == 12 else c for c in codes[::1001]]


@pytest.mark.parametrize("codes", ["ABCDEFGHIJKL", [42], [b"ABCDEFGHIJKL"]])
def test_codes_that_are_no_sequence_of_str_are_a_type_error(codes):
    with pytest.raises(TypeError):
        randlist.Finder().find(codes)


@pytest.mark.parametrize("make", [
    lambda: randlist.Finder(threads=0),
    lambda: randlist.Finder(after=10, before=5),
    lambda: randlist.Finder(batches=[("x.txt", b"no list")]),
    lambda: randlist.Finder(batches=["/nonexistent/batch.txt"]),
    lambda: randlist.list_of(10 ** 13),
])
def test_bad_arguments_are_value_errors(make):
    with pytest.raises(ValueError):
        make()


def test_a_batch_of_another_type_is_a_type_error():
    with pytest.raises(TypeError):
        randlist.Finder(batches=[42])


def test_readmes_example_as_it_stands(capsys):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    example = next(b.split("```", 1)[0] for b in readme.split("```python\n")[1:] if "import randlist" in b)
    exec(compile(example, "README.md", "exec"), {})
    code = e2e.formula_list(0)[0].decode()
    slip = code[:10] + "I" + code[11:]
    assert capsys.readouterr().out == (f"{code[:4]}-{code[4:8]}-{code[8:]} found gutscheine-1.txt 1 []\n"
                                       f"{slip} not found None None ['{code}']\nAB/12 invalid None None []\n")
