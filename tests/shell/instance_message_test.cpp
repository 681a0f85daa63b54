/*
 * Checks the framing used to hand arguments and a working directory from one LumaQuill launch to
 * another. A frame is a length header followed by a JSON body, and decode reports it as complete,
 * incomplete or invalid, with a Handover only when complete. Prefixes of a valid frame must read
 * as incomplete. Damaged headers, bodies and trailing bytes must read as invalid.
 */
#include <gtest/gtest.h>

#include "shell/instance/instance_message.h"

namespace lumaquill::shell::instance_message {
namespace {

// Builds a four-byte big-endian length header by hand, so that malformed bodies can be framed
// without going through encode. For example, an 8-byte body gives the header 00 00 00 08.
QByteArray frame_with_body(const QByteArray& body) {
  const auto size = static_cast<quint32>(body.size());
  QByteArray frame;
  for (int shift = 24; shift >= 0; shift -= 8)
    frame.append(static_cast<char>((size >> shift) & 0xff));
  return frame + body;
}

const Handover sample{{"/usr/bin/lumaquill", "--flag", "ünïcode \"quoted\""}, "/home/me/dir"};

TEST(InstanceMessage, RoundTripsArgumentsAndWorkingDirectory) {
  const auto decoded = decode(encode(sample));
  ASSERT_EQ(decoded.status, Status::complete);
  EXPECT_EQ(*decoded.handover, sample);

  // An empty argument list and an empty directory must also round-trip.
  const Handover empty{{}, ""};
  EXPECT_EQ(*decode(encode(empty)).handover, empty);
}

TEST(InstanceMessage, EveryProperPrefixIsIncomplete) {
  // Data arrives in arbitrary pieces: no prefix may be taken for a frame or for garbage.
  const auto frame = encode(sample);
  // Length runs from 0 to one short of the full frame, so the empty input is covered too.
  for (qsizetype length = 0; length < frame.size(); ++length) {
    EXPECT_EQ(decode(frame.left(length)).status, Status::incomplete) << "prefix of " << length;
  }
}

struct InvalidCase {
  const char* name;
  QByteArray received;
};

class InstanceMessageInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InstanceMessageInvalid, IsRejected) {
  const auto decoded = decode(GetParam().received);
  EXPECT_EQ(decoded.status, Status::invalid);
  EXPECT_FALSE(decoded.handover.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, InstanceMessageInvalid,
    ::testing::Values(
        // Text where the header should be reads as a huge length: rejected before waiting for it.
        InvalidCase{"text_garbage", QByteArray("GET / HTTP/1.1\r\n")},
        InvalidCase{"announced_size_over_cap",
                    QByteArray::fromHex("00040001")},  // 256 KiB + 1, nothing after it yet
        InvalidCase{"trailing_bytes", encode(sample) + "x"},
        InvalidCase{"body_not_json", frame_with_body("not json")},
        InvalidCase{"body_not_object", frame_with_body("[\"a\"]")},
        InvalidCase{"missing_working_directory", frame_with_body(R"({"arguments":[]})")},
        InvalidCase{"argument_not_text",
                    frame_with_body(R"({"arguments":[1],"working_directory":""})")},
        InvalidCase{"empty_body", frame_with_body("")}),
    [](const ::testing::TestParamInfo<InvalidCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(InstanceMessage, AcceptsABodyOfExactlyTheCap) {
  // encode adds the JSON around the argument, so this first frame is too large. Each 'a' takes one
  // byte in the body, so chopping the overshoot from the argument leaves a body of exactly
  // max_body_size bytes.
  Handover large{{QString(max_body_size, 'a')}, ""};
  auto frame = encode(large);
  const auto overshoot = frame.size() - header_size - max_body_size;
  large.arguments[0].chop(overshoot);
  frame = encode(large);
  ASSERT_EQ(frame.size(), header_size + max_body_size);
  EXPECT_EQ(decode(frame).status, Status::complete);
}

}  // namespace
}  // namespace lumaquill::shell::instance_message
