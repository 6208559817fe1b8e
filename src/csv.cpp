#include "csv.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Whether the quote at q, in a quoted cell and not one of two, closes it.
bool closes(const csv_text &t, const char *q)
{
	const char *n = q + 1;
	return n == t.end || *n == t.separator || *n == '\n' || (*n == '\r' && (n + 1 == t.end || n[1] == '\n'));
}

// The quote that closes the quoted cell whose text starts at p, or
// t->end where none does. Runs of quotes are taken whole, a pair at a
// time; only one that is not part of a pair may close the cell.
const char *closing_quote(csv_text *t, const char *p)
{
	const char *q = p;
	while (q < t->end) {
		// Past where none closes, but for the run that goes on from the
		// opening quote, which that scan did not see whole.
		if (q != p && t->never_closes != nullptr && q >= t->never_closes)
			return t->end;
		auto at = static_cast<const char *>(std::memchr(q, '"', static_cast<std::size_t>(t->end - q)));
		if (at == nullptr)
			break;
		const char *run = at;
		while (run < t->end && *run == '"')
			run++;
		if ((run - at) % 2 == 1 && closes(*t, run - 1))
			return run - 1;
		q = run;
	}
	// Every run of quotes after the first of this cell closes nothing.
	const char *first = p;
	while (first < t->end && *first == '"')
		first++;
	if (t->never_closes == nullptr || first < t->never_closes)
		t->never_closes = first;
	return t->end;
}

// The text of a quoted cell from begin to its closing quote: a run of
// quotes in it is a quote for each pair, and one for a quote left over.
void unquote(const char *begin, const char *end, std::string *cell)
{
	cell->clear();
	for (const char *c = begin; c < end;) {
		if (*c != '"') {
			*cell += *c++;
			continue;
		}
		const char *run = c;
		while (run < end && *run == '"')
			run++;
		cell->append(static_cast<std::size_t>(run - c + 1) / 2, '"');
		c = run;
	}
}

// Reads a record's cells, calling take(index, cell) for each cell whose
// index take_all or column names, and counting them in *cells where it is
// given; returns where the next record starts.
template <typename Take>
const char *read_record(csv_text *t, const char *p, bool take_all, std::size_t column, Take take, bool *unclosed,
	std::size_t *cells = nullptr)
{
	const char *end = t->end;
	std::string cell;
	std::size_t index = 0;
	*unclosed = false;
	for (;;) {
		bool keep = take_all || index == column, quoted = p < end && *p == '"';
		if (quoted) {
			const char *close = closing_quote(t, p + 1);
			if (close == end) {
				// It ends with the line it opened on, which ends the record.
				*unclosed = true;
				auto nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
				const char *line_end = nl != nullptr ? nl : end;
				if (keep) {
					cell.assign(p + 1, line_end);
					if (!cell.empty() && cell.back() == '\r')
						cell.pop_back();
					take(index, &cell);
				}
				if (cells != nullptr)
					*cells = index + 1;
				return nl != nullptr ? nl + 1 : end;
			}
			if (keep)
				unquote(p + 1, close, &cell);
			p = close + 1;
		} else {
			const char *q = p;
			while (q < end && *q != t->separator && *q != '\n')
				q++;
			if (keep)
				cell.assign(p, q);
			p = q;
		}
		if (p < end && *p == t->separator) {
			if (keep)
				take(index, &cell);
			index++;
			p++;
			continue;
		}
		if (keep) {
			if (!quoted && !cell.empty() && cell.back() == '\r')
				cell.pop_back();
			take(index, &cell);
		}
		if (cells != nullptr)
			*cells = index + 1;
		// After a closing quote, a CR LF or a CR at the end.
		if (p < end && *p == '\r')
			p++;
		return p < end ? p + 1 : end;
	}
}

// The length of the UTF-8 character at s, of n bytes; where none is
// whole there, false, with *length that of its broken start (its lead
// and the continuations that fit it, at least one byte).
bool utf8_at(const unsigned char *s, std::size_t n, std::size_t *length)
{
	unsigned char c = s[0];
	*length = 1;
	if (c > 0 && c < 0x80)
		return true;
	std::size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
	// The second byte's range: no overlong form, surrogate or code past U+10FFFF.
	unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
	unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
	for (std::size_t i = 1; i <= more; i++, ++*length) {
		bool fits = i < n && (i == 1 ? s[i] >= low && s[i] <= high : (s[i] & 0xC0) == 0x80);
		if (!fits)
			return false;
	}
	return more > 0;
}

// One look at each byte: whether the text is plain ASCII with no NUL,
// and whether a cell of it needs quotes: a quote, a line end or one of
// separators (three at the most) in it.
void scan(const char *s, std::size_t n, const char *separators, bool *plain, bool *quote)
{
	char sep[3] = {'"', '"', '"'};
	for (int k = 0; k < 3 && separators[k] != '\0'; k++)
		sep[k] = separators[k];
	*plain = true;
	*quote = false;
	for (std::size_t i = 0; i < n; i++) {
		char c = s[i];
		*plain &= static_cast<unsigned char>(c - 1) < 0x7F;
		*quote |= c == '"' || c == '\r' || c == '\n' || c == sep[0] || c == sep[1] || c == sep[2];
	}
}

}

void csv_utf8(std::string *out, const char *text, std::size_t n)
{
	auto s = reinterpret_cast<const unsigned char *>(text);
	for (std::size_t i = 0, k; i < n; i += k) {
		if (utf8_at(s + i, n - i, &k))
			out->append(text + i, k);
		else
			*out += "\xEF\xBF\xBD";
	}
}

char csv_separator(const char *begin, const char *end)
{
	std::size_t best = 0, most = 0;
	for (std::size_t i = 0; i + 1 < sizeof CSV_SEPARATORS; i++) {
		csv_text t{end, CSV_SEPARATORS[i], nullptr};
		std::size_t cells = 0;
		csv_count(&t, begin, &cells);
		if (cells > most) {
			best = i;
			most = cells;
		}
	}
	return CSV_SEPARATORS[best];
}

const char *csv_record(csv_text *t, const char *p, std::vector<std::string> *cells, bool *unclosed)
{
	cells->clear();
	return read_record(t, p, true, 0, [&](std::size_t, std::string *cell) { cells->push_back(std::move(*cell)); },
		unclosed);
}

const char *csv_cell(csv_text *t, const char *p, std::size_t column, std::string *cell, bool *has, bool *unclosed,
	std::size_t *cells)
{
	*has = false;
	return read_record(t, p, false, column, [&](std::size_t, std::string *c) {
		*cell = std::move(*c);
		*has = true;
	}, unclosed, cells);
}

const char *csv_count(csv_text *t, const char *p, std::size_t *cells)
{
	bool unclosed;
	return read_record(t, p, false, SIZE_MAX, [](std::size_t, std::string *) {}, &unclosed, cells);
}

const char *csv_next(csv_text *t, const char *p)
{
	bool unclosed;
	return read_record(t, p, false, SIZE_MAX, [](std::size_t, std::string *) {}, &unclosed);
}

void csv_put(std::string *out, const char *text, std::size_t n, const char *separators)
{
	std::string clean;
	bool plain, quote;
	scan(text, n, separators, &plain, &quote);
	if (!plain) {
		csv_utf8(&clean, text, n);
		text = clean.data();
		n = clean.size();
		scan(text, n, separators, &plain, &quote);
	}
	if (!quote) {
		out->append(text, n);
		return;
	}
	*out += '"';
	for (std::size_t i = 0; i < n; i++) {
		if (text[i] == '"')
			*out += '"';
		*out += text[i];
	}
	*out += '"';
}
