#include "json.h"

#include "csv.h"

void json_string(std::string *out, const char *text, std::size_t n)
{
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
