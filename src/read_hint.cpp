// The line after a file's first invalid code that says what the slip
// seems to be, where it is plain.
#include "read.h"

#include <algorithm>

namespace {

bool has_letter(const std::string &s)
{
	return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// A spreadsheet read without a column: the column a name tells, where one does.
std::string without_column(const std::vector<std::string> &cells)
{
	for (const std::string &cell : cells) {
		std::string lower = cell;
		std::transform(lower.begin(), lower.end(), lower.begin(),
			[](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
		if (lower.find("code") != std::string::npos)
			return "looks like a spreadsheet: give its column with -c '" + cell + "'";
	}
	return "looks like a spreadsheet: give its column with -c NAME";
}

}

void read_hint(const read_source &source, std::uint32_t index, const std::vector<std::string> &cells,
	const char *column, std::size_t first, std::size_t first_at, read_result *r)
{
	auto invalid = std::find_if(r->problems.begin() + static_cast<std::ptrdiff_t>(first), r->problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE; });
	if (invalid == r->problems.end())
		return;
	std::string why;
	int spreadsheet = 0;
	if (column == nullptr && cells.size() > 1) {
		why = without_column(cells);
		spreadsheet = 1;
	} else if (column != nullptr && invalid->row == 1 && sheet_column_number(column) > 0) {
		// A header above a row whose cell is a code.
		bool below = std::any_of(r->at.begin() + static_cast<std::ptrdiff_t>(first_at), r->at.end(),
			[&](const read_at &a) { return a.source == index && a.row == 2; });
		auto i = static_cast<std::size_t>(sheet_column_number(column) - 1);
		// A name has a letter: a list's count is no header.
		if (!below || i >= cells.size() || !has_letter(cells[i]))
			return;
		why = "row 1 looks like a header: give the column by its name, -c '" + cells[i] + "'";
	} else {
		return;
	}
	r->problems.insert(invalid + 1, {PROBLEM_HINT, source, 0, spreadsheet, std::string(source.arg) + ": " + why});
}
