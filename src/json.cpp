#include "json.h"

#include "csv.h"

void json_string(std::string *out, const char *text, std::size_t n)
{
	// Most strings are codes, seconds and names: plain, as they stand.
	std::size_t plain = 0;
	while (plain < n && text[plain] >= 0x20 && text[plain] < 0x7F && text[plain] != '"' && text[plain] != '\\')
		plain++;
	if (plain == n) {
		*out += '"';
		out->append(text, n);
		*out += '"';
		return;
	}
	constexpr char HEX[] = "0123456789abcdef";
	std::string clean;
	csv_utf8(&clean, text, n);
	*out += '"';
	for (char c : clean) {
		auto u = static_cast<unsigned char>(c);
		if (c == '"' || c == '\\')
			*out += '\\';
		if (u >= 0x20) {
			*out += c;
			continue;
		}
		*out += "\\u00";
		*out += HEX[u >> 4];
		*out += HEX[u & 15];
	}
	*out += '"';
}
