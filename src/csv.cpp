#include "csv.h"

#include <cstring>
#include <utility>

namespace {

// Reads a record's cells, calling take(index, text) for each cell whose
// index take_all or column names; returns where the next record starts.
template <typename Take>
const char *read_record(const char *p, const char *end, char separator, bool take_all, std::size_t column,
	Take take)
{
	std::string cell;
	std::size_t index = 0;
	bool keep = take_all || column == 0, quoted = false, bare_cr = false;
	for (; p < end; p++) {
		char c = *p;
		if (quoted) {
			if (c != '"') {
				if (keep)
					cell += c;
			} else if (p + 1 < end && p[1] == '"') {
				if (keep)
					cell += '"';
				p++;
			} else {
				quoted = false;
			}
			bare_cr = false;
			continue;
		}
		if (c == '\n')
			break;
		if (c == '"') {
			quoted = true;
		} else if (c == separator) {
			if (keep)
				take(index, &cell);
			cell.clear();
			index++;
			keep = take_all || index == column;
		} else if (keep) {
			cell += c;
		}
		bare_cr = c == '\r';
	}
	if (keep) {
		if (bare_cr)
			cell.pop_back();
		take(index, &cell);
	}
	return p < end ? p + 1 : end;
}
}

char csv_separator(const char *begin, const char *end)
{
	int count[sizeof CSV_SEPARATORS - 1] = {};
	bool quoted = false;
	for (const char *p = begin; p < end && (quoted || *p != '\n'); p++) {
		if (*p == '"')
			quoted = !quoted;
		else if (!quoted)
			for (std::size_t i = 0; i < sizeof count / sizeof *count; i++)
				count[i] += *p == CSV_SEPARATORS[i];
	}
	std::size_t best = 0;
	for (std::size_t i = 1; i < sizeof count / sizeof *count; i++)
		if (count[i] > count[best])
			best = i;
	return CSV_SEPARATORS[best];
}

const char *csv_record(const char *p, const char *end, char separator, std::vector<std::string> *cells)
{
	cells->clear();
	return read_record(p, end, separator, true, 0,
		[&](std::size_t, std::string *cell) { cells->push_back(std::move(*cell)); });
}

const char *csv_cell(const char *p, const char *end, char separator, std::size_t column, std::string *cell,
	bool *has)
{
	*has = false;
	return read_record(p, end, separator, false, column, [&](std::size_t, std::string *c) {
		*cell = std::move(*c);
		*has = true;
	});
}

const char *csv_next_record(const char *at, const char *end, bool quoted)
{
	for (; at < end; at++) {
		if (*at == '"')
			quoted = !quoted;
		else if (*at == '\n' && !quoted)
			return at + 1;
	}
	return end;
}

void csv_put(std::string *out, const char *text, std::size_t n)
{
	bool quote = false;
	for (std::size_t i = 0; i < n && !quote; i++)
		quote = text[i] != '\0' && std::strchr(",;\t\"\r\n", text[i]) != nullptr;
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
