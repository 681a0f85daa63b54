#include "shell/page/frame_topics.h"

namespace lumaquill::shell {

namespace {

// Put there by the front end's build (ui/vite.config.ts), before the script that fills the frame.
constexpr std::string_view marker = "<!--frame-topics-->";

// Both separators are matched as raw UTF-8 bytes, three bytes each; the skip below relies on that
// equal length.
constexpr std::string_view line_separator = "\xE2\x80\xA8";
constexpr std::string_view paragraph_separator = "\xE2\x80\xA9";

}  // namespace

std::string escaped_for_script(std::string_view json) {
  std::string escaped;
  escaped.reserve(json.size());
  for (std::size_t at = 0; at < json.size(); ++at) {
    const std::string_view rest = json.substr(at);
    if (rest.starts_with(line_separator) || rest.starts_with(paragraph_separator)) {
      escaped += rest.starts_with(line_separator) ? "\\u2028" : "\\u2029";
      // Together with the loop's ++, this advances past all three bytes; since both separators
      // have the same length, line_separator's size serves for either.
      at += line_separator.size() - 1;
      continue;
    }
    // Every other byte is copied as it is, so any other multi-byte character passes through
    // unchanged.
    switch (json[at]) {
      case '<':
        escaped += "\\u003c";
        break;
      case '>':
        escaped += "\\u003e";
        break;
      case '&':
        escaped += "\\u0026";
        break;
      default:
        escaped += json[at];
    }
  }
  return escaped;
}

QByteArray with_frame_topics(const QByteArray& document, std::string_view topics_json) {
  // Only the first marker is replaced.
  const qsizetype at = document.indexOf(QByteArrayView(marker.data(), marker.size()));
  if (at < 0) return document;
  const std::string script = "<script type=\"application/json\" id=\"frame-topics\">" +
                             escaped_for_script(topics_json) + "</script>";
  QByteArray served = document;
  served.replace(at, static_cast<qsizetype>(marker.size()),
                 QByteArray(script.data(), static_cast<qsizetype>(script.size())));
  return served;
}

}  // namespace lumaquill::shell
