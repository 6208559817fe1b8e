// randlist: write a counted list of random 12-symbol strings, seeded from
// the clock second, to standard output.
#include <cstdint>
#include <ctime>

#include "diag.h"
#include "list.h"
#include "output.h"
#include "random.h"

const char diag_program[] = "randlist";

namespace {
// The whole list in one piece, header first: it is its own output buffer
// and leaves in a single write.
char list[LIST_SIZE];
}

int main()
{
	output_start();
	list_init();
	// Only the low 16 bits of the second count, taken modulo 2^16 even
	// before 1970 or past 2038.
	random_seed(static_cast<std::uint16_t>(std::time(nullptr)));
	list_fill(list);
	output_whole(list, sizeof list);
	return output_close() ? 0 : 1;
}
