"""textgen -- deterministic prose for the benchmark documents.

Words come from a fixed table built from syllables, picked by a 32-bit
linear congruential generator of our own, so that the same seed gives the
same bytes on every machine and every Python version.
"""

SYLLABLES = (
    "ta", "vi", "lo", "ren", "mar", "sel", "to", "qui", "den", "as",
    "pri", "no", "ver", "lu", "ca", "mon", "tes", "ri", "bal", "or",
    "fen", "di", "sta", "per", "ul", "ga", "tor", "mi", "ne", "col",
)


def _word_table():
    """4096 words of one to three syllables, short words more often."""
    table = []
    for i in range(4096):
        n = 1 + (i % 7 > 2) + (i % 7 > 5)
        k = i * 2654435761
        table.append("".join(SYLLABLES[(k >> (5 * j + 3)) % len(SYLLABLES)] for j in range(n)))
    return table


WORDS = _word_table()


class Lcg:
    """Numerical Recipes' 32-bit LCG."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state

    def below(self, n):
        """A number from 0 to n - 1, from the upper bits."""
        return (self.next() >> 16) * n >> 16


class Prose:
    """Sentences of made-up words, handed out as ragged source lines."""

    def __init__(self, seed):
        self.rng = Lcg(seed)
        self.left = 0  # words left in the current sentence

    def line(self, width, decorate=None):
        """One source line of at least width characters; a sentence ends
        where its word count runs out.  decorate(x, word), when given, may
        change a word; x is the random number that chose it."""
        state = self.rng.state
        left = self.left
        parts = []
        n = 0
        while n < width:
            state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
            w = WORDS[state >> 20]
            if left == 0:
                left = 6 + ((state >> 4) & 15)
                w = w.capitalize()
            left -= 1
            if left == 0:
                w += "."
            elif (state >> 8) & 15 == 0:
                w += ","
            if decorate is not None:
                w = decorate(state, w)
            parts.append(w)
            n += len(w) + 1
        self.rng.state = state
        self.left = left
        return " ".join(parts)
