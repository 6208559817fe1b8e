#include "sheet.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "csv.h"
#include "shape.h"

namespace {

bool same_letters(const char *a, const char *b, std::size_t n)
{
	for (std::size_t i = 0; i < n; i++) {
		auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
		if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
			return false;
	}
	return true;
}

std::string trimmed(const std::string &cell)
{
	const char *c = cell.data();
	std::size_t n = cell.size();
	shape_trim(&c, &n);
	return std::string(c, n);
}

}

long sheet_column_number(const char *column)
{
	std::size_t n = std::strlen(column);
	shape_trim(&column, &n);
	if (n == 0 || n > 9 || std::strspn(column, "0123456789") < n)
		return -1;
	return std::strtol(std::string(column, n).c_str(), nullptr, 10);
}

long sheet_find_column(const char *column, const char **text, const char *end, char separator,
	std::vector<std::string> *cells)
{
	long number = sheet_column_number(column);
	if (number > 0)
		return number - 1;
	std::size_t want_n = std::strlen(column);
	shape_trim(&column, &want_n);
	std::vector<std::string> own;
	std::vector<std::string> &header = cells != nullptr ? *cells : own;
	csv_text t{end, separator, nullptr};
	bool unclosed;
	*text = csv_record(&t, *text, &header, &unclosed);
	std::vector<std::string> alike;
	long found = -1;
	for (int exact = 1; exact >= 0 && found == -1; exact--) {
		for (std::size_t i = 0; i < header.size(); i++) {
			std::string c = trimmed(header[i]);
			if (c.size() != want_n || !(exact ? c.compare(0, want_n, column, want_n) == 0 :
				same_letters(c.data(), column, want_n)))
				continue;
			if (exact)
				return static_cast<long>(i);
			found = found == -1 ? static_cast<long>(i) : -2;
			alike.push_back(header[i]);
		}
	}
	// Where several match but for case, they alone are named.
	if (found == -2)
		header = std::move(alike);
	return found;
}

std::vector<std::string> sheet_cells(const char *begin, const char *end, char separator)
{
	std::vector<std::string> cells;
	csv_text t{end, separator, nullptr};
	bool unclosed;
	csv_record(&t, begin, &cells, &unclosed);
	for (std::string &cell : cells)
		cell = trimmed(cell);
	return cells;
}

std::vector<std::string> sheet_header(std::string data, char separator)
{
	encoding_decode(&data, encoding_of(data));
	const char *begin = data.data(), *end = data.data() + data.size();
	return sheet_cells(begin, end, separator != 0 ? separator : csv_separator(begin, end));
}

std::string sheet_listed(const std::vector<std::string> &cells)
{
	std::string out;
	for (const std::string &cell : cells) {
		std::string c = trimmed(cell);
		out += (out.empty() ? "" : ", ") + shape_echo(c.data(), c.size());
	}
	return out;
}
