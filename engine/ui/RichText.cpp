/*
 * Turns a marked-up string into runs of text that each have one style. Tokenize cuts the input
 * into plain text and recognised tags, ParseRichText then marks the tags that pair up, and a last
 * pass keeps a stack of open pairs and styles the text between them. Pairing has to finish before
 * styling, because an opening tag takes effect only once its closing tag is known to exist. Tokens
 * are views into the input, while the spans returned own copies of their text.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace sw {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Token {
  std::string_view literal;  // the token's own characters
  bool isTag = false;
  bool closing = false;
  TagKind kind = TagKind::Bold;
  Color color;
  int size = 0;
  bool matched = false;
};

// Strips one pair of matching quotes. The size check stops a lone quote from matching itself, and
// mismatched quotes stay in place, so the value then fails to parse as a colour or size.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Reads the inside of <...>; false when it is not one of our tags.
bool ParseTag(std::string_view inside, Token& t) {
  if (!inside.empty() && inside.front() == '/') {
    t.closing = true;
    inside.remove_prefix(1);
    if (inside == "b")
      t.kind = TagKind::Bold;
    else if (inside == "i")
      t.kind = TagKind::Italic;
    else if (inside == "color")
      t.kind = TagKind::Color;
    else if (inside == "size")
      t.kind = TagKind::Size;
    else
      return false;
    return true;
  }
  if (inside == "b") {
    t.kind = TagKind::Bold;
    return true;
  }
  if (inside == "i") {
    t.kind = TagKind::Italic;
    return true;
  }
  if (inside.starts_with("color=")) {
    std::string_view v = Unquote(inside.substr(6));
    if (v.empty() || v.front() != '#') return false;
    auto c = Color::Parse(v);
    if (!c) return false;
    t.kind = TagKind::Color;
    t.color = *c;
    return true;
  }
  if (inside.starts_with("size=")) {
    std::string_view v = Unquote(inside.substr(5));
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a number from 1 to 500: "12px" stops at the p and fails, and so does
    // a number too large for int.
    if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 500) return false;
    t.kind = TagKind::Size;
    t.size = n;
    return true;
  }
  return false;
}

// textStart marks the beginning of text not yet emitted. An unknown tag leaves it alone and so
// merges into the text around it: "a<x>b<b>c" gives "a<x>b", "<b>" and "c".
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  size_t i = 0, textStart = 0;
  auto flushText = [&](size_t end) {
    if (end > textStart) tokens.push_back({text.substr(textStart, end - textStart)});
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    // With no '>' left, no further tag can be completed, so the rest is flushed as text.
    if (close == std::string_view::npos) break;
    size_t nextOpen = text.find('<', i + 1);
    if (nextOpen != std::string_view::npos && nextOpen < close) {
      i = nextOpen;  // "<<b>": the first '<' is plain text
      continue;
    }
    Token t;
    t.literal = text.substr(i, close - i + 1);
    t.isTag = true;
    if (ParseTag(text.substr(i + 1, close - i - 1), t)) {
      flushText(i);
      tokens.push_back(t);
      textStart = close + 1;
    }
    i = close + 1;
  }
  flushText(text.size());
  return tokens;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view text) {
  std::vector<Token> tokens = Tokenize(text);
  // Pair each closing tag with the innermost open tag; anything unpaired is text.
  std::vector<size_t> open;
  // A closing tag that does not fit the innermost open one is skipped without popping. In
  // "<b>x<i>y</b>z</i>" the </b> meets <i> and stays text, </i> then pairs with <i>, and <b> is
  // left unmatched.
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (!t.isTag) continue;
    if (!t.closing) {
      open.push_back(i);
    } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
      tokens[open.back()].matched = true;
      t.matched = true;
      open.pop_back();
    }
  }

  std::vector<TextSpan> spans;
  // Points into tokens, which must not grow or move from here on.
  std::vector<const Token*> active;
  auto style = [&]() {
    TextSpan s;
    // Runs from outermost to innermost, so an inner colour or size replaces the outer one while
    // bold and italic add up.
    for (const Token* t : active) {
      switch (t->kind) {
        case TagKind::Bold:
          s.bold = true;
          break;
        case TagKind::Italic:
          s.italic = true;
          break;
        case TagKind::Color:
          s.color = t->color;
          break;
        case TagKind::Size:
          s.size = t->size;
          break;
      }
    }
    return s;
  };
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextSpan s = style();
    // Joins literal tags and text around empty pairs with their neighbours, so adjacent spans
    // differ in style.
    if (!spans.empty() && spans.back().SameStyle(s)) {
      spans.back().text += piece;
    } else {
      s.text = std::string(piece);
      spans.push_back(std::move(s));
    }
  };
  for (const Token& t : tokens) {
    if (!t.isTag || !t.matched) {
      append(t.literal);
    } else if (!t.closing) {
      active.push_back(&t);
    } else {
      // Matched pairs nest, so the top of the stack is this tag's own opener.
      active.pop_back();
    }
  }
  return spans;
}

}  // namespace sw
