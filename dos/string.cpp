// randlist's DOS layer: memory and error-text functions, and errno.
#include <cerrno>
#include <cstring>

int errno;

// The string instructions address ES:DI and DS:SI with 16-bit offsets,
// which is all of a .COM program's one segment.
void *memcpy(void *dst, const void *src, std::size_t n)
{
	void *d = dst;
	asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
	return dst;
}

void *memset(void *dst, int c, std::size_t n)
{
	void *d = dst;
	asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
	return dst;
}

// The texts Linux gives for the errno values this layer sets.
char *strerror(int errnum)
{
	const char *text;
	switch (errnum) {
	case 0:
		text = "Success";
		break;
	case EIO:
		text = "Input/output error";
		break;
	case EBADF:
		text = "Bad file descriptor";
		break;
	case ENOSPC:
		text = "No space left on device";
		break;
	default:
		text = "Unknown error";
	}
	return const_cast<char *>(text);
}
