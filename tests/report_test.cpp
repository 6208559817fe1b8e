#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code.h"
#include "find.h"
#include "report.h"
#include "window.h"

namespace {

std::string written;

void keep(const char *data, std::size_t size)
{
	written.append(data, size);
}

}

TEST(Report, RowsPastFourBillion)
{
	// A file of 2^32 empty lines, then a line that is no code and one
	// that is seed 0's first: their rows as text mode's messages give
	// them, not cut to 32 bits.
	std::uint64_t key = code_key("2FYPZPDTACLK");
	std::vector<read_row> rows = {
		{0, 4294967297u, READ_INVALID, CODE_NONE, "AB-12"},
		{0, 4294967298u, READ_CODE, key, "2FYPZPDTACLK"},
	};
	std::vector<std::uint64_t> read = {key};
	std::vector<std::uint32_t> of_read;
	find_keys keys = find_unique(&read, 1, &of_read);
	std::vector<find_place> places;
	find_all(find_solve, keys.keys, 1, &places);
	window_seconds when = window_keep_places(&places, {false, 0, 0, false, false}, 1);
	written.clear();
	report_counts n = report_rows(rows, {{"big.txt", true}}, keys, of_read, places, when, 1, keep);
	EXPECT_EQ(written, "source,row,text,code,status,seed,entry,second\r\n"
			   "big.txt,4294967297,AB-12,,invalid,,,\r\n"
			   "big.txt,4294967298,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z\r\n");
	EXPECT_EQ(n.rows, 2u);
	EXPECT_EQ(n.found, 1u);
	EXPECT_EQ(n.invalid, 1u);
}
