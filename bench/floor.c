/* The floor: start a process, deliver a list-sized buffer with one write(2), exit. */
#include <unistd.h>

static const char list[6504] = "500\n";

int main(void)
{
	return write(1, list, sizeof list) == (ssize_t)sizeof list ? 0 : 1;
}
