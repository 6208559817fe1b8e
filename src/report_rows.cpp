// The rows for spreadsheets: a row for each row read, in order, and one
// for each place and second of a code in several lists.
#include "report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "buckets.h"
#include "csv.h"
#include "lines.h"
#include "pool.h"
#include "random.h"

report_key_places report_by_key(const std::vector<find_place> &places, std::size_t keys)
{
	report_key_places k{std::vector<std::size_t>(keys + 1), std::vector<std::size_t>(places.size())};
	buckets_sort(places.size(), keys, k.start.data(), [](std::size_t i) { return i; },
		[&](std::size_t i) { return places[i].key_index; },
		[&](std::size_t i, std::size_t at) { k.by_key[at] = i; });
	return k;
}

namespace {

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
	const report_input *in;
	const std::vector<find_place> *places;
	const report_key_places *by_key;
	const window_seconds *when;
	bool batches;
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

// The cells after a row's second: where its code was first read, if
// before, the codes a slip away from it, and its batch and how its
// second was found.
void put_back(std::string *text, const rows_of &c, std::size_t code, std::size_t k, const batch *own)
{
	*text += ',';
	const find_keys &keys = *c.in->keys;
	if (code != SIZE_MAX && keys.first[k] != code) {
		std::string where = report_where(*c.in->read, *c.in->sources, keys.first[k], WHERE_ROW);
		csv_put(text, where.data(), where.size());
	}
	*text += ',';
	if (code != SIZE_MAX)
		report_put_slips(text, *c.in->slips, k);
	if (c.batches) {
		*text += ',';
		if (own != nullptr) {
			csv_put(text, own->name.data(), own->name.size());
			*text += own->timed ? ",file" : ",";
		} else {
			*text += ',';
		}
	}
	*text += LINES_CSV_END;
}

// The row of r, the code-th code read (key k) where it is a code: a line
// for each place and second of its code, whose places are by_key's from
// first to last - 1, or one for its status.
void put_row(std::string *text, const read_row &r, const rows_of &c, std::size_t code, std::size_t k,
	report_counts *n)
{
	const read_source &s = (*c.in->sources)[r.source];
	std::size_t first = 0, last = 0;
	if (r.status == READ_CODE) {
		first = c.by_key->start[k];
		last = c.by_key->start[k + 1];
	}
	if (r.status != READ_CODE || first == last) {
		put_front(text, r, s);
		*text += r.status != READ_CODE ? status_text(r.status) : "not found";
		*text += ",,,";
		put_back(text, c, code, k, nullptr);
		n->rows++;
		n->invalid += r.status == READ_INVALID;
		n->missing += r.status == READ_CODE;
		return;
	}
	const batch_set &batches = *c.in->batches;
	// Without batches, every list is the shop's.
	bool ours = !c.batches || batch_at(batches, (*c.places)[c.by_key->by_key[first]].seed) != nullptr;
	for (std::size_t j = first; j < last; j++) {
		const find_place &p = (*c.places)[c.by_key->by_key[j]];
		const batch *own = batch_at(batches, p.seed);
		lines_each_second(*c.when, p.seed, [&](std::uint32_t t) {
			put_front(text, r, s);
			*text += ours ? "found" : "other list";
			*text += ',';
			lines_put_number(text, p.seed);
			*text += ',';
			lines_put_number(text, p.entry);
			*text += ',';
			lines_put_second(text, *c.when, t);
			put_back(text, c, code, k, own);
			n->rows++;
			n->found += ours;
			n->other += !ours;
		});
	}
}

report_counts sum(const std::vector<report_counts> &counts)
{
	report_counts all{};
	for (const report_counts &n : counts) {
		all.found += n.found;
		all.other += n.other;
		all.missing += n.missing;
		all.invalid += n.invalid;
		all.rows += n.rows;
	}
	return all;
}

}

