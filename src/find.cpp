#include "find.h"

#include <atomic>
#include <thread>

#include "codes.h"

namespace {

constexpr std::uint32_t ENTRY_INVERSE = random_inverse(ENTRY_MULTIPLIER);

// The most codes for which solving beats one pass (bench/README.md).
constexpr std::size_t FIND_SOLVE_MAX = 40;
static_assert(ENTRY_MULTIPLIER * ENTRY_INVERSE == 1, "no inverse of the entry step");

}

std::uint32_t find_previous_entry(std::uint32_t state)
{
	return (state - ENTRY_INCREMENT) * ENTRY_INVERSE;
}

std::uint64_t find_line_key(std::uint32_t state)
{
	char line[LINE_LENGTH + 1];
	list_line_at(&state, line);
	return code_key(line);
}

void find_parallel(int threads, int tasks, const std::function<void(int)> &work)
{
	std::atomic<int> next{0};
	auto worker = [&] {
		for (int task; (task = next++) < tasks;)
			work(task);
	};
	std::vector<std::thread> pool;
	for (int i = 1; i < threads && i < tasks; i++)
		pool.emplace_back(worker);
	worker();
	for (auto &t : pool)
		t.join();
}

find_method find_choose(std::size_t codes)
{
	// Measured in bench/: solving for 40 codes costs about as much as
	// one pass, on one thread and on 15.
	return codes <= FIND_SOLVE_MAX ? find_solve : find_pass;
}

int find_overlaps(std::uint16_t seed, find_overlap *out)
{
	// Two lists share codes where one's run of states passes through the
	// other's seed at the start of an entry. Bit 31 of a state reaches no
	// draw, and changes no other bit of the states after it, so a state
	// whose bits 16 to 30 are zero starts the same entries as a seed.
	constexpr std::uint32_t SEED_LIKE = 0x7FFF0000;
	int n = 0;
	std::uint32_t ahead = seed, behind = seed;
	for (int k = 1; k < LINE_COUNT; k++) {
		ahead = find_next_entry(ahead);
		behind = find_previous_entry(behind);
		if ((ahead & SEED_LIKE) == 0)
			out[n++] = {static_cast<std::uint16_t>(ahead), k};
		if ((behind & SEED_LIKE) == 0)
			out[n++] = {static_cast<std::uint16_t>(behind), -k};
	}
	// A handful at most: an insertion sort does.
	for (int i = 1; i < n; i++)
		for (int j = i; j > 0 && out[j - 1].seed > out[j].seed; j--) {
			find_overlap t = out[j];
			out[j] = out[j - 1];
			out[j - 1] = t;
		}
	return n;
}
