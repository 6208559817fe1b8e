// Every place of each code given, a line each: the code, its status,
// then SEED:ENTRY for each place, the batch's first; the finder's window
// the latest second at or before 0, with seed 0's list as a batch where
// the first argument is "batch".
#include <cstdio>
#include <cstring>
#include <vector>

#include <randlist.h>

int main(int argc, char **argv)
{
	randlist_finder *finder = randlist_finder_new();
	double end = 0;
	if (finder == nullptr || randlist_finder_set_window(finder, nullptr, &end) != RANDLIST_OK ||
		randlist_finder_set_threads(finder, 4) != RANDLIST_OK)
		return 1;
	std::vector<const char *> codes(argv + 1, argv + argc);
	if (!codes.empty() && std::strcmp(codes[0], "batch") == 0) {
		static char list[RANDLIST_LIST_BYTES];
		if (randlist_list_of_seed(0, list, sizeof list) != RANDLIST_OK ||
			randlist_finder_add_batch(finder, "seed-0.txt", list, sizeof list, &end) != RANDLIST_OK)
			return 1;
		codes.erase(codes.begin());
	}
	randlist_answers *answers = nullptr;
	if (randlist_finder_find(finder, codes.data(), codes.size(), &answers) != RANDLIST_OK) {
		std::fprintf(stderr, "places: %s\n", randlist_finder_message(finder));
		return 1;
	}
	for (std::size_t i = 0; i < randlist_answers_count(answers); i++) {
		std::printf("%s %d", randlist_answer_code(answers, i), randlist_answer_status(answers, i));
		for (std::size_t k = 0; k < randlist_answer_places(answers, i); k++)
			std::printf(" %u:%u", randlist_answer_place_seed(answers, i, k), randlist_answer_place_entry(answers, i, k));
		const char *batch = randlist_answer_batch(answers, i);
		std::printf(" %s %d\n", batch != nullptr ? batch : "-", randlist_answer_made(answers, i));
	}
	randlist_answers_free(answers);
	randlist_finder_free(finder);
	return 0;
}
