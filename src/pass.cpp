// One pass over every entry of every list, for any number of codes: an
// entry's first few symbols are looked up in a bitmap of the codes'
// first symbols, and only the few entries that pass are made in full and
// looked up among the codes.
#include <algorithm>

#include "codes.h"
#include "find.h"
#include "platform.h"

namespace {

// Seeds a thread takes at a time: enough to share the pass out evenly.
constexpr int TASK_SEEDS = 256;
constexpr int TASKS = RANDOM_SEED_COUNT / TASK_SEEDS;
// Prefix bits set per code at the most: an entry then passes the bitmap
// one time in 256 or less.
constexpr std::uint64_t SPARSENESS = 256;
constexpr int PREFIX_MIN = 3;
constexpr int PREFIX_MAX = 5;

int prefix_length(std::size_t codes)
{
	int n = PREFIX_MIN;
	while (n < PREFIX_MAX && code_power(n) < SPARSENESS * codes)
		n++;
	return n;
}

// The codes to look an entry up in once its first symbols passed, and
// where in them each run of keys with the same top bits starts.
struct codes_index {
	const std::vector<std::uint64_t> *keys;
	int shift;
	std::vector<std::uint32_t> start;
};

codes_index index_codes(const std::vector<std::uint64_t> &keys)
{
	// About two runs a code, each found in one step.
	int shift = 62;
	while (shift > 0 && (code_power(LINE_LENGTH) >> shift) < 2 * keys.size())
		shift--;
	codes_index index{&keys, shift, {}};
	platform_resize(&index.start, (code_power(LINE_LENGTH) >> shift) + 2);
	for (std::uint64_t key : keys)
		index.start[(key >> shift) + 1]++;
	for (std::size_t i = 1; i < index.start.size(); i++)
		index.start[i] += index.start[i - 1];
	return index;
}

// An entry whose first symbols passed the bitmap.
struct candidate {
	std::uint32_t entry;
	std::uint16_t seed, n;
};

// Looks the candidates up among the codes, in order. Each look-up waits
// on memory twice, for its run's start and for the keys: a batch at a
// time, each step fetched for the whole batch before the next.
void look_up(const std::vector<candidate> &candidates, const codes_index &index,
	std::vector<find_place> *out)
{
	constexpr std::size_t BATCH = 32;
	const std::vector<std::uint64_t> &keys = *index.keys;
	std::uint64_t key[BATCH];
	std::uint32_t run[BATCH];
	for (std::size_t b = 0; b < candidates.size(); b += BATCH) {
		std::size_t n = std::min(BATCH, candidates.size() - b);
		for (std::size_t i = 0; i < n; i++) {
			key[i] = find_line_key(candidates[b + i].entry);
			run[i] = static_cast<std::uint32_t>(key[i] >> index.shift);
			__builtin_prefetch(&index.start[run[i]]);
		}
		for (std::size_t i = 0; i < n; i++)
			__builtin_prefetch(&keys[index.start[run[i]]]);
		for (std::size_t i = 0; i < n; i++) {
			auto begin = keys.begin() + index.start[run[i]], end = keys.begin() + index.start[run[i] + 1];
			auto it = std::lower_bound(begin, end, key[i]);
			if (it != end && *it == key[i])
				out->push_back({key[i], static_cast<std::uint32_t>(it - keys.begin()),
					candidates[b + i].seed, candidates[b + i].n});
		}
	}
}

bool has_bit(const std::vector<std::uint64_t> &bits, std::uint32_t i)
{
	return (bits[i / 64] >> i % 64 & 1) != 0;
}

template <int PREFIX>
void pass_plain(int first, const std::vector<std::uint64_t> &bits, std::vector<candidate> *out)
{
	for (int seed = first; seed < first + TASK_SEEDS; seed++) {
		auto entry = static_cast<std::uint32_t>(seed);
		for (int n = 1; n <= LINE_COUNT; n++, entry = find_next_entry(entry)) {
			std::uint32_t state = entry, prefix = 0;
			for (int i = 0; i < PREFIX; i++)
				prefix = prefix * ALPHABET_SIZE + list_index(random_next_at(&state));
			if (has_bit(bits, prefix))
				out->push_back({entry, static_cast<std::uint16_t>(seed), static_cast<std::uint16_t>(n)});
		}
	}
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PASS_VECTOR
// Eight lists at once, one a lane, in AVX2's 256-bit registers.
typedef std::uint32_t lanes __attribute__((vector_size(32)));
constexpr int LANES = 8;
// d / 36 is d * 58255 >> 21 for every draw d, in 32 bits.
constexpr std::uint32_t BY_36 = 58255;
constexpr int BY_36_SHIFT = 21;
static_assert(ALPHABET_SIZE == 36 && RANDOM_MAX * BY_36 >> BY_36_SHIFT == RANDOM_MAX / 36,
	"the division by multiplication does not fit the alphabet");

template <int PREFIX>
__attribute__((target("avx2"))) void pass_vector(int first, const std::vector<std::uint64_t> &bits,
	std::vector<candidate> *out)
{
	for (int seed = first; seed < first + TASK_SEEDS; seed += LANES) {
		lanes entry;
		for (int i = 0; i < LANES; i++)
			entry[i] = static_cast<std::uint32_t>(seed + i);
		for (int n = 1; n <= LINE_COUNT; n++) {
			lanes state = entry, prefix = entry ^ entry;
			for (int i = 0; i < PREFIX; i++) {
				state = state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
				lanes draw = state >> 16 & RANDOM_MAX;
				prefix = prefix * ALPHABET_SIZE + draw - (draw * BY_36 >> BY_36_SHIFT) * ALPHABET_SIZE;
			}
			for (int i = 0; i < LANES; i++)
				if (has_bit(bits, prefix[i]))
					out->push_back({entry[i], static_cast<std::uint16_t>(seed + i),
						static_cast<std::uint16_t>(n)});
			entry = entry * ENTRY_MULTIPLIER + ENTRY_INCREMENT;
		}
	}
	// Found entry by entry across the lanes: back into seed order.
	std::stable_sort(out->begin(), out->end(),
		[](const candidate &a, const candidate &b) { return a.seed < b.seed; });
}
#endif

using pass_fn = void (*)(int, const std::vector<std::uint64_t> &, std::vector<candidate> *);

void pass(const pass_fn *by_prefix, const std::vector<std::uint64_t> &keys, int threads,
	std::vector<find_place> *out)
{
	int prefix = prefix_length(keys.size());
	std::uint64_t shift = code_power(LINE_LENGTH - prefix);
	std::vector<std::uint64_t> bits;
	platform_resize(&bits, code_power(prefix) / 64 + 1);
	for (std::uint64_t key : keys)
		bits[key / shift / 64] |= std::uint64_t{1} << (key / shift % 64);
	pass_fn fn = by_prefix[prefix - PREFIX_MIN];
	codes_index index = index_codes(keys);
	std::vector<std::vector<find_place>> found(TASKS);
	find_parallel(threads, TASKS, [&](int task) {
		std::vector<candidate> candidates;
		fn(task * TASK_SEEDS, bits, &candidates);
		look_up(candidates, index, &found[static_cast<std::size_t>(task)]);
	});
	// Grown once: a million codes' places are 8 MB.
	std::size_t total = out->size();
	for (const auto &f : found)
		total += f.size();
	out->reserve(total);
	for (const auto &f : found)
		out->insert(out->end(), f.begin(), f.end());
}

}

bool find_has_vector()
{
#ifdef PASS_VECTOR
	return __builtin_cpu_supports("avx2");
#else
	return false;
#endif
}

void find_pass_plain(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
	static const pass_fn by_prefix[] = {pass_plain<3>, pass_plain<4>, pass_plain<5>};
	pass(by_prefix, keys, threads, out);
}

void find_pass_vector(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
#ifdef PASS_VECTOR
	static const pass_fn by_prefix[] = {pass_vector<3>, pass_vector<4>, pass_vector<5>};
	pass(by_prefix, keys, threads, out);
#else
	find_pass_plain(keys, threads, out);
#endif
}

void find_pass(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
	(find_has_vector() ? find_pass_vector : find_pass_plain)(keys, threads, out);
}