report_counts report_rows(const report_input &in, const std::vector<find_place> &places, const window_seconds &when,
	int threads, report_sink sink)
{
	const std::vector<read_row> &rows = in.read->rows;
	report_key_places by_key = report_by_key(places, in.keys->keys.size());
	std::vector<std::size_t> codes_before = codes_before_chunks(rows, threads);
	rows_of c{&in, &places, &by_key, &when, !in.batches->batches.empty()};
	std::vector<report_counts> count(codes_before.size() - 1);
	lines_emit emit = lines_to(sink);
	emit(std::string("source,row,text,code,status,seed,entry,second,first_row,suggest") +
		(c.batches ? ",batch,made" : "") + LINES_CSV_END);
	lines_in_chunks(rows.size(), threads, [&](std::size_t i, std::string *text) {
		const read_row &r = rows[i];
		std::size_t code = SIZE_MAX, k = 0;
		if (r.status == READ_CODE) {
			code = codes_before[i / LINES_CHUNK]++;
			k = (*in.of_read)[code];
		}
		put_row(text, r, c, code, k, &count[i / LINES_CHUNK]);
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

std::size_t report_rows_count(const report_input &in, const std::vector<find_place> &places,
	const window_seconds &when)
{
	const std::vector<read_row> &rows = in.read->rows;
	const std::vector<std::uint32_t> &of_read = *in.of_read;
	std::size_t keys = in.keys->keys.size();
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

namespace {

// A batch's or list's codes among those read.
struct unit {
	std::size_t found, repeats, first, last;
};

// The latest second of seed in w, or the batch's own, as text; empty
// where there is none.
std::string latest(std::uint16_t seed, const batch *own, const timestamp_window &w)
{
	std::vector<std::int64_t> seconds;
	batch_seconds(own, seed, w, &seconds);
	if (seconds.empty())
		return {};
	char text[TIMESTAMP_SIZE];
	(w.shown_local ? timestamp_format_local : timestamp_format)(seconds.back(), text);
	return text;
}

}

void report_summary(const report_input &in, const std::vector<find_place> &places, const timestamp_window &w,
	report_sink sink)
{
	const find_keys &keys = *in.keys;
	const batch_set &batches = *in.batches;
	bool by_batch = !batches.batches.empty();
	report_key_places by_key = report_by_key(places, keys.keys.size());
	std::vector<unit> units(by_batch ? batches.batches.size() : RANDOM_SEED_COUNT, unit{0, 0, SIZE_MAX, 0});
	for (std::size_t i = 0; i < in.of_read->size(); i++) {
		std::uint32_t k = (*in.of_read)[i];
		for (std::size_t j = by_key.start[k]; j < by_key.start[k + 1]; j++) {
			const find_place &p = places[by_key.by_key[j]];
			const batch *own = batch_at(batches, p.seed);
			if (by_batch && own == nullptr)
				continue;
			unit &u = units[by_batch ? static_cast<std::size_t>(own - batches.batches.data()) : p.seed];
			u.first = std::min(u.first, i);
			u.last = i;
			(keys.first[k] == i ? u.found : u.repeats)++;
		}
	}
	std::string text = std::string("batch,seed,second,found,repeats,first_read,last_read") + LINES_CSV_END;
	for (std::size_t n = 0; n < units.size(); n++) {
		const unit &u = units[n];
		if (!by_batch && u.found == 0)
			continue;
		const batch *own = by_batch ? &batches.batches[n] : nullptr;
		auto seed = static_cast<std::uint16_t>(by_batch ? own->seed : n);
		if (own != nullptr)
			csv_put(&text, own->name.data(), own->name.size());
		text += ',';
		lines_put_number(&text, seed);
		text += ',' + latest(seed, own, w) + ',';
		lines_put_number(&text, u.found);
		text += ',';
		lines_put_number(&text, u.repeats);
		for (std::size_t at : {u.first, u.last}) {
			text += ',';
			if (u.found > 0) {
				std::string where = report_where(*in.read, *in.sources, at, WHERE_CELL);
				csv_put(&text, where.data(), where.size());
			}
		}
		text += LINES_CSV_END;
	}
	lines_to(sink)(text);
}
