#include "sync/webdav/collection_address.h"

#include <gtest/gtest.h>

#include "sync/webdav/multistatus.h"
#include "sync/webdav/webdav_target.h"

namespace lumaquill::sync::webdav {
namespace {

TEST(WebdavUrl, OnlyHttpsOrLoopbackHttpWithoutCredentialsInIt) {
  const struct {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://cloud.example.org/remote.php/dav/files/ann/", true},
      {"HTTPS://Cloud.Example.org:8443/dav", true},
      {"http://127.0.0.1:8080/dav/", true},
      {"http://[::1]/dav/", true},
      {"http://LocalHost/dav/", true},
      {"http://cloud.example.org/dav/", false},
      {"http://127.0.0.2/dav/", false},
      {"http://localhost.example.org/dav/", false},
      {"ftp://127.0.0.1/dav/", false},
      {"cloud.example.org/dav/", false},
      {"https://ann:secret@cloud.example.org/dav/", false},
      {"https://cloud.example.org/dav/?x=1", false},
      {"https://cloud.example.org/dav/#top", false},
      {"https://cloud.example.org/dav/%2e%2e/", false},
      {"", false},
  };
  for (const auto& [url, accepted] : cases) {
    EXPECT_EQ(check_url(url).ok(), accepted) << url;
  }
  // The refusal never repeats what was typed, which may hold a password.
  const auto refused = check_url("https://ann:secret@cloud.example.org/dav/");
  EXPECT_EQ(refused.error().message.find("secret"), std::string::npos);
}

TEST(WebdavUrl, PlacesInsideTheCollectionArePercentEncoded) {
  const auto address = CollectionAddress::parse("https://cloud.example.org/dav/my%20files");
  ASSERT_TRUE(address.ok());
  EXPECT_EQ(address->url_of({}, true), "https://cloud.example.org/dav/my%20files/");
  EXPECT_EQ(address->url_of({"LumaQuill", "a b#?%"}, false),
            "https://cloud.example.org/dav/my%20files/LumaQuill/a%20b%23%3F%25");
  EXPECT_EQ(address->url_of({"LumaQuill", "devices"}, true),
            "https://cloud.example.org/dav/my%20files/LumaQuill/devices/");
}

// What a server (perhaps a hostile one) names in a listing, seen from the collection /dav/my
// files/.
TEST(WebdavUrl, HrefsOutsideTheCollectionAreIgnoredAndEscapesRefused) {
  const auto address = CollectionAddress::parse("https://cloud.example.org/dav/my%20files/");
  ASSERT_TRUE(address.ok());
  using Parts = std::vector<std::string>;
  const struct {
    const char* href;
    std::optional<Parts> parts;  // nullopt: ignored
  } kept_or_ignored[] = {
      {"/dav/my%20files/LumaQuill/", Parts{"LumaQuill"}},
      {"/dav/my files/LumaQuill/x.lqc", Parts{"LumaQuill", "x.lqc"}},
      {"https://CLOUD.example.org:443/dav/my%20files/a%2Bb", Parts{"a+b"}},
      {"/dav/my%20files/", std::nullopt},
      {"/dav/", std::nullopt},
      {"/dav/other/x.lqc", std::nullopt},
      {"https://elsewhere.example.org/dav/my%20files/x.lqc", std::nullopt},
      {"http://cloud.example.org/dav/my%20files/x.lqc", std::nullopt},
  };
  for (const auto& [href, parts] : kept_or_ignored) {
    const auto seen = address->parts_of(href);
    ASSERT_TRUE(seen.ok()) << href << ": " << seen.error().message;
    EXPECT_EQ(*seen, parts) << href;
  }
  for (const char* escaping :
       {"/dav/my%20files/LumaQuill/../../../etc/passwd", "/dav/my%20files/../my%20files/x",
        "/dav/my%20files/%2e%2e/secret", "/dav/my%20files/a%2F..%2F..%2Fb", "/dav/my%20files/a//b",
        "/dav/my%20files/a%00b"}) {
    EXPECT_FALSE(address->parts_of(escaping).ok()) << escaping;
  }
}

TEST(WebdavListing, OnlyResourcesWithPropertiesFoundAreListed) {
  const auto listed = parse_multistatus(R"(<?xml version="1.0"?>
    <d:multistatus xmlns:d="DAV:" xmlns:x="urn:other">
      <d:response><d:href>/dav/f/</d:href>
        <d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype></d:prop>
          <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
      <d:response><d:href> /dav/f/a.lqc </d:href>
        <d:propstat><d:prop><d:resourcetype/><d:getcontentlength>1234</d:getcontentlength>
          <x:collection/></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
        <d:propstat><d:prop><d:quota/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
      </d:response>
      <d:response><d:href>/dav/f/gone</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
      <x:response><d:href>/dav/f/not-dav</d:href></x:response>
    </d:multistatus>)");
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].href, "/dav/f/");
  EXPECT_TRUE((*listed)[0].is_collection);
  EXPECT_EQ((*listed)[1].href, "/dav/f/a.lqc");
  EXPECT_FALSE((*listed)[1].is_collection);
  EXPECT_EQ((*listed)[1].size, 1234u);
}

TEST(WebdavListing, MalformedOrEntityBearingAnswersAreRefused) {
  const char* refused[] = {
      "",
      "<html>not found</html>",
      R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>/a</d:href>)",
      R"(<!DOCTYPE d [<!ENTITY e "x">]><d:multistatus xmlns:d="DAV:"/>)",
      R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>/a</d:href><d:propstat><d:prop>
         <d:getcontentlength>-1</d:getcontentlength></d:prop><d:status>HTTP/1.1 200 OK</d:status>
         </d:propstat></d:response></d:multistatus>)",
      R"(<d:multistatus xmlns:d="DAV:"></d:multistatus><trailing/>)",
  };
  for (const char* xml : refused) EXPECT_FALSE(parse_multistatus(xml).ok()) << xml;
}

}  // namespace
}  // namespace lumaquill::sync::webdav
