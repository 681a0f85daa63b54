#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::shell {

// The words page's topics handed over with the main document, so its first frame can draw them
// before the script has loaded (the page's side is ui/src/lib/frameTopics.ts). Needs only Qt Core.

// Receives the topics as the get_topics command answers them (JSON text), or nullopt when they
// could not be read. Called once, from any thread.
using FrameTopicsDone = std::function<void(std::optional<std::string> topics_json)>;
// Starts reading the topics for the words page's first frame.
using FrameTopicsReader = std::function<void(FrameTopicsDone done)>;

// `json` made safe inside an HTML <script> element: `<`, `>`, `&`, U+2028 and U+2029 written as
// JSON's \uXXXX escapes. Those characters occur in JSON text only inside strings, where the escape
// reads back as the same character, so the result parses to exactly what `json` did.
std::string escaped_for_script(std::string_view json);

// `document` (the built index.html) with `topics_json` (the answer of get_topics) in a
// <script type="application/json" id="frame-topics"> at the build's marker for it. Without the
// marker the document comes back unchanged.
QByteArray with_frame_topics(const QByteArray& document, std::string_view topics_json);

}  // namespace lumaquill::shell
