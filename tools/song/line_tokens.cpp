/*
 * Turns raw text into numbered lines and then into tokens for the parsers of the song's files.
 * source_lines strips comments and outer blanks but leaves quotes in place, so that split_tokens
 * can later resolve them. Line numbers travel with the text and end up in SourceError messages.
 */
#include "tools/song/line_tokens.h"

#include <fstream>
#include <sstream>

namespace song {

SourceError::SourceError(const std::string& where, int line, const std::string& message)
    : std::runtime_error(where + ":" + std::to_string(line) + ": " + message)
{
}

std::vector<SourceLine> source_lines(std::string_view text)
{
    std::vector<SourceLine> lines;
    int number = 0;
    size_t start = 0;
    // The <= lets the last line through without a newline; start then becomes size + 1 and ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line(text.substr(start, end - start));
        ++number;
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A ';' inside quotes is text, not a comment.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        // A line left empty is dropped but has been counted, so later numbers still match the
        // file.
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            continue;
        }
        const size_t last = line.find_last_not_of(" \t");
        // The indent is recorded here because the trimming removes it.
        lines.push_back({number, first > 0, line.substr(first, last - first + 1)});
    }
    return lines;
}

std::vector<std::string> split_tokens(const std::string& text, const std::string& where, int line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string token;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            // A quote may open inside a word: name="kick one" becomes the single token name=kick
            // one, and a lone "" gives an empty token.
            if (text[i] == '"') {
                const size_t close = text.find('"', i + 1);
                if (close == std::string::npos) {
                    throw SourceError(where, line, "unterminated quote");
                }
                token += text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                token += text[i++];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

std::string read_text_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace song
