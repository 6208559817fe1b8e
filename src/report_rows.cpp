// The rows for spreadsheets: a row for each row read, in order, and one
// for each place and second of a code in several lists.
#include "report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "buckets.h"
#include "csv.h"
#include "json.h"
#include "lines.h"
#include "random.h"

report_key_places report_by_key(const std::vector<find_place> &places, std::size_t keys)
{
	report_key_places k{std::vector<std::uint32_t>(keys + 1), std::vector<std::uint32_t>(places.size())};
	buckets_sort(places.size(), keys, k.start.data(), [](std::size_t i) { return i; },
		[&](std::size_t i) { return places[i].key_index; },
		[&](std::size_t i, std::size_t at) { k.by_key[at] = static_cast<std::uint32_t>(i); });
	return k;
}

namespace {

const char *status_text(read_status status)
{
	switch (status) {
	case READ_CODE:
		return "found";
	case READ_INVALID:
		return "invalid";
	case READ_EMPTY:
		return "empty";
	case READ_INCOMPLETE:
		return "incomplete";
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
	bool json;
	bool one;  // a line a row read: its first place at its latest second, the others in places
	std::string seps; // the separators a cell is quoted for
};

// One line of the rows: a row read and its status, and where it is a
// place's, the place, the index in when of its second and its batch.
// code is the row's index among the codes read (SIZE_MAX for none), k
// its key's.
struct row_line {
	const read_row *row;
	const char *status;
	const find_place *place;
	std::uint32_t second;
	const batch *own;
	std::size_t code, k;
};

// The cells before a line's status: its source, row, text and code.
void put_front(std::string *text, const read_row &r, const read_source &s, char sep, const char *seps)
{
	if (s.file)
		csv_put(text, s.arg, std::strlen(s.arg), seps);
	*text += sep;
	lines_put_number(text, r.row);
	*text += sep;
	csv_put(text, r.text, r.length, seps);
	*text += sep;
	if (r.status == READ_CODE)
		lines_put_code(text, r.key);
	*text += sep;
}

// Where the line's code was first read, if before, as a message names a row.
std::string first_row(const rows_of &c, const row_line &l)
{
	const find_keys &keys = *c.in->keys;
	if (l.code == SIZE_MAX)
		return {};
	if (c.in->seen != nullptr) {
		auto before = c.in->seen->find(keys.keys[l.k]);
		if (before != c.in->seen->end())
			return std::to_string(before->second);
	}
	if (keys.first[l.k] == l.code)
		return {};
	return report_where(*c.in->read, *c.in->sources, keys.first[l.k], WHERE_ROW);
}

// The codes a slip from the line's: its key's slips, or within the
// batches its text's, where it is no code.
std::vector<std::uint64_t> suggested(const rows_of &c, const row_line &l)
{
	std::vector<std::uint64_t> codes;
	if (l.code != SIZE_MAX) {
		auto own = slips_for(*c.in->slips, static_cast<std::uint32_t>(l.k));
		for (auto t = own.first; t != own.second; t++)
			codes.push_back(t->suggest);
	} else if (l.row->status == READ_INVALID || l.row->status == READ_INCOMPLETE) {
		slips_of_text(*c.in->batches, c.in->index, l.row->text, l.row->length, &codes);
	}
	return codes;
}

void put_csv(std::string *text, const rows_of &c, const row_line &l)
{
	const read_row &r = *l.row;
	char sep = c.in->separator;
	const char *seps = c.seps.c_str();
	put_front(text, r, (*c.in->sources)[r.source], sep, seps);
	*text += l.status;
	*text += sep;
	if (l.place != nullptr) {
		lines_put_number(text, l.place->seed);
		*text += sep;
		lines_put_number(text, l.place->entry);
		*text += sep;
		lines_put_second(text, *c.when, l.second);
	} else {
		*text += sep;
		*text += sep;
	}
	*text += sep;
	std::string where = first_row(c, l);
	csv_put(text, where.data(), where.size(), seps);
	*text += sep;
	report_put_codes(text, suggested(c, l));
	if (c.batches) {
		*text += sep;
		if (l.own != nullptr)
			csv_put(text, l.own->name.data(), l.own->name.size(), seps);
		*text += sep;
		if (l.own != nullptr)
			*text += batch_made_name(l.own->made);
	}
	*text += LINES_CSV_END;
}

// A field's name in a JSON object, after the one before it.
void put_name(std::string *text, const char *name)
{
	*text += ",\"";
	*text += name;
	*text += "\":";
}

void put_string_or_null(std::string *text, const std::string &s)
{
	if (s.empty())
		*text += "null";
	else
		json_string(text, s.data(), s.size());
}

// The JSON line's fields after its second: where its code was first
// read, its slips, its batch and how its second was found, and the
// code's places but the line's own, then the line's end.
void put_json_back(std::string *text, const rows_of &c, const row_line &l)
{
	put_name(text, "first_row");
	put_string_or_null(text, first_row(c, l));
	put_name(text, "suggest");
	*text += '[';
	std::vector<std::uint64_t> codes = suggested(c, l);
	for (std::size_t i = 0; i < codes.size(); i++) {
		*text += i == 0 ? "\"" : ",\"";
		lines_put_code(text, codes[i]);
		*text += '"';
	}
	*text += ']';
	if (c.batches) {
		put_name(text, "batch");
		put_string_or_null(text, l.own != nullptr ? l.own->name : "");
		put_name(text, "made");
		if (l.own != nullptr) {
			*text += '"';
			*text += batch_made_name(l.own->made);
			*text += '"';
		} else {
			*text += "null";
		}
	}
	put_name(text, "places");
	*text += '[';
	bool any = false;
	if (l.code != SIZE_MAX && l.row->status == READ_CODE) {
		for (std::size_t j = c.by_key->start[l.k]; j < c.by_key->start[l.k + 1]; j++) {
			const find_place &o = (*c.places)[c.by_key->by_key[j]];
			if (l.place != nullptr && o.seed == l.place->seed && o.entry == l.place->entry)
				continue;
			*text += any ? ",{\"seed\":" : "{\"seed\":";
			lines_put_number(text, o.seed);
			*text += ",\"entry\":";
			lines_put_number(text, o.entry);
			*text += '}';
			any = true;
		}
	}
	*text += "]}\n";
}

// The line as a JSON object: the CSV's cells by their names, numbers as
// numbers, an empty cell null, the slips an array, and places the
// code's other places.
void put_json(std::string *text, const rows_of &c, const row_line &l)
{
	const read_row &r = *l.row;
	const read_source &s = (*c.in->sources)[r.source];
	*text += "{\"source\":";
	put_string_or_null(text, s.file ? s.arg : "");
	put_name(text, "row");
	lines_put_number(text, r.row);
	put_name(text, "text");
	json_string(text, r.text, r.length);
	put_name(text, "code");
	if (r.status == READ_CODE) {
		*text += '"';
		lines_put_code(text, r.key);
		*text += '"';
	} else {
		*text += "null";
	}
	put_name(text, "status");
	json_string(text, l.status, std::strlen(l.status));
	put_name(text, "seed");
	if (l.place != nullptr)
		lines_put_number(text, l.place->seed);
	else
		*text += "null";
	put_name(text, "entry");
	if (l.place != nullptr)
		lines_put_number(text, l.place->entry);
	else
		*text += "null";
	put_name(text, "second");
	if (l.place != nullptr) {
		*text += '"';
		lines_put_second(text, *c.when, l.second);
		*text += '"';
	} else {
		*text += "null";
	}
	put_json_back(text, c, l);
}

// A line of either kind.
void put_line(std::string *text, const rows_of &c, const row_line &l)
{
	if (c.json)
		put_json(text, c, l);
	else
		put_csv(text, c, l);
}

// The row of r, the code-th code read (key k) where it is a code: a line
// for each place and second of its code, whose places are by_key's from
// first to last - 1, or one for its status.
void put_row(std::string *text, const read_row &r, const rows_of &c, std::size_t code, std::size_t k,
	report_counts *n)
{
	std::size_t first = 0, last = 0;
	if (r.status == READ_CODE) {
		first = c.by_key->start[k];
		last = c.by_key->start[k + 1];
	}
	if (r.status != READ_CODE || first == last) {
		bool incomplete = r.status == READ_INCOMPLETE && report_incomplete(*c.in->batches, r.text, r.length) > 0;
		bool missing = r.status == READ_CODE || (r.status == READ_INCOMPLETE && !incomplete);
		put_line(text, c, {&r, missing ? "not found" : status_text(r.status), nullptr, 0, nullptr, code, k});
		n->rows++;
		n->invalid += r.status == READ_INVALID;
		n->incomplete += incomplete;
		n->missing += missing;
		return;
	}
	const batch_set &batches = *c.in->batches;
	// Without batches, every list is the shop's.
	bool ours = !c.batches || batch_at(batches, (*c.places)[c.by_key->by_key[first]].seed) != nullptr;
	for (std::size_t j = first; j < (c.one ? first + 1 : last); j++) {
		const find_place &p = (*c.places)[c.by_key->by_key[j]];
		const batch *own = batch_at(batches, p.seed);
		std::uint32_t from, to;
		window_range(*c.when, p.seed, &from, &to);
		for (std::uint32_t t = c.one ? to - 1 : from; t < to; t++) {
			put_line(text, c, {&r, ours ? "found" : "other list", &p, t, own, code, k});
			n->rows++;
			n->found += ours;
			n->other += !ours;
		}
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
		all.incomplete += n.incomplete;
		all.rows += n.rows;
	}
	return all;
}

}

report_counts report_rows(const report_input &in, const std::vector<find_place> &places, const window_seconds &when,
	bool json, bool header, int threads, report_sink sink)
{
	report_key_places by_key = report_by_key(places, in.keys->keys.size());
	rows_of c{&in, &places, &by_key, &when, !in.batches->batches.empty(), json, json && in.seen != nullptr,
		report_separators(in.separator)};
	std::vector<report_counts> count((in.read->row_count + LINES_CHUNK - 1) / LINES_CHUNK);
	lines_emit emit = lines_to(sink);
	if (!json && header) {
		std::string head = std::string(in.marked ? "\xEF\xBB\xBF" : "") +
			"source,row,text,code,status,seed,entry,second,first_row,suggest" + (c.batches ? ",batch,made" : "");
		std::replace(head.begin(), head.end(), ',', in.separator);
		emit(head + LINES_CSV_END);
	}
	lines_chunks(in.read->row_count, threads, [&](std::size_t begin, std::size_t end, std::string *text) {
		// Rows are read again from their text a chunk at a time, as a
		// million of them would take more room than the text.
		std::vector<read_row> rows;
		std::vector<std::unique_ptr<std::string>> held;
		std::size_t next = read_rows(*in.read, begin, end - begin, &rows, &held);
		for (const read_row &r : rows) {
			std::size_t code = SIZE_MAX, k = 0;
			if (r.status == READ_CODE) {
				code = next++;
				k = (*in.of_read)[code];
			}
			put_row(text, r, c, code, k, &count[begin / LINES_CHUNK]);
		}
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
	// The codes read that have rows are those after the earlier sources'.
	std::size_t codes = of_read.size() - in.read->before;
	std::size_t n = 1 + in.read->row_count - codes;
	for (std::size_t code = in.read->before; code < of_read.size(); code++)
		n += std::max<std::size_t>(1, of_key[of_read[code]]);
	return n;
}

