// How a file's text is stored, told once from its first bytes, and the
// text between that and the UTF-8 the program reads and writes: UTF-8
// with or without a byte-order mark, UTF-16 either way round as Windows
// writes it, or no text at all.
#ifndef ENCODING_H
#define ENCODING_H

#include <cstddef>
#include <string>

enum encoding_kind { ENCODING_UTF8, ENCODING_UTF8_BOM, ENCODING_UTF16LE, ENCODING_UTF16BE, ENCODING_NONE };

// The bytes after a byte-order mark in which a NUL makes a file no text.
constexpr std::size_t ENCODING_LOOK = 4096;

// How data, a file's bytes or its first ENCODING_LOOK + 3 of them, is
// stored: ENCODING_NONE for a spreadsheet's own file (a ZIP, as .xlsx
// and .ods are, an OLE2 file, as .xls is), a PDF, or a NUL in its first
// 4 KB, but for UTF-16 with its byte-order mark.
encoding_kind encoding_of(const std::string &data);

// Whether data, stored as kind, is UTF-16 that ends in half a character.
bool encoding_half(const std::string &data, encoding_kind kind);

// The text, stored as kind, as UTF-8 without a byte-order mark or a
// final Ctrl-Z. A UTF-16 surrogate without its other half is kept as
// it stands, as no symbol: its line is then no code.
void encoding_decode(std::string *data, encoding_kind kind);

// UTF-8 text, as decoding made it, stored as kind again, a byte-order
// mark at its start kept as one of kind's: a lone surrogate that was
// kept goes back as it came.
std::string encoding_encode(const std::string &text, encoding_kind kind);

#endif
