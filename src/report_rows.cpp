// The rows for spreadsheets: a row for each row read, in order, and one
// for each place and second of a code in several lists.
#include "report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "buckets.h"
#include "csv.h"
#include "lines.h"
#include "pool.h"

namespace {

// Each key's places, in order: those of key k are places[by_key[j]] for
// j from start[k] to start[k + 1] - 1.
struct key_places {
	std::vector<std::size_t> start, by_key;
};

key_places places_by_key(const std::vector<find_place> &places, std::size_t keys)
{
	key_places k{std::vector<std::size_t>(keys + 1), std::vector<std::size_t>(places.size())};
	buckets_sort(places.size(), keys, k.start.data(), [](std::size_t i) { return i; },
		[&](std::size_t i) { return places[i].key_index; },
		[&](std::size_t i, std::size_t at) { k.by_key[at] = i; });
	return k;
}

// The codes read before each chunk's rows, so that a chunk knows its
// rows' keys by of_read.
std::vector<std::size_t> codes_before_chunks(const std::vector<read_row> &rows, int threads)
{
	std::size_t chunks = (rows.size() + LINES_CHUNK - 1) / LINES_CHUNK;
	std::vector<std::size_t> before(chunks + 1);
	pool_run(threads, static_cast<int>(chunks), [&](int c) {
		auto k = static_cast<std::size_t>(c);
		before[k + 1] = static_cast<std::size_t>(std::count_if(rows.begin() + k * LINES_CHUNK,
			rows.begin() + std::min(rows.size(), (k + 1) * LINES_CHUNK),
			[](const read_row &r) { return r.status == READ_CODE; }));
	});
	for (std::size_t k = 0; k < chunks; k++)
		before[k + 1] += before[k];
	return before;
}

const char *status_text(read_status status)
{
	switch (status) {
	case READ_CODE:
		return "found";
	case READ_INVALID:
		return "invalid";
	case READ_EMPTY:
		return "empty";
	}
	return "";
}

// What the rows of a report are made from, beside the rows.
struct rows_of {
	const std::vector<read_source> *sources;
	const std::vector<find_place> *places;
	const key_places *by_key;
	const window_seconds *when;
};

// The cells before a row's status: its source, row, text and code.
void put_front(std::string *text, const read_row &r, const read_source &s)
{
	if (s.file)
		csv_put(text, s.arg, std::strlen(s.arg));
	*text += ',';
	lines_put_number(text, r.row);
	*text += ',';
	csv_put(text, r.text.data(), r.text.size());
	*text += ',';
	if (r.status == READ_CODE)
		lines_put_code(text, r.key);
	*text += ',';
}

// The row of r: a line for each place and second of its code, whose
// places are by_key's from first to last - 1, or one for its status.
void put_row(std::string *text, const read_row &r, const rows_of &c, std::size_t first, std::size_t last,
	report_counts *n)
{
	const read_source &s = (*c.sources)[r.source];
	if (r.status != READ_CODE || first == last) {
		put_front(text, r, s);
		*text += r.status != READ_CODE ? status_text(r.status) : "not found";
		*text += ",,,";
		*text += LINES_CSV_END;
		n->rows++;
		n->invalid += r.status == READ_INVALID;
		n->missing += r.status == READ_CODE;
		return;
	}
	for (std::size_t j = first; j < last; j++) {
		const find_place &p = (*c.places)[c.by_key->by_key[j]];
		lines_each_second(*c.when, p.seed, [&](std::uint32_t t) {
			put_front(text, r, s);
			*text += status_text(READ_CODE);
			*text += ',';
			lines_put_number(text, p.seed);
			*text += ',';
			lines_put_number(text, p.entry);
			*text += ',';
			lines_put_second(text, *c.when, t);
			*text += LINES_CSV_END;
			n->rows++;
			n->found++;
		});
	}
}

report_counts sum(const std::vector<report_counts> &counts)
{
	report_counts all{};
	for (const report_counts &n : counts) {
		all.found += n.found;
		all.missing += n.missing;
		all.invalid += n.invalid;
		all.rows += n.rows;
	}
	return all;
}

}

report_counts report_rows(const std::vector<read_row> &rows, const std::vector<read_source> &sources,
	const find_keys &keys, const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places,
	const window_seconds &when, int threads, report_sink sink)
{
	key_places by_key = places_by_key(places, keys.keys.size());
	std::vector<std::size_t> codes_before = codes_before_chunks(rows, threads);
	rows_of c{&sources, &places, &by_key, &when};
	std::vector<report_counts> count(codes_before.size() - 1);
	lines_emit emit = lines_to(sink);
	emit(std::string("source,row,text,code,status,seed,entry,second") + LINES_CSV_END);
	lines_in_chunks(rows.size(), threads, [&](std::size_t i, std::string *text) {
		const read_row &r = rows[i];
		std::size_t first = 0, last = 0;
		if (r.status == READ_CODE) {
			std::size_t k = of_read[codes_before[i / LINES_CHUNK]++];
			first = by_key.start[k];
			last = by_key.start[k + 1];
		}
		put_row(text, r, c, first, last, &count[i / LINES_CHUNK]);
	}, emit);
	return sum(count);
}

std::size_t report_places_count(const std::vector<find_place> &places, const window_seconds &when)
{
	std::size_t n = 0;
	for (const find_place &p : places) {
		std::uint32_t first, last;
		window_range(when, p.seed, &first, &last);
		n += last - first;
	}
	return n;
}

std::size_t report_rows_count(const std::vector<read_row> &rows, std::size_t keys,
	const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places, const window_seconds &when)
{
	// A code's rows are its places' seconds, or one that says it is in no
	// list; every other row read is one.
	std::vector<std::size_t> of_key(keys);
	for (const find_place &p : places) {
		std::uint32_t first, last;
		window_range(when, p.seed, &first, &last);
		of_key[p.key_index] += last - first;
	}
	std::size_t n = 1, code = 0;
	for (const read_row &r : rows)
		n += r.status == READ_CODE ? std::max<std::size_t>(1, of_key[of_read[code++]]) : 1;
	return n;
}
