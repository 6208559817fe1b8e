// randlist's DOS layer: standard output and standard error as text
// streams on DOS handles 1 and 2, through int 21h.
#include <cerrno>
#include <cstdarg>
#include <cstdio>

FILE dos_stdout = {1, false, false};
FILE dos_stderr = {2, false, false};

namespace {

// int 21h error code 06h, "invalid handle".
constexpr unsigned DOS_INVALID_HANDLE = 0x06;

// Bytes handed to DOS at a time, after each '\n' has become CR LF.
constexpr unsigned CHUNK = 512;

void fail(FILE *f, int err)
{
	errno = err;
	f->error = true;
}

// Carry set: AX holds a DOS error code.
void fail_dos(FILE *f, unsigned code)
{
	fail(f, (code & 0xFFFF) == DOS_INVALID_HANDLE ? EBADF : EIO);
}

// int 21h AH=40h, "write to file or device": BX handle, CX count, DS:DX
// data; returns the count written in AX. A short count means a full disk.
bool dos_write(FILE *f, const char *data, unsigned n)
{
	unsigned ax;
	unsigned char carry;
	asm volatile("int $0x21\n\tsetc %1"
		: "=a"(ax), "=qm"(carry)
		: "a"(0x4000u), "b"(f->handle), "c"(n), "d"(data)
		: "memory", "cc");
	if (carry)
		fail_dos(f, ax);
	else if ((ax & 0xFFFF) != n)
		fail(f, ENOSPC);
	return !f->error;
}

// Writes n bytes as text; returns how many of them reached DOS.
std::size_t put(FILE *f, const char *s, std::size_t n)
{
	if (f->closed) {
		fail(f, EBADF);
		return 0;
	}
	char chunk[CHUNK];
	unsigned len = 0;
	std::size_t done = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (s[i] == '\n')
			chunk[len++] = '\r';
		chunk[len++] = s[i];
		if (len >= CHUNK - 1 || i + 1 == n) {
			if (!dos_write(f, chunk, len))
				return done;
			done = i + 1;
			len = 0;
		}
	}
	return done;
}

std::size_t length(const char *s)
{
	std::size_t n = 0;
	while (s[n] != '\0')
		n++;
	return n;
}

}

// Every call delivers its bytes before it returns, whatever the mode.
int setvbuf(FILE *, char *, int, std::size_t)
{
	return 0;
}

std::size_t fwrite(const void *data, std::size_t size, std::size_t count, FILE *stream)
{
	if (size == 0)
		return 0;
	return put(stream, static_cast<const char *>(data), size * count) / size;
}

// Conversions: %s and %% alone.
int vfprintf(FILE *stream, const char *format, va_list ap)
{
	std::size_t total = 0;
	bool ok = true;
	for (const char *p = format; *p != '\0' && ok; p++) {
		const char *s = p;
		std::size_t n = 1;
		if (*p == '%' && p[1] == 's') {
			s = va_arg(ap, const char *);
			n = length(s);
			p++;
		} else if (*p == '%' && p[1] == '%') {
			p++;
		}
		ok = put(stream, s, n) == n;
		total += n;
	}
	return ok ? static_cast<int>(total) : -1;
}

int fprintf(FILE *stream, const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	int n = vfprintf(stream, format, ap);
	va_end(ap);
	return n;
}

int fputc(int c, FILE *stream)
{
	char ch = static_cast<char>(c);
	return put(stream, &ch, 1) == 1 ? static_cast<unsigned char>(ch) : EOF;
}

int fflush(FILE *stream)
{
	return stream->closed ? EOF : 0;
}

int ferror(FILE *stream)
{
	return stream->error;
}

// int 21h AH=3Eh, "close file": BX handle.
int fclose(FILE *stream)
{
	if (stream->closed)
		return EOF;
	stream->closed = true;
	unsigned ax;
	unsigned char carry;
	asm volatile("int $0x21\n\tsetc %1"
		: "=a"(ax), "=qm"(carry)
		: "a"(0x3E00u), "b"(stream->handle)
		: "memory", "cc");
	if (carry) {
		fail_dos(stream, ax);
		return EOF;
	}
	return stream->error ? EOF : 0;
}
