#include "encoding.h"

#include <cstdint>
#include <cstring>
#include <algorithm>

namespace {

constexpr unsigned char CTRL_Z = 0x1A; // DOS's end of a text file

void put_utf8(std::string *out, std::uint32_t c)
{
	if (c < 0x80) {
		*out += static_cast<char>(c);
	} else if (c < 0x800) {
		*out += static_cast<char>(0xC0 | c >> 6);
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else if (c < 0x10000) {
		*out += static_cast<char>(0xE0 | c >> 12);
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else {
		*out += static_cast<char>(0xF0 | c >> 18);
		*out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	}
}

std::string from_utf16(const char *in, std::size_t n, bool big_endian)
{
	std::string out;
	std::uint32_t high = 0;
	for (std::size_t i = 0; i + 1 < n; i += 2) {
		auto a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
		std::uint32_t c = big_endian ? (a << 8 | b) : (b << 8 | a);
		if (high != 0 && c >= 0xDC00 && c < 0xE000) {
			c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
		} else if (high != 0) {
			put_utf8(&out, high);
		}
		high = 0;
		if (c >= 0xD800 && c < 0xDC00)
			high = c;
		else
			put_utf8(&out, c);
	}
	if (high != 0)
		put_utf8(&out, high);
	return out;
}

void put_utf16(std::string *out, std::uint32_t c, bool big_endian)
{
	auto unit = [&](std::uint32_t u) {
		char a = static_cast<char>(u >> 8), b = static_cast<char>(u & 0xFF);
		*out += big_endian ? a : b;
		*out += big_endian ? b : a;
	};
	if (c >= 0x10000) {
		unit(0xD800 + ((c - 0x10000) >> 10));
		unit(0xDC00 + ((c - 0x10000) & 0x3FF));
	} else {
		unit(c);
	}
}

std::string to_utf16(const std::string &in, bool big_endian)
{
	std::string out;
	for (std::size_t i = 0; i < in.size();) {
		auto c = static_cast<unsigned char>(in[i]);
		int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
		std::uint32_t v = more == 0 ? c : c & (0x3F >> more);
		for (int k = 1; k <= more && i + static_cast<std::size_t>(k) < in.size(); k++)
			v = v << 6 | (static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]) & 0x3F);
		put_utf16(&out, v, big_endian);
		i += static_cast<std::size_t>(more) + 1;
	}
	return out;
}

bool utf16(encoding_kind kind)
{
	return kind == ENCODING_UTF16LE || kind == ENCODING_UTF16BE;
}

}

encoding_kind encoding_of(const std::string &data)
{
	if (data.compare(0, 2, "\xFF\xFE") == 0)
		return ENCODING_UTF16LE;
	if (data.compare(0, 2, "\xFE\xFF") == 0)
		return ENCODING_UTF16BE;
	static const char *const SIGNATURES[] = {"PK\x03\x04", "%PDF-", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"};
	std::size_t from = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
	for (const char *sig : SIGNATURES)
		if (data.compare(from, std::strlen(sig), sig) == 0)
			return ENCODING_NONE;
	if (std::memchr(data.data() + from, '\0', std::min(data.size() - from, ENCODING_LOOK)) != nullptr)
		return ENCODING_NONE;
	return from == 3 ? ENCODING_UTF8_BOM : ENCODING_UTF8;
}

bool encoding_half(const std::string &data, encoding_kind kind)
{
	return utf16(kind) && data.size() % 2 == 1;
}

void encoding_decode(std::string *data, encoding_kind kind)
{
	if (utf16(kind))
		*data = from_utf16(data->data() + 2, data->size() - 2, kind == ENCODING_UTF16BE);
	else if (kind == ENCODING_UTF8_BOM)
		data->erase(0, 3);
	if (!data->empty() && static_cast<unsigned char>(data->back()) == CTRL_Z)
		data->pop_back();
}

std::string encoding_encode(const std::string &text, encoding_kind kind)
{
	return utf16(kind) ? to_utf16(text, kind == ENCODING_UTF16BE) : text;
}
