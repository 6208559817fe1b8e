// The same list made by the same code, then written with one writev(2) and
// no stdio: what randlist costs beyond this is the cost of its output path.
#include <sys/uio.h>

#include <cstdint>
#include <ctime>

#include "list.h"
#include "random.h"

namespace {
char lines[LINE_COUNT][LINE_LENGTH + 1];
}

int main()
{
	list_init();
	random_seed(static_cast<std::uint16_t>(std::time(nullptr)));
	for (char *line : lines)
		list_line(line);
	iovec out[] = {
		{const_cast<char *>(LIST_HEADER), HEADER_LENGTH},
		{lines, sizeof lines},
	};
	return writev(1, out, 2) == LIST_SIZE ? 0 : 1;
}
