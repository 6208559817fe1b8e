// The codes read, each once, in order: sorted in runs, a run a thread,
// then merged in parts, a part a thread, the parts cut at keys sampled
// from every run, so that no thread gets much more than its share however
// the codes lie (a file of numbered codes shares its first symbols).
#include <algorithm>
#include <memory>

#include "find.h"
#include "platform.h"

namespace {

// A code read and where: twelve bytes, where a 64-bit key's alignment
// would pad it to sixteen.
struct code_read {
	std::uint32_t high, low, order;
	std::uint64_t key() const { return std::uint64_t{high} << 32 | low; }
};

code_read code_read_of(std::uint64_t key, std::size_t order)
{
	return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(order)};
}

bool before(const code_read &a, const code_read &b)
{
	return a.high != b.high ? a.high < b.high : a.low != b.low ? a.low < b.low : a.order < b.order;
}

// Where each run starts, and where each part starts in each run.
struct runs {
	std::unique_ptr<code_read[]> code;
	std::vector<std::size_t> start;
	std::vector<std::vector<std::size_t>> cut; // cut[run][part], to cut[run][parts]
};

// Keys that split the runs into parts of about the same size, each key
// in one part only.
std::vector<std::uint64_t> splitters(const runs &r, int parts)
{
	std::vector<std::uint64_t> sample;
	for (std::size_t t = 0; t + 1 < r.start.size(); t++) {
		std::size_t length = r.start[t + 1] - r.start[t];
		for (int j = 1; j < parts && length > 0; j++)
			sample.push_back(r.code[r.start[t] + length * static_cast<std::size_t>(j) / static_cast<std::size_t>(parts)].key());
	}
	std::sort(sample.begin(), sample.end());
	std::vector<std::uint64_t> out;
	for (int p = 1; p < parts; p++)
		out.push_back(sample.empty() ? 0 : sample[sample.size() * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts)]);
	return out;
}

// Calls take(c, is_first) for the codes of part p in order, is_first for
// the first of each key.
template <typename Take>
void merge(const runs &r, std::size_t p, Take take)
{
	std::size_t n = r.cut.size();
	std::vector<std::size_t> at(n), end(n);
	for (std::size_t t = 0; t < n; t++) {
		at[t] = r.cut[t][p];
		end[t] = r.cut[t][p + 1];
	}
	const code_read *last = nullptr;
	for (;;) {
		std::size_t best = n;
		for (std::size_t t = 0; t < n; t++)
			if (at[t] < end[t] && (best == n || before(r.code[at[t]], r.code[at[best]])))
				best = t;
		if (best == n)
			return;
		const code_read &c = r.code[at[best]++];
		take(c, last == nullptr || last->key() != c.key());
		last = &c;
	}
}

}

find_keys find_unique(std::vector<std::uint64_t> *read, int threads, std::vector<std::uint32_t> *of_read)
{
	// A thread costs about as much to start as sorting some thousands of codes.
	constexpr std::size_t CODES_PER_THREAD = 1 << 14;
	std::size_t n = read->size();
	auto parts = static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(threads), n / CODES_PER_THREAD + 1));
	runs r;
	r.code.reset(new code_read[n]);
	for (std::size_t t = 0; t <= parts; t++)
		r.start.push_back(n * t / parts);
	int tasks = static_cast<int>(parts);
	platform_parallel(tasks, tasks, [&](int t) {
		auto k = static_cast<std::size_t>(t);
		for (std::size_t i = r.start[k]; i < r.start[k + 1]; i++)
			r.code[i] = code_read_of((*read)[i], i);
		std::sort(&r.code[r.start[k]], &r.code[r.start[k + 1]], before);
	});
	std::vector<std::uint64_t>().swap(*read);
	std::vector<std::uint64_t> split = splitters(r, tasks);
	r.cut.assign(parts, std::vector<std::size_t>(parts + 1));
	for (std::size_t t = 0; t < parts; t++) {
		r.cut[t][0] = r.start[t];
		r.cut[t][parts] = r.start[t + 1];
		for (std::size_t p = 1; p < parts; p++)
			r.cut[t][p] = static_cast<std::size_t>(std::lower_bound(&r.code[r.start[t]], &r.code[r.start[t + 1]],
				split[p - 1], [](const code_read &c, std::uint64_t key) { return c.key() < key; }) - &r.code[0]);
	}
	// Each part's keys counted, then written after the parts before it.
	std::vector<std::size_t> base(parts + 1);
	platform_parallel(tasks, tasks, [&](int p) {
		std::size_t keys = 0;
		merge(r, static_cast<std::size_t>(p), [&](const code_read &, bool first) { keys += first; });
		base[static_cast<std::size_t>(p) + 1] = keys;
	});
	for (std::size_t p = 0; p < parts; p++)
		base[p + 1] += base[p];
	find_keys k;
	platform_resize(&k.keys, base[parts]);
	platform_resize(&k.first, base[parts]);
	if (of_read != nullptr)
		platform_resize(of_read, n);
	platform_parallel(tasks, tasks, [&](int p) {
		std::size_t next = base[static_cast<std::size_t>(p)];
		merge(r, static_cast<std::size_t>(p), [&](const code_read &c, bool first) {
			if (first) {
				k.keys[next] = c.key();
				k.first[next++] = c.order;
			}
			if (of_read != nullptr)
				(*of_read)[c.order] = static_cast<std::uint32_t>(next - 1);
		});
	});
	return k;
}
