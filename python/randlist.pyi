"""The lists that randlist writes, and where a code of them comes from."""
from typing import List, Optional, Sequence, Tuple, Union, overload

def list_of(second: int, local_clock: bool = False) -> str:
    """The list that the clock second (Unix seconds) makes, as randlist
    writes it; read as a local clock's where local_clock is set."""

class Answer:
    """What a code is: its status, and where found its place and second."""
    code: str
    status: str
    seed: Optional[int]
    entry: Optional[int]
    second: Optional[int]
    seconds: Optional[int]
    batch: Optional[str]
    made: Optional[str]
    suggest: List[str]
    places: List[Tuple[int, int]]

class Answers(Sequence[Answer]):
    """A search's answers, a sequence of Answer in the codes' order, each
    made when it is read."""
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, i: int) -> Answer: ...
    @overload
    def __getitem__(self, i: slice) -> List[Answer]: ...

Batch = Union[str, Tuple[str, bytes], Tuple[str, bytes, int]]

class Finder:
    """A finder of the shop's batches and a window of seconds, used from
    one thread at a time."""
    def __init__(self, batches: Sequence[Batch] = ..., after: Optional[int] = None, before: Optional[int] = None,
                 local_clock: bool = False, local_times: bool = False, threads: int = 1) -> None: ...
    def find(self, codes: Sequence[str]) -> Answers:
        """Answers: an Answer for each of the codes, in order."""
    def check(self, code: str) -> Answer:
        """The Answer for one code."""
