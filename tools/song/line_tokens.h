// Splits the lines of the song's text files into tokens: words separated by
// blanks, "quoted text" as one token, and ';' starting a comment.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace song {

// Every error in the song's sources names the file and line it comes from.
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& where, int line, const std::string& message);
};

struct SourceLine {
    int number = 0;           // 1-based
    bool indented = false;    // starts with a blank: continues the previous entry
    std::string text;         // without its comment
};

// The non-blank lines of a text, comments removed.
std::vector<SourceLine> source_lines(std::string_view text);

// Throws SourceError on an unterminated quote.
std::vector<std::string> split_tokens(const std::string& text, const std::string& where, int line);

// The whole content of a file; throws std::runtime_error if it cannot be read.
std::string read_text_file(const std::string& path);

}  // namespace song
