// One line's or cell's answer as its fields, for the sheet's cells and
// for a library's caller.
#include "report.h"

#include "code.h"

report_answer report_answer_of(const report_input &in, const std::vector<find_place> &places,
	const report_key_places &by_key, const window_seconds &when, const report_read &read)
{
	report_answer a{};
	a.first = SIZE_MAX;
	const batch_set &batches = *in.batches;
	if (read.status == READ_INCOMPLETE) {
		bool ours = batches.batches.empty() || batch_has_prefix(batches, read.key, read.symbols);
		a.status = ours ? ANSWER_INCOMPLETE : ANSWER_NOT_FOUND;
		char symbols[LINE_LENGTH];
		code_text(read.key, symbols);
		slips_of_text(batches, in.index, symbols, read.symbols, &a.suggest);
		return a;
	}
	if (read.status != READ_CODE) {
		a.status = read.status == READ_EMPTY ? ANSWER_EMPTY : ANSWER_INVALID;
		if (read.status == READ_INVALID && read.text != nullptr)
			slips_of_text(batches, in.index, read.text, read.length, &a.suggest);
		return a;
	}
	const find_keys &keys = *in.keys;
	std::size_t k = (*in.of_read)[read.code];
	if (keys.first[k] != read.code)
		a.first = keys.first[k];
	std::size_t first = by_key.start[k], last = by_key.start[k + 1];
	if (first == last) {
		a.status = ANSWER_NOT_FOUND;
		auto own = slips_for(*in.slips, static_cast<std::uint32_t>(k));
		for (auto t = own.first; t != own.second; t++)
			a.suggest.push_back(t->suggest);
		return a;
	}
	// A code in a batch has only its batch's places; else the lowest seed's first.
	a.place = &places[by_key.by_key[first]];
	a.own = batch_at(batches, a.place->seed);
	a.status = a.own != nullptr || batches.batches.empty() ? ANSWER_FOUND : ANSWER_OTHER_LIST;
	std::uint32_t from, to;
	window_range(when, a.place->seed, &from, &to);
	a.second = to - 1;
	a.seconds = to - from;
	for (std::size_t j = first + 1; j < last; j++)
		a.others.push_back(&places[by_key.by_key[j]]);
	return a;
}

const char *report_answer_name(report_answer_status status)
{
	static const char *const NAMES[] = {"found", "other list", "not found", "invalid", "incomplete", "empty"};
	return NAMES[status];
}
