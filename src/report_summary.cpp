// The summary: a row for each batch, or for each list a code was found
// in, with its codes read and where.
#include "report.h"

#include <algorithm>
#include <string>

#include "code.h"
#include "csv.h"
#include "lines.h"
#include "random.h"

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

// The header row in the rows' separator, after a byte-order mark where they have one.
std::string head(const report_input &in, std::string names)
{
	std::replace(names.begin(), names.end(), ',', in.separator);
	return (in.marked ? "\xEF\xBB\xBF" : "") + names + LINES_CSV_END;
}

// A batch's file's name without its folder, as a shop's register names it.
std::string name_of(const std::string &path)
{
	std::size_t slash = path.find_last_of("/\\");
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each batch's or list's codes among those read (by batch where there
// are batches, else by seed), and where read is given, which entries of
// each batch were read.
std::vector<unit> units_of(const report_input &in, const std::vector<find_place> &places,
	std::vector<std::vector<bool>> *read)
{
	const find_keys &keys = *in.keys;
	const batch_set &batches = *in.batches;
	bool by_batch = !batches.batches.empty();
	report_key_places by_key = report_by_key(places, keys.keys.size());
	std::vector<unit> units(by_batch ? batches.batches.size() : RANDOM_SEED_COUNT, unit{0, 0, SIZE_MAX, 0});
	if (read != nullptr)
		read->assign(batches.batches.size(), std::vector<bool>(LINE_COUNT + 1));
	for (std::size_t i = 0; i < in.of_read->size(); i++) {
		std::uint32_t k = (*in.of_read)[i];
		for (std::size_t j = by_key.start[k]; j < by_key.start[k + 1]; j++) {
			const find_place &p = places[by_key.by_key[j]];
			const batch *own = batch_at(batches, p.seed);
			if (by_batch && own == nullptr)
				continue;
			std::size_t n = by_batch ? static_cast<std::size_t>(own - batches.batches.data()) : p.seed;
			unit &u = units[n];
			u.first = std::min(u.first, i);
			u.last = i;
			(keys.first[k] == i ? u.found : u.repeats)++;
			if (read != nullptr && by_batch)
				(*read)[n][p.entry] = true;
		}
	}
	return units;
}

}

void report_summary(const report_input &in, const std::vector<find_place> &places, const timestamp_window &w,
	report_sink sink)
{
	const batch_set &batches = *in.batches;
	bool by_batch = !batches.batches.empty();
	std::vector<unit> units = units_of(in, places, nullptr);
	char sep = in.separator;
	std::string seps = report_separators(sep);
	std::string text = head(in, "batch,name,seed,second,made,found,unredeemed,repeats,first_read,last_read");
	for (std::size_t n = 0; n < units.size(); n++) {
		const unit &u = units[n];
		if (!by_batch && u.found == 0)
			continue;
		const batch *own = by_batch ? &batches.batches[n] : nullptr;
		auto seed = static_cast<std::uint16_t>(by_batch ? own->seed : n);
		std::string name = own != nullptr ? name_of(own->name) : "";
		if (own != nullptr)
			csv_put(&text, own->name.data(), own->name.size(), seps.c_str());
		text += sep;
		csv_put(&text, name.data(), name.size(), seps.c_str());
		text += sep;
		lines_put_number(&text, seed);
		text += sep + latest(seed, own, w) + sep + batch_made_name(own != nullptr ? own->made : BATCH_WINDOW) + sep;
		lines_put_number(&text, u.found);
		text += sep;
		lines_put_number(&text, LINE_COUNT - u.found);
		text += sep;
		lines_put_number(&text, u.repeats);
		for (std::size_t at : {u.first, u.last}) {
			text += sep;
			if (u.found > 0) {
				std::string where = report_where(*in.read, *in.sources, at, WHERE_CELL);
				csv_put(&text, where.data(), where.size(), seps.c_str());
			}
		}
		text += LINES_CSV_END;
	}
	lines_to(sink)(text);
}

void report_unredeemed(const report_input &in, const std::vector<find_place> &places, const timestamp_window &w,
	report_sink sink)
{
	const batch_set &batches = *in.batches;
	std::vector<std::vector<bool>> read;
	units_of(in, places, &read);
	char sep = in.separator;
	std::string seps = report_separators(sep);
	std::string text = head(in, "batch,name,seed,entry,code,second");
	for (std::size_t n = 0; n < batches.batches.size(); n++) {
		const batch &own = batches.batches[n];
		std::string name = name_of(own.name), second = latest(own.seed, &own, w);
		std::uint32_t start = own.seed;
		for (int entry = 1; entry <= LINE_COUNT; entry++, list_next_start_at(&start)) {
			if (read[n][static_cast<std::size_t>(entry)])
				continue;
			csv_put(&text, own.name.data(), own.name.size(), seps.c_str());
			text += sep;
			csv_put(&text, name.data(), name.size(), seps.c_str());
			text += sep;
			lines_put_number(&text, own.seed);
			text += sep;
			lines_put_number(&text, static_cast<std::uint64_t>(entry));
			text += sep;
			lines_put_code(&text, code_at(start));
			text += sep + second + LINES_CSV_END;
		}
	}
	lines_to(sink)(text);
}
