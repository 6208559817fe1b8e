#include "sections.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <vector>

#include "encoding.h"
#include "memory.h"
#include "platform.h"
#include "pool.h"

namespace {

// What one read from the start would have given of the sections' *have
// bytes: up to the first that came short, as the file may have shrunk
// meanwhile. False, with errno set, where a section failed.
bool sections_joined(std::size_t size, const std::vector<std::size_t> &have, const std::vector<int> &error,
	std::size_t *got)
{
	std::size_t n = have.size();
	*got = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (error[i] != 0) {
			errno = error[i];
			return false;
		}
		*got += have[i];
		if (have[i] < pool_share(size, i + 1, n) - pool_share(size, i, n))
			break;
	}
	return true;
}

bool read_all(std::FILE *f, std::string *data, int threads)
{
	// Its first bytes alone first: a file that is no text is refused from
	// them, however large it is.
	data->resize(ENCODING_LOOK + 3);
	std::size_t have = std::fread(&(*data)[0], 1, data->size(), f);
	data->resize(have);
	if (std::ferror(f))
		return false;
	if (have < ENCODING_LOOK + 3 || encoding_of(*data) == ENCODING_NONE)
		return true;
	// Then straight into the string: at the file's size where it has one,
	// else growing.
	std::size_t size = platform_file_size(f);
	// Some thousand codes or more give the threads work, and each takes
	// some 100 us to start here: they start while the file is read.
	constexpr std::size_t THREADS_FROM = 1 << 15;
	if (size >= THREADS_FROM)
		pool_start(threads);
	memory_resize(data, std::max<std::size_t>(size + 1, 1 << 16), {}, threads);
	std::size_t got = 0;
	bool read = sections_read(f, &(*data)[have], data->size() - have, threads, &got);
	have += got;
	while (read && have == data->size()) {
		data->resize(data->size() * 2);
		have += std::fread(&(*data)[have], 1, data->size() - have, f);
		read = !std::ferror(f);
	}
	data->resize(have);
	return read;
}

}

bool sections_read(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got)
{
	// Sections of 4 MB at the least: fewer are quicker read in one.
	constexpr std::size_t SECTION_MIN = 1 << 22;
	long long from = platform_tell(f);
	std::size_t n = pool_parts(std::min(size, platform_file_size(f)), threads, SECTION_MIN);
	if (n < 2 || from < 0) {
		*got = std::fread(data, 1, size, f);
		return !std::ferror(f);
	}
	std::vector<std::size_t> have(n);
	std::vector<int> error(n);
	pool_ranges(size, n, [&](std::size_t i, std::size_t begin, std::size_t end) {
		errno = 0;
		if (!platform_read_at(f, from + static_cast<long long>(begin), data + begin, end - begin, &have[i]))
			error[i] = errno != 0 ? errno : EIO;
	});
	// Where the stream goes on from, should the file have grown.
	return sections_joined(size, have, error, got) && platform_seek(f, from + static_cast<long long>(*got));
}

bool sections_file(const char *path, std::string *data, int threads, int *error)
{
	bool is_stdin = std::strcmp(path, "-") == 0;
	errno = 0;
	std::FILE *f = is_stdin ? stdin : platform_open(path);
	bool read = f != nullptr && read_all(f, data, threads);
	*error = errno != 0 ? errno : EIO;
	if (f != nullptr && !is_stdin)
		std::fclose(f);
	return read;
}
