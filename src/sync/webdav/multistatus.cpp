/*
 * Parses the XML body of a WebDAV listing into resources, each with an href, a collection flag and
 * a size. A Qt stream reader walks multistatus, response, propstat and prop in turn, skipping
 * whole any element it does not handle. Names are matched only in the DAV: namespace. A response
 * is kept only with a non-empty href and at least one propstat whose status is 200. A size that is
 * not a number, a document type declaration or malformed XML anywhere fails the whole parse.
 */
#include "sync/webdav/multistatus.h"

#include <QXmlStreamReader>
#include <charconv>

namespace lumaquill::sync::webdav {
namespace {

constexpr QStringView dav_namespace = u"DAV:";

// Both the namespace URI and the local name must match, so the prefix used (D:, d:) does not
// matter. An element with the same name in another namespace is not taken.
bool is_dav(const QXmlStreamReader& reader, QStringView name) {
  return reader.namespaceUri() == dav_namespace && reader.name() == name;
}

// "HTTP/1.1 200 OK" → true.
bool says_ok(const QString& status_line) {
  // simplified collapses whitespace, so " HTTP/1.1  200 OK" still has "200" as its second word;
  // "HTTP/1.1 404 Not Found" gives false.
  const QStringList words = status_line.simplified().split(u' ');
  return words.size() >= 2 && words[1] == u"200";
}

// What one <propstat> tells, kept only when its <status> says 200.
struct PropertySet {
  bool ok = false;
  bool is_collection = false;
  std::string length;
};

class MultistatusReader {
 public:
  explicit MultistatusReader(std::string_view xml)
      : reader_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))) {}

  Result<std::vector<ListedResource>> read() {
    // Up to the root element: a document type declaration could declare entities, so none is
    // taken.
    while (!reader_.atEnd() && reader_.readNext() != QXmlStreamReader::StartElement) {
      if (reader_.tokenType() == QXmlStreamReader::DTD) return invalid();
    }
    // An empty document ends without a start element and is reported as invalid XML.
    if (reader_.hasError() || !reader_.isStartElement()) return invalid();
    if (!is_dav(reader_, u"multistatus")) {
      return Error{"the WebDAV server's listing is not a multistatus"};
    }
    // Only the root's direct children are visited here; anything other than a DAV response is
    // skipped with all its content.
    while (reader_.readNextStartElement()) {
      if (is_dav(reader_, u"response")) {
        if (auto failed = read_response(); !failed.ok()) return failed.error();
      } else {
        reader_.skipCurrentElement();
      }
    }
    // The rest of the document must be well-formed too.
    while (!reader_.atEnd()) reader_.readNext();
    if (reader_.hasError()) return invalid();
    return std::move(resources_);
  }

 private:
  Result<void> read_response() {
    ListedResource resource;
    bool listed = false;
    // A response may hold several propstat blocks. Each ok block can set is_collection, which
    // stays set once true, and the size, where a later length overwrites an earlier one.
    while (reader_.readNextStartElement()) {
      if (is_dav(reader_, u"href")) {
        resource.href = reader_.readElementText().trimmed().toStdString();
      } else if (is_dav(reader_, u"propstat")) {
        const PropertySet properties = read_propstat();
        // A propstat whose status is not 200, such as a 404 for properties the server lacks,
        // contributes nothing.
        if (!properties.ok) continue;
        listed = true;
        resource.is_collection = resource.is_collection || properties.is_collection;
        if (!properties.length.empty()) {
          const char* end = properties.length.data() + properties.length.size();
          // from_chars must consume the whole text, so "12x" fails the parse. An absent or empty
          // length skips this and leaves size at its default.
          const auto [stop, error] = std::from_chars(properties.length.data(), end, resource.size);
          if (error != std::errc() || stop != end) {
            return Error{"the WebDAV server's listing has a file size that is not a number"};
          }
        }
      } else {
        reader_.skipCurrentElement();
      }
    }
    // A response with no 200 propstat, or with an empty href, is dropped without failing the
    // listing.
    if (listed && !resource.href.empty()) resources_.push_back(std::move(resource));
    return {};
  }

  PropertySet read_propstat() {
    PropertySet properties;
    while (reader_.readNextStartElement()) {
      if (is_dav(reader_, u"status")) {
        // With several status elements the last one decides; with none, ok stays false and the
        // block is ignored.
        properties.ok = says_ok(reader_.readElementText());
      } else if (is_dav(reader_, u"prop")) {
        read_prop(properties);
      } else {
        reader_.skipCurrentElement();
      }
    }
    return properties;
  }

  void read_prop(PropertySet& properties) {
    while (reader_.readNextStartElement()) {
      if (is_dav(reader_, u"resourcetype")) {
        while (reader_.readNextStartElement()) {
          // Each child's name is checked before it is skipped, so only the presence of
          // DAV:collection matters, not its content.
          if (is_dav(reader_, u"collection")) properties.is_collection = true;
          reader_.skipCurrentElement();
        }
      } else if (is_dav(reader_, u"getcontentlength")) {
        properties.length = reader_.readElementText().trimmed().toStdString();
      } else {
        reader_.skipCurrentElement();
      }
    }
  }

  static Error invalid() { return Error{"the WebDAV server's listing is not valid XML"}; }

  QXmlStreamReader reader_;
  std::vector<ListedResource> resources_;
};

}  // namespace

Result<std::vector<ListedResource>> parse_multistatus(std::string_view xml) {
  // A new reader for each call, so no state carries over from one listing to the next.
  return MultistatusReader(xml).read();
}

}  // namespace lumaquill::sync::webdav
