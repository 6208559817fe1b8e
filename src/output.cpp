#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diag.h"

#ifdef _WIN32
#include <windows.h>
#include <winternl.h>
#include <io.h>
#endif

namespace {
// Later calls on a failed stream may say less than the first.
int output_errno;

// Our own buffer, so that every write is an unbuffered fwrite whose
// failure sets errno on every C runtime, which a failed flush of the
// runtime's own buffer does not. Small enough for DOS's one segment.
char buffer[1 << 13];
std::size_t buffered;

#ifdef _WIN32
// FILE_FS_SIZE_INFORMATION, which NtQueryVolumeInformationFile (of the
// Windows driver kit's documents) gives for FileFsSizeInformation, 3.
struct fs_size {
	LARGE_INTEGER total_units, available_units;
	ULONG sectors_per_unit, bytes_per_sector;
};
constexpr int FILE_FS_SIZE_INFORMATION = 3;
using query_volume = LONG(NTAPI *)(HANDLE, IO_STATUS_BLOCK *, void *, ULONG, int);

// Whether standard output is on a disk with less room than size: asked of
// the handle, which holds no path to give the Win32 calls.
bool disk_full(std::size_t size)
{
	auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
	auto query = reinterpret_cast<query_volume>(reinterpret_cast<void (*)()>(
		GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryVolumeInformationFile")));
	IO_STATUS_BLOCK io;
	fs_size fs;
	if (GetFileType(h) != FILE_TYPE_DISK || query == nullptr ||
	    query(h, &io, &fs, sizeof fs, FILE_FS_SIZE_INFORMATION) != 0)
		return false;
	auto room = static_cast<unsigned long long>(fs.available_units.QuadPart) * fs.sectors_per_unit *
		    fs.bytes_per_sector;
	return room < size;
}
#endif

void write_out(const char *data, std::size_t size)
{
	errno = 0;
	bool failed = std::fwrite(data, 1, size, stdout) != size;
#ifdef _WIN32
	// A disk that fills part-way reaches the C runtime as EINVAL, its
	// system error lost: ask the system how much room is left.
	if (failed && errno == EINVAL && disk_full(size))
		errno = ENOSPC;
#endif
	output_check(failed);
}

void flush_buffer()
{
	if (buffered > 0)
		write_out(buffer, buffered);
	buffered = 0;
}
}

void output_start()
{
	std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void output_check(bool failed)
{
	if (failed && output_errno == 0)
		output_errno = errno != 0 ? errno : EIO;
}

void output_whole(const char *data, std::size_t size)
{
	flush_buffer();
	write_out(data, size);
}

void output_put(const char *data, std::size_t size)
{
	if (size > sizeof buffer - buffered) {
		flush_buffer();
		if (size > sizeof buffer) {
			write_out(data, size);
			return;
		}
	}
	std::memcpy(buffer + buffered, data, size);
	buffered += size;
}

void output_flush()
{
	flush_buffer();
}

bool output_close()
{
	flush_buffer();
	// Flush before closing: some C runtimes' fclose reports success when
	// its own flush failed, and some flushes only set the error flag.
	errno = 0;
	output_check(std::fflush(stdout) == EOF);
	output_check(std::ferror(stdout) != 0);
	// Every write went out unbuffered and worked, so an fclose that finds
	// no descriptor wrote nothing: standard output was closed from the
	// start and the program had nothing to say.
	errno = 0;
	bool closed = std::fclose(stdout) == EOF;
	output_check(closed && !(errno == EBADF && output_errno == 0));
	if (output_errno == 0)
		return true;
	diag("write error: %s", std::strerror(output_errno));
	return false;
}
