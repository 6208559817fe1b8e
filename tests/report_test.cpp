#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code.h"
#include "diag.h"
#include "find.h"
#include "finder.h"
#include "report.h"
#include "window.h"

// The messages' program, as randlist-find names itself.
const char diag_program[] = "randlist-find";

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
	read_result r{};
	r.rows = {
		{CODE_NONE, 4294967297u, "AB/12", 0, 5, READ_INVALID},
		{key, 4294967298u, "2FYPZPDTACLK", 0, 12, READ_CODE},
	};
	r.runs = {{0, 2, 0, nullptr, 0, false, 0, 0, {{nullptr, 4294967297u, 0, 0}}}};
	r.row_count = 2;
	r.at = {{0, 0, 4294967298u}};
	std::vector<std::uint64_t> read = {key};
	std::vector<std::uint32_t> of_read;
	find_keys keys = find_unique(&read, 1, &of_read);
	std::vector<find_place> places;
	find_all(find_solve, keys.keys, 1, &places);
	window_seconds when = window_keep_places(&places, {false, 0, 0, false, false}, 1);
	written.clear();
	std::vector<read_source> sources = {{"big.txt", true, false}};
	std::vector<slip> slips;
	batch_set batches;
	report_counts n = report_rows({&r, &sources, &keys, &of_read, &slips, &batches, nullptr, nullptr, ',', false}, places, when, false, true, 1, keep);
	EXPECT_EQ(written, "source,row,text,code,status,seed,entry,second,first_row,suggest\r\n"
			   "big.txt,4294967297,AB/12,,invalid,,,,,\r\n"
			   "big.txt,4294967298,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n");
	EXPECT_EQ(n.rows, 2u);
	EXPECT_EQ(n.found, 1u);
	EXPECT_EQ(n.invalid, 1u);
}

TEST(Report, SlipsJoinedInWords)
{
	// Codes not found with none, one, two and three codes a slip away,
	// by the order they were read in.
	std::vector<std::uint64_t> read;
	for (const char *c : {"ZZZZZZZZZZZ0", "ZZZZZZZZZZZ1", "ZZZZZZZZZZZ2", "ZZZZZZZZZZZ3"})
		read.push_back(code_key(c));
	find_keys keys = find_unique(&read, 1);
	std::atomic<bool> found[4] = {};
	auto key = [](const char *c) { return code_key(c); };
	std::vector<slip> slips = {{1, key("AAAAAAAAAAAA")}, {2, key("AAAAAAAAAAAA")}, {2, key("BBBBBBBBBBBB")},
		{3, key("AAAAAAAAAAAA")}, {3, key("BBBBBBBBBBBB")}, {3, key("CCCCCCCCCCCC")}};
	written.clear();
	EXPECT_TRUE(report_missing(keys, 4, found, slips, 1, keep));
	EXPECT_EQ(written, "randlist-find: ZZZZZZZZZZZ0: not found\n"
			   "randlist-find: ZZZZZZZZZZZ1: not found (did you mean AAAAAAAAAAAA?)\n"
			   "randlist-find: ZZZZZZZZZZZ2: not found (did you mean AAAAAAAAAAAA or BBBBBBBBBBBB?)\n"
			   "randlist-find: ZZZZZZZZZZZ3: not found (did you mean AAAAAAAAAAAA, BBBBBBBBBBBB or CCCCCCCCCCCC?)\n");
}

namespace {

std::string said;

void keep_said(const char *data, std::size_t size)
{
	said.append(data, size);
}

}

// The finder as a library caller gets it: the answer and the messages
// through its sinks alone, the outcome as a value, in every format.
TEST(Finder, AnswersThroughTheSinksAlone)
{
	struct {
		const char *format, *out, *err;
		bool missing;
	} cases[] = {
		{"text", "2FYPZPDTACLK 0 1 1970-01-01T00:00:00Z\n",
		 "randlist-find: invalid code 'AB/12': expected 12 letters or digits\n"
		 "randlist-find: ZZZZZZZZZZZ0: not found\n", true},
		{"CSV", "source,row,text,code,status,seed,entry,second,first_row,suggest\r\n"
		 ",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
		 ",2,AB/12,,invalid,,,,,\r\n,3,ZZZZZZZZZZZ0,ZZZZZZZZZZZ0,not found,,,,,\r\n", "", true},
		{"summary", "batch,name,seed,second,made,found,unredeemed,repeats,first_read,last_read\r\n"
		 ",,0,1970-01-01T00:00:00Z,window,1,499,0,argument 1,argument 1\r\n",
		 "randlist-find: invalid code 'AB/12': expected 12 letters or digits\n"
		 "randlist-find: ZZZZZZZZZZZ0: not found\n", true},
	};
	for (const auto &c : cases) {
		written.clear();
		said.clear();
		finder_request r{{{"2FYPZPDTACLK", false, false}, {"AB/12", false, false}, {"ZZZZZZZZZZZ0", false, false}}, 0, nullptr, nullptr, 0,
			nullptr, {false, 0, 0, false, false}, 2, finder_format_named(c.format), nullptr, false, keep, keep_said};
		finder_outcome o = finder_run(r);
		EXPECT_EQ(written, c.out) << c.format;
		EXPECT_EQ(said, c.err) << c.format;
		EXPECT_TRUE(!o.trouble && o.written) << c.format; // an invalid code is data, not trouble
		EXPECT_EQ(o.missing, c.missing) << c.format;
	}
	EXPECT_EQ(finder_format_named("xml"), nullptr);
}
